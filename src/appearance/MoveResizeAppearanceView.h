#pragma once

#include "appearance/AppearancePaneFrame.h"
#include "appearance/MoveResizeTheme.h"

class QLabel;

namespace tilvane {

class MoveResizeAppearancePreview;
class MoveResizeThemeStore;

// The "Move/Resize Appearance" pane: the colour, line width and glow of
// the selection and snap-target frames, their corner radius, the distance
// one arrow press moves a window, and snapping, with a live preview and a
// library of MoveResizeTheme records under "savedMoveResizeThemes".
class MoveResizeAppearanceView final : public AppearancePaneFrame
{
    Q_OBJECT

public:
    explicit MoveResizeAppearanceView(QWidget *parent = nullptr);
    ~MoveResizeAppearanceView() override;

    // The pane's own store, made (and loaded) the first time it is needed.
    MoveResizeThemeStore &themeStore();
    MoveResizeAppearancePreview *preview() const { return m_preview; }
    QLabel *radiusLabel() const { return m_radiusLabel; }

    void saveCurrentTheme() override;
    void resetToDefaults() override;
    // Writes the theme's eleven values to their keys, in field order,
    // unchecked.
    void applyTheme(const MoveResizeTheme &theme);

protected:
    QString resetTitle() const override;
    QString resetMessage() const override;
    QDialog *makeThemesListSheet() override;
    void themesListClosed() override;
    void showEvent(QShowEvent *event) override;

private:
    // The snap rows are inactive and faded while snapping is off.
    void updateSnapRows();

    MoveResizeAppearancePreview *m_preview = nullptr;
    MoveResizeThemeStore *m_themeStore = nullptr;
    QLabel *m_radiusLabel = nullptr;
};

} // namespace tilvane
