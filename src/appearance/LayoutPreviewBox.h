#pragma once

#include "appearance/LabelPreviewBox.h"

#include <QColor>

namespace tilvane {

// The picture of the Layout Appearance preview: a sample window drawn with
// the overlay settings and a "Sample" label drawn with the text settings at
// the chosen label position, an optional grid and a dashed outline. Its
// height follows the text size and position. A change of the text size,
// the position or the grid moves the picture smoothly; any other change
// shows at once.
class LayoutPreviewBox final : public LabelPreviewBox
{
    Q_OBJECT

public:
    // The settings as drawn, with the preview's fallbacks applied.
    struct Look
    {
        QColor borderColor;
        QColor backgroundColor;
        double borderWidth = 0;
        double borderRadius = 0;
        QColor textColor;
        QColor textBackgroundColor;
        QColor textBorderColor;
        double textBorderWidth = 0;
        double textBorderRadius = 0;
        bool isTextBold = true;
        double textSize = 0;
        LabelPosition labelPosition = LabelPosition::center;
        bool showGrid = false;
    };

    explicit LayoutPreviewBox(QWidget *parent = nullptr);

    // The picture's height for a text size and position: between 220 and
    // 420, 3 points per point of size above 28, plus the position's extra.
    static double previewHeight(double textSize, LabelPosition position);
    static Look readLook();

    // Reads the settings again and redraws.
    void reload();
    const Look &look() const { return m_look; }
    // The label for the geometry now shown.
    QRectF labelRect() const;

protected:
    void paintCanvas(QPainter &painter, const QRectF &area) override;

private:
    PreviewMotion::Geometry geometryFor(const Look &look) const;

    Look m_look;
};

} // namespace tilvane
