#pragma once

#include "appearance/PreviewBox.h"
#include "appearance/PreviewMotion.h"
#include "settings/LabelPosition.h"

#include <QSizeF>

namespace tilvane {

// What the Layout and Window Switcher previews share: a sample window with
// a label at one of the label positions, moved smoothly between geometries
// (PreviewMotion), with the box's height following the geometry shown.
class LabelPreviewBox : public PreviewBox
{
    Q_OBJECT

public:
    PreviewMotion &motion() { return *m_motion; }
    const PreviewMotion &motion() const { return *m_motion; }
    // The sample window for the geometry now shown.
    QRectF windowRect() const;

protected:
    explicit LabelPreviewBox(QWidget *parent = nullptr);

    // The position's inset, margin and alignment with the text size; the
    // caller sets the height and the opacities.
    static PreviewMotion::Geometry positionGeometry(LabelPosition position, double textSize);
    // Where a label of `size` sits for the geometry now shown.
    QRectF placedLabel(const QSizeF &size) const;
    // The grid (at the geometry's opacity) and the dashed outline of the
    // sample window, drawn under it.
    void paintWindowGuides(QPainter &painter, const QRectF &window) const;
    // Fixes the box's height to the geometry now shown.
    void applyCurrentHeight();

private:
    PreviewMotion *m_motion = nullptr;
};

} // namespace tilvane
