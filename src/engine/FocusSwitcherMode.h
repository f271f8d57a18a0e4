#pragma once

#include "settings/LabelPosition.h"
#include "overlay/MinimizedWindowEntry.h"
#include "overlay/MinimizedWindowsListView.h"
#include "platform/WindowAccess.h"

#include <QChar>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tilvane {

class MainController;
class SwitcherPanelWindow;

// The focus switcher: a letter on every visible window of another
// application, then on their minimized windows, shown as a border and a
// label on each window or as an "All Windows" list panel per screen, with a
// "Minimized Windows" panel per screen behind a toggle key. A letter focuses
// its window (un-minimizing it); Escape, any other key or a click elsewhere
// dismisses the switcher.
class FocusSwitcherMode final
{
public:
    // One lettered on-screen window.
    struct FocusWindowInfo
    {
        qint32 pid = 0;
        QRectF bounds; // from the window list, Accessibility (top-left) coordinates
        QString appName;
        QString windowTitle;
    };
    // One lettered minimized window.
    struct MinimizedWindowInfo
    {
        qint32 pid = 0;
        AXElement axWindow;
        QString appName;
        QString windowTitle;
    };
    // Letters to windows, in letter order.
    using VisibleLetterMap = std::map<QChar, FocusWindowInfo>;
    using MinimizedLetterMap = std::map<QChar, MinimizedWindowInfo>;

    // What the key handler of one opening works with.
    struct KeyContext
    {
        std::shared_ptr<const VisibleLetterMap> visibleLetters;
        MinimizedLetterMap minimizedLetters;
        int toggleMinimizedKeyCode = 0;
        int toggleAllWindowsKeyCode = 0;
    };

    static const QString kAlphabet;
    static constexpr double kPanelMargin = 20.0;

    explicit FocusSwitcherMode(MainController &controller);
    ~FocusSwitcherMode();
    FocusSwitcherMode(const FocusSwitcherMode &) = delete;
    FocusSwitcherMode &operator=(const FocusSwitcherMode &) = delete;

    // Builds and shows the switcher; prints "No windows found for focus
    // switcher" and shows nothing when no other application has a window.
    void showFocusSwitcher();
    // Takes the switcher down completely.
    void dismissFocusSwitcher();
    // The part of the dismissal that leaving every mode shares: the mouse
    // monitor, both kinds of panels and their flags.
    void endSwitcher();

    // The key handler while the switcher is up.
    void focusSwitcherKeyHandler(const KeyContext &context, int keyCode, const QString &character,
                                 quint64 modifierFlags);
    // Redraws the labels and orders the panels after a toggle.
    void refreshFocusSwitcherPanels(const VisibleLetterMap &labels);
    // Places the minimized panels on their screens, below, above or beside
    // the all-windows panels when those are shown.
    void positionMinimizedPanels(bool allWindowsPanelsShown);

    // The first character, upper-cased, that a key types on the current
    // keyboard layout without modifiers.
    static std::optional<QString> character(int keyCode);
    // The letters handed out: A to Z less the characters of the two toggle keys.
    static QString alphabet(int toggleMinimizedKeyCode, int toggleAllWindowsKeyCode);
    // The toggle key codes from the settings, their defaults when unset or 0.
    static int toggleMinimizedKeyCode();
    static int toggleAllWindowsKeyCode();
    // Where the panels sit on each screen ("fsPopupPosition", center when
    // unset or no position).
    static LabelPosition popupPosition();
    // A panel's origin on a screen's visible frame, before any stacking.
    static QPointF panelOrigin(LabelPosition position, const QRectF &visibleFrame,
                               const QSizeF &size);
    // The rows of the all-windows panel: the visible letters in letter order.
    static QList<MinimizedWindowEntry> allWindowsEntries(const VisibleLetterMap &labels);
    // The fixed look of both panels.
    static MinimizedWindowsListView::Colors panelColors();

    bool hasMouseMonitor() const { return m_focusSwitcherMouseMonitor != 0; }
    const std::vector<std::unique_ptr<SwitcherPanelWindow>> &minimizedWindowsPanels() const
    {
        return m_minimizedWindowsPanels;
    }
    const std::vector<std::unique_ptr<SwitcherPanelWindow>> &allWindowsListPanels() const
    {
        return m_allWindowsListPanels;
    }
    bool isMinimizedPanelVisible() const { return m_isMinimizedPanelVisible; }
    bool isAllWindowsPanelVisible() const { return m_isAllWindowsPanelVisible; }

private:
    struct Windows;
    Windows enumerateWindows();
    // Draws one window's border and label (AppKit frame from its bounds).
    void drawLabel(QChar letter, const FocusWindowInfo &window, double primaryHeight);
    // One panel per screen, sized to its content and placed at the popup position.
    std::vector<std::unique_ptr<SwitcherPanelWindow>>
    makePanels(const QList<MinimizedWindowEntry> &entries, const QString &title);
    void focusVisibleWindow(const FocusWindowInfo &window);
    void focusMinimizedWindow(const MinimizedWindowInfo &window);

    MainController &m_controller;
    int m_focusSwitcherMouseMonitor = 0;
    std::vector<std::unique_ptr<SwitcherPanelWindow>> m_minimizedWindowsPanels;
    std::vector<std::unique_ptr<SwitcherPanelWindow>> m_allWindowsListPanels;
    bool m_isMinimizedPanelVisible = false;
    bool m_isAllWindowsPanelVisible = false;
};

} // namespace tilvane
