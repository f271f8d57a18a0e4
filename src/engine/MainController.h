#pragma once

#include "engine/LayoutsManager.h"
#include "engine/PreferencesManaging.h"
#include "engine/StateManager.h"
#include "overlay/OverlayWindowManager.h"
#include "platform/NotificationCenter.h"
#include "settings/ShortcutSettings.h"
#include "system/Action.h"
#include "system/GlobalShortcutManager.h"
#include "system/ScreensModel.h"

#include <QMetaObject>
#include <QObject>
#include <QRectF>

#include <any>
#include <memory>
#include <optional>
#include <vector>

namespace tilvane {

class FocusSwitcherMode;
class GlobalEventBlocker;
class LayoutOverlayMode;
class MoveResizeMode;
class OverlayFrameWindowController;
class WindowElementModel;

// The centre of the engine: owns the managers, registers the global
// shortcuts, dispatches every action to the modes and leaves them all in one
// operation, and pauses the shortcuts while the preferences window is open.
class MainController final : public QObject
{
    Q_OBJECT
public:
    // The values that travel beside an action, read by position. A value of
    // the wrong type counts as absent. Carried types: QRectF (a cell),
    // ScreensModel (a screens token), std::shared_ptr<WindowElementModel>
    // (a window) and QString (a layout id).
    using Arguments = std::vector<std::any>;

    static const QString activateOverlayKeyCodeKey;
    static const QString activateOverlayModifiersKey;
    static const QString moveResizeKeyCodeKey;
    static const QString moveResizeModifiersKey;
    static const QString focusSwitcherKeyCodeKey;
    static const QString focusSwitcherModifiersKey;
    static const QString &shortcutDidChangeNotification;
    static const QString preferencesWillCloseNotification;

    // `preferences` is the preferences window's manager, which the layer
    // above provides; the controller owns it.
    MainController(std::shared_ptr<GlobalEventBlocker> eventBlocker, std::unique_ptr<PreferencesManaging> preferences,
                   QObject *parent = nullptr);
    ~MainController() override;

    // The three main shortcuts, read from the settings at each access. A key
    // code or mask that is stored but does not fit 32 unsigned bits counts as
    // absent.
    qint64 activateOverlayKeyCode() const;
    quint32 activateOverlayModifiers() const;
    qint64 moveResizeKeyCode() const;
    quint32 moveResizeModifiers() const;
    qint64 focusSwitcherKeyCode() const;
    quint32 focusSwitcherModifiers() const;

    // Replaces the registered hot keys with those of the current settings,
    // unless paused.
    void registerShortcuts();
    // The one entry point for actions.
    void handle(Action action, const Arguments &arguments = {});
    // Opens the layout overlay; with no window the frontmost one is captured,
    // with no screens token the window's own screen is found.
    void showOverlay(std::optional<ScreensModel> screens, std::shared_ptr<WindowElementModel> window);
    // Shows the snap-target frame around an Accessibility rectangle.
    void showSnapTargetOverlay(const QRectF &frame);
    void showFocusSwitcher();
    void dismissFocusSwitcher();
    void toggleMoveResizeMode();
    void exitAllModes();
    // Opens the preferences window and pauses the shortcuts until it closes.
    void showPreferences();
    // Places a window in a layout cell (the cell's four fractions).
    void moveClientWindow(const QRectF &frame, const std::shared_ptr<WindowElementModel> &window);

    bool shortcutsPaused() const { return m_shortcutsPaused; }
    OverlayWindowManager &overlayWindowManager() { return m_overlayWindowManager; }
    PreferencesManaging &preferencesManager() { return *m_preferencesManager; }
    GlobalShortcutManager &shortcutManager() { return m_shortcutManager; }
    LayoutsManager &layoutsManager() { return m_layoutsManager; }
    StateManager &stateManager() { return m_stateManager; }
    GlobalEventBlocker *eventBlocker() const { return m_eventBlocker.get(); }
    const std::shared_ptr<WindowElementModel> &moveResizeElement() const { return m_moveResizeElement; }
    OverlayFrameWindowController *snapTargetOverlay() const { return m_snapTargetOverlay.get(); }
    FocusSwitcherMode &focusSwitcherMode() { return *m_focusSwitcher; }
    MoveResizeMode &moveResizeMode() { return *m_moveResize; }

private:
    friend class FocusSwitcherMode;
    friend class LayoutOverlayMode;
    friend class MoveResizeMode;

    struct StoredShortcut
    {
        qint64 keyCode;
        quint32 modifiers;
    };
    // A main shortcut as stored, with the QWERTY default for what is absent.
    StoredShortcut mainShortcut(ShortcutSettings::Id id) const;
    void resumeShortcuts();
    // The layout overlay or the focus switcher is on screen.
    bool isShowingOverlay() const;

    bool m_shortcutsPaused = false;
    OverlayWindowManager m_overlayWindowManager;
    std::unique_ptr<PreferencesManaging> m_preferencesManager;
    GlobalShortcutManager m_shortcutManager;
    LayoutsManager m_layoutsManager;
    StateManager m_stateManager;
    std::shared_ptr<GlobalEventBlocker> m_eventBlocker;
    std::shared_ptr<WindowElementModel> m_moveResizeElement;
    std::unique_ptr<OverlayFrameWindowController> m_snapTargetOverlay;

    std::unique_ptr<LayoutOverlayMode> m_layoutOverlay;
    std::unique_ptr<FocusSwitcherMode> m_focusSwitcher;
    std::unique_ptr<MoveResizeMode> m_moveResize;

    std::optional<NotificationCenter::Token> m_shortcutChangeObservation;
    std::optional<NotificationCenter::Token> m_preferencesCloseObservation;
    QMetaObject::Connection m_preferencesWindowCloseConnection;
};

} // namespace tilvane
