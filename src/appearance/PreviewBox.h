#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

namespace tilvane {

// The card of a preview: a rounded rectangle (radius 14) in the window
// background with a 1-point separator border inside its edge, and inside
// it, inset 12 points on every side, the drawing area that a subclass
// paints. Nothing is clipped to the card.
class PreviewBox : public QWidget
{
    Q_OBJECT

public:
    // The drawing area in this widget's coordinates.
    QRectF drawingArea() const;

protected:
    explicit PreviewBox(QWidget *parent = nullptr);

    // Paints the layers of the drawing area (the painter antialiases).
    virtual void paintCanvas(QPainter &painter, const QRectF &area) = 0;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tilvane
