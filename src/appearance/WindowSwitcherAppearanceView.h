#pragma once

#include "appearance/AppearancePaneFrame.h"
#include "appearance/SwitcherTheme.h"

class QLabel;

namespace tilvane {

class SwitcherThemeStore;
class WindowSwitcherAppearancePreview;

// The "Window Switcher Appearance" pane: how the focus switcher marks
// windows (the border and fill over each window, the letter label with its
// optional application name and window title) and what it shows first,
// with a live preview and a library of SwitcherTheme records under
// "savedSwitcherThemes".
class WindowSwitcherAppearanceView final : public AppearancePaneFrame
{
    Q_OBJECT

public:
    explicit WindowSwitcherAppearanceView(QWidget *parent = nullptr);
    ~WindowSwitcherAppearanceView() override;

    // The pane's own store, made (and loaded) the first time it is needed.
    SwitcherThemeStore &themeStore();
    WindowSwitcherAppearancePreview *preview() const { return m_preview; }
    // The preview's grid switch: pane state only, off for a new pane.
    bool showPreviewGrid() const;

    void saveCurrentTheme() override;
    void resetToDefaults() override;
    // Writes the theme's values into the fourteen settings, in field order;
    // a label position or display mode that names no case is skipped.
    void applyTheme(const SwitcherTheme &theme);

    QLabel *windowInfoCaption() const { return m_windowInfoCaption; }
    QLabel *displayModeCaption() const { return m_displayModeCaption; }

protected:
    QString resetTitle() const override;
    QString resetMessage() const override;
    QDialog *makeThemesListSheet() override;
    void themesListClosed() override;
    void showEvent(QShowEvent *event) override;

private:
    WindowSwitcherAppearancePreview *m_preview = nullptr;
    SwitcherThemeStore *m_themeStore = nullptr;
    QLabel *m_windowInfoCaption = nullptr;
    QLabel *m_displayModeCaption = nullptr;
};

} // namespace tilvane
