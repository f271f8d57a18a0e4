#pragma once

#include "appearance/MoveResizeTheme.h"
#include "appearance/MoveResizeThemeStore.h"
#include "appearance/ThemedAppearancePane.h"

class QLabel;

namespace tilvane {

class MoveResizeAppearancePreview;

// The "Move/Resize Appearance" pane: the colour, line width and glow of
// the selection and snap-target frames, their corner radius, the distance
// one arrow press moves a window, and snapping, with a live preview and a
// library of MoveResizeTheme records under "savedMoveResizeThemes".
// Applying a theme writes its eleven values unchecked.
class MoveResizeAppearanceView final
    : public ThemedAppearancePane<MoveResizeTheme, MoveResizeThemeStore>
{
    Q_OBJECT

public:
    explicit MoveResizeAppearanceView(QWidget *parent = nullptr);
    ~MoveResizeAppearanceView() override;

    MoveResizeAppearancePreview *preview() const { return m_preview; }
    QLabel *radiusLabel() const { return m_radiusLabel; }

protected:
    QString resetTitle() const override;
    QString resetMessage() const override;
    QDialog *makeThemesListSheet() override;

private:
    // The snap rows are inactive and faded while snapping is off.
    void updateSnapRows();

    MoveResizeAppearancePreview *m_preview = nullptr;
    QLabel *m_radiusLabel = nullptr;
};

} // namespace tilvane
