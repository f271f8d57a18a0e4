#pragma once

#include "settings/LabelPosition.h"
#include "settings/ShortcutSettings.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHideEvent;
class QMessageBox;
class QPushButton;
class QShowEvent;
class QToolButton;

namespace tilvane {

class ShortcutPreferencesViewModel;
class ShortcutRowView;

// The Shortcuts pane of the preferences window: the keyboard-layout profile,
// "Reset All Shortcuts", the sixteen shortcut rows with their recorders in a
// Layout Mode box (with the focus switcher's rows and popup position) and a
// Move/Resize Mode box (with the resize-modifier toggles), and "Close".
//
// Every control writes straight to the user defaults through
// ShortcutSettings and the rows show the stored values. Each time the pane
// is shown it binds its recorders and fills in and migrates the stored
// shortcuts; each time it is hidden it stops every recording.
class ShortcutPreferencesView final : public QWidget
{
    Q_OBJECT
public:
    using Id = ShortcutSettings::Id;

    // One resize-modifier toggle: its title and AppKit modifier bit.
    struct ResizeModifierToggle
    {
        QString title;
        quint64 bit;
    };
    // One popup position choice: its title and the position it stores.
    struct PopupPositionOption
    {
        QString title;
        LabelPosition position;
    };

    explicit ShortcutPreferencesView(QWidget *parent = nullptr);
    ~ShortcutPreferencesView() override;

    // On showing: binds every recorder to its row's settings, then fills in
    // missing shortcuts and migrates old arrow-key shortcuts.
    void configureModels();
    // On hiding: stops every recording; writes and posts nothing.
    void stopAllRecording();

    // The Record, Stop and Clear buttons of a row.
    void startRecording(Id id);
    void stopRecording(Id id);
    void clearShortcut(Id id);

    // The getter and setter of one resize-modifier toggle; the last ticked
    // modifier cannot be unticked.
    bool isResizeModifierOn(quint64 bit) const;
    void setResizeModifier(quint64 bit, bool isOn);

    // Shows the reset confirmation (window-modal); its destructive button
    // resets every shortcut, Cancel does nothing.
    void presentResetConfirmation();
    // True while the reset confirmation is shown.
    bool showResetConfirm() const { return m_showResetConfirm; }

    // Shows the stored settings in every control.
    void refresh();

    ShortcutPreferencesViewModel *model(Id id) const;
    ShortcutRowView *row(Id id) const;

    // "⌘", "⇧", "⌥", "⌃" for the bits present, in that order.
    static QString modifierSymbols(quint32 mask);
    // The name of a key: fixed names for special keys, the stored profile's
    // character, or "Key <code>".
    static QString keyName(qint64 keyCode);
    // What a row shows for a stored shortcut: "None" without a key code,
    // otherwise the modifier glyphs followed by the key name.
    static QString displayText(const ShortcutSettings::Shortcut &shortcut);

    static const std::array<ResizeModifierToggle, 4> &resizeModifierToggles();
    static const std::array<PopupPositionOption, 9> &popupPositionOptions();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeGroups();
    QGroupBox *makeLayoutModeGroup();
    QGroupBox *makeMoveResizeModeGroup();
    QWidget *makePopupPositionRow(QWidget *parent);
    QWidget *makeResizeModifierRow(QWidget *parent);
    ShortcutRowView *shortcutRow(Id id, QWidget *parent);
    void bind(Id id);
    void resetConfirmationFinished(QMessageBox *box);

    ShortcutSettings m_settings;
    bool m_showResetConfirm = false;
    std::array<ShortcutPreferencesViewModel *, ShortcutSettings::rowCount> m_models{};
    std::array<ShortcutRowView *, ShortcutSettings::rowCount> m_rows{};
    std::array<QToolButton *, 4> m_profileButtons{};
    std::array<QCheckBox *, 4> m_resizeToggles{};
    QComboBox *m_popupPosition = nullptr;
    QPushButton *m_resetButton = nullptr;
};

} // namespace tilvane
