#pragma once

#include "overlay/OverlayShaped.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace tilvane {

// The focus switcher's letter chip: the letter in a badge and, when window
// information is shown, the application name and window title on a plate
// under it, all on a dark rounded plate with a shadow. The chip is centred in
// the widget. Reads its "ws..." settings and "showWindowInfo" when built and
// again on reloadSettings(). A chip is drawn once per content, look and size:
// the picture (shadows included) is kept in a cache that every chip shares,
// so that the same chip shown again, in this widget or another, is one copy.
class CompactLabelView final : public QWidget, public OverlayShaped
{
    Q_OBJECT

public:
    // The eight settings as drawn, with defaults and fallbacks applied.
    struct Style
    {
        QColor textBorderColor;
        QColor textBackgroundColor;
        double textBorderWidth = 0;
        QColor textColor;     // the letter
        QColor infoTextColor; // the info lines, before their own opacity
        QColor infoPlateColor;
        double textSize = 0; // as stored; drawn within the drawable range
        double textBorderRadius = 0;
        bool isTextBold = true;
        bool showWindowInfo = true;
        bool operator==(const Style &) const = default;
    };

    // Where the parts sit for the widget's current size, in its coordinates.
    struct Layout
    {
        QRectF chip;  // the dark plate
        QRectF badge; // the letter's box
        bool hasInfoPlate = false;
        QRectF infoPlate;
        QRectF appNameLine; // empty when the line is not drawn
        QRectF titleLine;   // empty when the line is not drawn
        QString appNameText; // as drawn, possibly cut with an ellipsis
        QString titleText;
    };

    CompactLabelView(const QString &label, const std::optional<QString> &appName,
                     const std::optional<QString> &windowTitle, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    const Style &style() const { return m_style; }
    QFont letterFont() const { return m_letterFont; }
    QFont appNameFont() const { return m_appNameFont; }
    QFont titleFont() const { return m_titleFont; }
    // The font sizes of the two info lines, in points.
    double appNameFontSize() const;
    double titleFontSize() const;
    Layout layout() const;
    // The chip's own size; sizeHint() is this size rounded up.
    QSizeF chipSize() const;
    QSize sizeHint() const override;
    void reloadSettings();
    // Shows another letter and window, with the settings read again.
    void setContent(const QString &label, const std::optional<QString> &appName,
                    const std::optional<QString> &windowTitle);

    // How many chip pictures were drawn (not taken from the cache) so far.
    static int picturesDrawn();

    QRegion paintedRegion() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    Layout layoutFor(const QSizeF &area) const;
    // Everything the picture depends on, as the cache's key.
    QString pictureKey(qreal devicePixelRatio) const;
    void paintChip(QPainter &painter) const;
    // The chip's picture, from the cache or drawn now.
    QImage picture(const QString &key, qreal dpr) const;

    QString m_label;
    std::optional<QString> m_appName;
    std::optional<QString> m_windowTitle;
    Style m_style;
    QFont m_letterFont;
    QFont m_appNameFont;
    QFont m_titleFont;
    QSizeF m_letterSize;
    double m_letterAscent = 0;
};

} // namespace tilvane
