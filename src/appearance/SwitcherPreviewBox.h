#pragma once

#include "appearance/LabelPreviewBox.h"

#include <QColor>

namespace tilvane {

// The picture of the Window Switcher Appearance preview: a sample window
// drawn with the switcher's border settings and, at the chosen label
// position, a label card with the letter "A" and, when window info is on,
// a sample application name and window title. The grid switch is the
// pane's own state, handed in with setShowGrid(). A change of the text
// size, the position, the grid or the window info moves the picture
// smoothly; any other change shows at once.
class SwitcherPreviewBox final : public LabelPreviewBox
{
    Q_OBJECT

public:
    struct Look
    {
        QColor borderColor;
        QColor backgroundColor;
        double borderWidth = 0;
        double borderRadius = 0;
        QColor textColor;
        QColor textBackgroundColor; // the badge's fill
        QColor infoBackgroundColor; // the info block's fill
        QColor textBorderColor;
        double textBorderWidth = 0;
        double textBorderRadius = 0;
        bool isTextBold = true;
        double textSize = 0;
        LabelPosition labelPosition = LabelPosition::topLeft;
        bool showWindowInfo = true;
    };

    // Where the card's parts sit for the geometry now shown.
    struct CardLayout
    {
        QRectF card;
        QRectF badge;
        QRectF info; // empty without window info
        QRectF appNameLine;
        QRectF titleLine;
    };

    static const QString &sampleAppName();
    static const QString &sampleWindowTitle();

    explicit SwitcherPreviewBox(QWidget *parent = nullptr);

    // Between 220 and 520: 3 points per point of size above 28, plus the
    // position's extra and 80 with window info.
    static double previewHeight(double textSize, LabelPosition position, bool showWindowInfo);
    static Look readLook();
    // The font sizes of the two info lines.
    static double appNameFontSize(double textSize);
    static double titleFontSize(double textSize);

    void setShowGrid(bool show);
    bool showGrid() const { return m_showGrid; }
    // Reads the settings again and redraws.
    void reload();
    const Look &look() const { return m_look; }
    CardLayout cardLayout() const;

protected:
    void paintCanvas(QPainter &painter, const QRectF &area) override;

private:
    PreviewMotion::Geometry geometryFor(const Look &look) const;
    void retarget(bool moves);

    Look m_look;
    bool m_showGrid = false;
};

} // namespace tilvane
