/*
 * Turns the stored switcher settings into a picture. readLook() gathers them into a Look,
 * geometryFor() derives the target geometry, and the motion object moves the shown geometry
 * towards it. Painting takes sizes, placement and opacities from the moving geometry but colours,
 * borders and weight from the Look, which is why only the former glide. cardLayout() measures text
 * at the moving size, so the card and its parts stay in step on every frame.
 */
#include "appearance/SwitcherPreviewBox.h"

#include "settings/AppearanceSettings.h"
#include "appearance/PreviewPositionTable.h"
#include "settings/WindowSwitcherAppearanceKeys.h"
#include "overlay/OverlayPainting.h"
#include "settings/HexColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tilvane {

namespace {

using K = WindowSwitcherAppearanceKeys;

const QString kLetter = QStringLiteral("A");
constexpr double kBadgePadX = 8, kBadgePadY = 4;
constexpr double kInfoPadX = 8, kInfoPadY = 4;
constexpr double kStackSpacing = 4, kInfoLineSpacing = 2;
constexpr double kCardPadding = 12;

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// Replaces whatever alpha the colour had; it does not multiply it.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QColor blue(double opacity = 1.0)
{
    return withAlpha(QColor(0, 0, 255), opacity);
}

QFont letterFont(double size, bool bold)
{
    return OverlayPainting::font(OverlayPainting::drawableFontSize(size), bold ? QFont::Bold : QFont::Normal);
}

QFont appNameFont(double size)
{
    return OverlayPainting::font(OverlayPainting::drawableFontSize(SwitcherPreviewBox::appNameFontSize(size)),
                                 QFont::DemiBold);
}

QFont titleFont(double size)
{
    return OverlayPainting::font(OverlayPainting::drawableFontSize(SwitcherPreviewBox::titleFontSize(size)),
                                 QFont::Normal);
}

// Renders the shadow at the device's pixel ratio so it stays sharp on dense screens, then draws it
// shifted by `offset`. A null image draws nothing. Call it before painting the shape, which must
// cover it.
void drawShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, double blur, QPointF offset)
{
    QRectF target;
    const QImage image = OverlayPainting::shadow(shape, color, blur, painter.device()->devicePixelRatioF(), &target);
    if (!image.isNull())
        painter.drawImage(target.translated(offset), image);
}

// Text with a soft shadow under it, its top-left corner at `topLeft`.
void drawShadowedText(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                      QPointF topLeft)
{
    const QFontMetricsF metrics(font);
    // Text is drawn from its baseline, so the ascent is added to reach it from the top. The shadow
    // path uses the same baseline to line up with the letters.
    const QPointF baseline = topLeft + QPointF(0, metrics.ascent());
    QPainterPath path;
    path.addText(baseline, font, text);
    drawShadow(painter, path, QColor(0, 0, 0, qRound(0.5 * 255)), 2, QPointF(0, 1));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(baseline, text);
}

} // namespace

const QString &SwitcherPreviewBox::sampleAppName()
{
    static const QString text = QStringLiteral("Safari");
    return text;
}

const QString &SwitcherPreviewBox::sampleWindowTitle()
{
    static const QString text = QStringLiteral("Example Window Title");
    return text;
}

SwitcherPreviewBox::SwitcherPreviewBox(QWidget *parent) : LabelPreviewBox(parent)
{
    setObjectName(QStringLiteral("previewBox"));
    m_look = readLook();
    // The look must be read first, as the target is derived from it; the first geometry is taken
    // without motion.
    retarget(false);
}

double SwitcherPreviewBox::previewHeight(double textSize, LabelPosition position, bool showWindowInfo)
{
    const double extra = PreviewPositionTable::entry(position).extraHeight;
    const double info = showWindowInfo ? 80.0 : 0.0;
    // Size 48 at topLeft with window info gives 220 + 60 + 40 + 80 = 400. Size 100 there would
    // give 556 and is held to 520. Sizes below 28 do not shrink the box.
    return std::min(520.0, std::max(220.0, 220.0 + std::max(0.0, textSize - 28.0) * 3.0 + extra + info));
}

double SwitcherPreviewBox::appNameFontSize(double textSize)
{
    // The floor holds up to size 60: at 48 the product is 9.6, so 12 is used.
    return std::max(textSize * 0.2, 12.0);
}

double SwitcherPreviewBox::titleFontSize(double textSize)
{
    return std::max(textSize * 0.17, 10.0);
}

SwitcherPreviewBox::Look SwitcherPreviewBox::readLook()
{
    Look l;
    const QColor white(255, 255, 255);
    l.borderColor = AppearanceSettings::color(key(K::borderColor), key(K::defaultBorderColor), blue());
    l.backgroundColor = AppearanceSettings::color(key(K::backgroundColor), key(K::defaultBackgroundColor), blue(0.2));
    l.borderWidth = AppearanceSettings::number(key(K::borderWidth), K::defaultBorderWidth);
    l.borderRadius = AppearanceSettings::number(key(K::borderRadius), K::defaultBorderRadius);
    l.textColor = AppearanceSettings::color(key(K::textColor), key(K::defaultTextColor), white);
    // One stored colour feeds two fills, so it is parsed once and kept optional. If it does not
    // parse, the badge falls back to black at 0.8 and the info block to black at 0.6.
    const auto background = HexColor::fromHex(
        AppearanceSettings::text(key(K::textBackgroundColor), key(K::defaultTextBackgroundColor)));
    l.textBackgroundColor = background.value_or(withAlpha(Qt::black, 0.8));
    l.infoBackgroundColor = background ? OverlayPainting::withOpacity(*background, 0.85) : withAlpha(Qt::black, 0.6);
    l.textBorderColor = AppearanceSettings::color(key(K::textBorderColor), key(K::defaultTextBorderColor), white);
    l.textBorderWidth = AppearanceSettings::number(key(K::textBorderWidth), K::defaultTextBorderWidth);
    l.textBorderRadius = AppearanceSettings::number(key(K::textBorderRadius), K::defaultTextBorderRadius);
    l.isTextBold = AppearanceSettings::flag(key(K::textBold), K::defaultTextBold);
    l.textSize = AppearanceSettings::number(key(K::textSize), K::defaultTextSize);
    l.labelPosition = AppearanceSettings::labelPosition(key(K::labelPosition), K::defaultLabelPosition);
    l.showWindowInfo = AppearanceSettings::flag(key(K::showWindowInfo), K::defaultShowWindowInfo);
    return l;
}

PreviewMotion::Geometry SwitcherPreviewBox::geometryFor(const Look &look) const
{
    // The position and text size settle the base geometry; the height is then set for this
    // preview, and the two switches become opacities of 0 or 1 so that they can fade.
    PreviewMotion::Geometry g = positionGeometry(look.labelPosition, look.textSize);
    g.height = previewHeight(look.textSize, look.labelPosition, look.showWindowInfo);
    g.gridOpacity = m_showGrid ? 1.0 : 0.0;
    g.infoOpacity = look.showWindowInfo ? 1.0 : 0.0;
    return g;
}

void SwitcherPreviewBox::retarget(bool moves)
{
    // A hidden widget jumps to its target, as nobody would see the motion.
    motion().setTarget(geometryFor(m_look), moves && isVisible());
    applyCurrentHeight();
    // Needed even when the geometry is unchanged: setTarget() then emits nothing, and a new colour
    // alone would not be redrawn.
    update();
}

void SwitcherPreviewBox::setShowGrid(bool show)
{
    if (show == m_showGrid)
        return;
    m_showGrid = show;
    retarget(true);
}

void SwitcherPreviewBox::reload()
{
    // Kept for the comparison below, since m_look is overwritten. Only fields that feed the
    // geometry ask for motion.
    const Look old = m_look;
    m_look = readLook();
    retarget(old.textSize != m_look.textSize || old.labelPosition != m_look.labelPosition ||
             old.showWindowInfo != m_look.showWindowInfo);
}

SwitcherPreviewBox::CardLayout SwitcherPreviewBox::cardLayout() const
{
    // The current geometry, not the target, so the layout must be computed afresh for each frame.
    const PreviewMotion::Geometry &g = motion().current();
    const QFontMetricsF letter(letterFont(g.textSize, m_look.isTextBold));
    const QSizeF badge(letter.horizontalAdvance(kLetter) + 2 * kBadgePadX, letter.height() + 2 * kBadgePadY);
    const QFontMetricsF app(appNameFont(g.textSize));
    const QFontMetricsF title(titleFont(g.textSize));
    const QSizeF appLine(app.horizontalAdvance(sampleAppName()), app.height());
    const QSizeF titleLine(title.horizontalAdvance(sampleWindowTitle()), title.height());
    const QSizeF info(std::max(appLine.width(), titleLine.width()) + 2 * kInfoPadX,
                      appLine.height() + kInfoLineSpacing + titleLine.height() + 2 * kInfoPadY);
    const double o = g.infoOpacity;
    // The width takes in the info block as soon as it is at all visible, while the height grows
    // with its opacity. With a badge 60 high, an info block 50 high and opacity 0.5, the stack is
    // 60 + 54 * 0.5 = 87 high and the card 111.
    const double stackW = o > 0 ? std::max(badge.width(), info.width()) : badge.width();
    const double stackH = badge.height() + (kStackSpacing + info.height()) * o;
    const QSizeF card(stackW + 2 * kCardPadding, stackH + 2 * kCardPadding);

    CardLayout c;
    // Placement depends on the full card size, so the parts are measured first and positioned from
    // the placed card afterwards.
    c.card = placedLabel(card);
    const double stackX = c.card.x() + kCardPadding;
    const double stackY = c.card.y() + kCardPadding;
    c.badge = QRectF(stackX + (stackW - badge.width()) / 2, stackY, badge.width(), badge.height());
    // At opacity 0 the info rectangles stay empty, which paintCanvas() also tests for. Otherwise
    // the block and both lines are centred, each by its own width.
    if (o > 0) {
        c.info = QRectF(stackX + (stackW - info.width()) / 2, c.badge.bottom() + kStackSpacing, info.width(),
                        info.height());
        c.appNameLine = QRectF(c.info.x() + (info.width() - appLine.width()) / 2, c.info.y() + kInfoPadY,
                               appLine.width(), appLine.height());
        c.titleLine = QRectF(c.info.x() + (info.width() - titleLine.width()) / 2,
                             c.appNameLine.bottom() + kInfoLineSpacing, titleLine.width(), titleLine.height());
    }
    return c;
}

void SwitcherPreviewBox::paintCanvas(QPainter &painter, const QRectF &)
{
    const Look &l = m_look;
    const PreviewMotion::Geometry &g = motion().current();
    const QRectF window = windowRect();
    // The layers go from back to front: guides, sample window, card shadow, card, badge, info
    // block. Moving a step changes what covers what.
    paintWindowGuides(painter, window);

    const double radius = OverlayPainting::drawableLength(l.borderRadius);
    OverlayPainting::fillRounded(painter, window, radius, l.backgroundColor);
    OverlayPainting::strokeOnEdge(painter, window, radius, l.borderWidth, l.borderColor);

    const CardLayout c = cardLayout();
    const double r = OverlayPainting::drawableLength(l.textBorderRadius);
    // The card's corners are rounder than the badge's and the info block's are tighter: an r of 10
    // gives 12, 10 and 7. The shadow uses the card's own radius so that their outlines match.
    drawShadow(painter, OverlayPainting::roundedRect(c.card, r * 1.2), QColor(0, 0, 0, qRound(0.6 * 255)), 8,
               QPointF(0, 4));
    OverlayPainting::fillRounded(painter, c.card, r * 1.2, QColor(0, 0, 0, qRound(0.75 * 255)));

    OverlayPainting::fillRounded(painter, c.badge, r, l.textBackgroundColor);
    const QFont letter = letterFont(g.textSize, l.isTextBold);
    painter.setFont(letter);
    painter.setPen(l.textColor);
    // The padding matches the one cardLayout() added around the letter, so changing it in one
    // place only would push the letter off centre.
    painter.drawText(QPointF(c.badge.x() + kBadgePadX, c.badge.y() + kBadgePadY + QFontMetricsF(letter).ascent()),
                     kLetter);
    // Stroked after the letter, so a wide border lies over it.
    OverlayPainting::strokeOnEdge(painter, c.badge, r, l.textBorderWidth, l.textBorderColor);

    if (g.infoOpacity > 0 && !c.info.isEmpty()) {
        painter.save();
        // Fades the fill, the text and its shadows together; save() and restore() keep the opacity
        // from reaching later drawing.
        painter.setOpacity(g.infoOpacity);
        OverlayPainting::fillRounded(painter, c.info, r * 0.7, l.infoBackgroundColor);
        drawShadowedText(painter, sampleAppName(), appNameFont(g.textSize),
                         OverlayPainting::withOpacity(l.textColor, 0.95), c.appNameLine.topLeft());
        drawShadowedText(painter, sampleWindowTitle(), titleFont(g.textSize),
                         OverlayPainting::withOpacity(l.textColor, 0.65), c.titleLine.topLeft());
        painter.restore();
    }
}

} // namespace tilvane
