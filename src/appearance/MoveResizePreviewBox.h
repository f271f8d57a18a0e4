#pragma once

#include "appearance/PreviewBox.h"

#include <QColor>

namespace tilvane {

// The picture of the Move/Resize Appearance preview: on a small screen,
// window A framed with the selection frame and window B beside it, touching
// it, framed with the snap-target frame, both drawn with the current
// colours, line widths, glows and corner radius. Fixed at 280 points high.
class MoveResizePreviewBox final : public PreviewBox
{
    Q_OBJECT

public:
    struct Look
    {
        QColor selectionColor;
        double selectionBorderWidth = 0;
        bool selectionGlow = true;
        QColor snapTargetColor;
        double snapTargetBorderWidth = 0;
        bool snapTargetGlow = true;
        double cornerRadius = 0;
    };

    static constexpr int kHeight = 280;

    explicit MoveResizePreviewBox(QWidget *parent = nullptr);

    static Look readLook();
    // The mock-up's rectangles for a drawing area of `size`, from its
    // top-left corner.
    static QRectF screenRect(const QSizeF &size);
    static QRectF windowA(const QSizeF &size);
    static QRectF windowB(const QSizeF &size);

    void reload();
    const Look &look() const { return m_look; }

protected:
    void paintCanvas(QPainter &painter, const QRectF &area) override;

private:
    Look m_look;
};

} // namespace tilvane
