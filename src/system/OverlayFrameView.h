#pragma once

#include <QColor>
#include <QRasterWindow>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace tilvane {

// A click-through window whose whole content is a rounded border of a given
// colour, width and corner radius, stroked inside its bounds, with an
// optional soft halo in the border's colour. Nothing is filled: the inside
// stays transparent. Owned by an OverlayFrameWindowController.
class OverlayFrameView final : public QRasterWindow
{
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(bool glow READ glow WRITE setGlow)

public:
    // The blur radius of the halo, in points, and its opacity.
    static constexpr double glowRadius = 12.0;
    static constexpr double glowAlpha = 0.6;

    // The system blue at alpha 0.9.
    static QColor defaultBorderColor();

    // Starts with the system blue at alpha 0.9, a 3-point border, an 8-point
    // radius and the halo on.
    OverlayFrameView();
    ~OverlayFrameView() override;

    QColor borderColor() const { return m_borderColor; }
    double borderWidth() const { return m_borderWidth; }
    double cornerRadius() const { return m_cornerRadius; }
    bool glow() const { return m_glow; }
    // Each setter schedules a repaint.
    void setBorderColor(const QColor &color);
    void setBorderWidth(double width);
    void setCornerRadius(double radius);
    void setGlow(bool glow);
    // Sets all four at once, with one repaint.
    void setStyle(const QColor &color, double width, double radius, bool glow);

    // The rectangle that the centre of the stroke follows for bounds of the
    // given size: the bounds inset by half the border width. Widths that are
    // negative or not finite count as 0, and a width never exceeds the
    // smaller side.
    QRectF strokeRect(const QSizeF &bounds) const;
    // The corner radius used for bounds of the given size: at most half the
    // smaller side of strokeRect(), never negative.
    double effectiveCornerRadius(const QSizeF &bounds) const;
    // Paints the frame over a transparent area of the given size.
    void paint(QPainter &painter, const QSizeF &bounds) const;
    // Moves and resizes the window onto the desktop's device pixels (see
    // OwnWindows::setGeometry), shaping it for the new size at once.
    void place(const QRect &pixels);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double effectiveWidth(const QSizeF &bounds) const;
    void restyled();
    void updateMask(const QSize &size);

    QColor m_borderColor;
    double m_borderWidth = 3.0;
    double m_cornerRadius = 8.0;
    bool m_glow = true;
};

} // namespace tilvane
