#pragma once

#include "appearance/SwitcherTheme.h"
#include "appearance/SwitcherThemeStore.h"
#include "appearance/ThemedAppearancePane.h"

class QLabel;

namespace tilvane {

class WindowSwitcherAppearancePreview;

// The "Window Switcher Appearance" pane: how the focus switcher marks
// windows (the border and fill over each window, the letter label with its
// optional application name and window title) and what it shows first,
// with a live preview and a library of SwitcherTheme records under
// "savedSwitcherThemes". Applying a theme writes its fourteen values; a
// label position or display mode that names no case is skipped.
class WindowSwitcherAppearanceView final
    : public ThemedAppearancePane<SwitcherTheme, SwitcherThemeStore>
{
    Q_OBJECT

public:
    explicit WindowSwitcherAppearanceView(QWidget *parent = nullptr);
    ~WindowSwitcherAppearanceView() override;

    WindowSwitcherAppearancePreview *preview() const { return m_preview; }
    // The preview's grid switch: pane state only, off for a new pane.
    bool showPreviewGrid() const;

    QLabel *windowInfoCaption() const { return m_windowInfoCaption; }
    QLabel *displayModeCaption() const { return m_displayModeCaption; }

protected:
    QString resetTitle() const override;
    QString resetMessage() const override;
    QDialog *makeThemesListSheet() override;

private:
    WindowSwitcherAppearancePreview *m_preview = nullptr;
    QLabel *m_windowInfoCaption = nullptr;
    QLabel *m_displayModeCaption = nullptr;
};

} // namespace tilvane
