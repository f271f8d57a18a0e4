/*
 * Derives the panes' fonts and colours from the application's current font and palette, so they
 * suit the desktop's text size and its light or dark scheme. Values are worked out afresh at each
 * call and nothing is cached; a widget already styled keeps what it was given.
 */
#include "appearance/AppearanceStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace tilvane {

namespace {

// Sizes relative to the body text, as a desktop's type ramp sets them.
QFont scaled(double factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    // pointSizeF is -1 for a font sized in pixels, so 10 points stand in. With a 13-point body,
    // title2 gets 17 points; with 10, about 13.1.
    const double body = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(body * factor);
    font.setWeight(weight);
    return font;
}

// Fades the palette's text colour by alpha instead of picking a grey, so the result blends with
// whatever background lies behind it.
QColor text(double alpha)
{
    QColor c = QApplication::palette().color(QPalette::WindowText);
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

QFont AppearanceStyle::title2()
{
    return scaled(17.0 / 13.0, QFont::DemiBold);
}

QFont AppearanceStyle::title3()
{
    return scaled(15.0 / 13.0);
}

QFont AppearanceStyle::headline()
{
    return scaled(1.0, QFont::DemiBold);
}

QFont AppearanceStyle::subheadline()
{
    return scaled(11.0 / 13.0);
}

QFont AppearanceStyle::caption()
{
    return scaled(10.0 / 13.0);
}

QFont AppearanceStyle::caption2()
{
    return scaled(10.0 / 13.0);
}

QFont AppearanceStyle::monospacedBody()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 10.0);
    return font;
}

QColor AppearanceStyle::secondary()
{
    return text(0.55);
}

QColor AppearanceStyle::tertiary()
{
    return text(0.3);
}

QColor AppearanceStyle::quaternary()
{
    return text(0.18);
}

QColor AppearanceStyle::windowBackground()
{
    return QApplication::palette().color(QPalette::Window);
}

QColor AppearanceStyle::separator()
{
    return text(0.15);
}

QColor AppearanceStyle::controlBackground()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor AppearanceStyle::destructive()
{
    // Fixed, unlike the other colours here, so it stays red under any palette.
    return QColor(215, 0, 21);
}

void AppearanceStyle::setForeground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and input fields with Text, so both are set. This covers the
    // disabled state too, which therefore no longer looks dimmed.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLabel *AppearanceStyle::secondaryLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    setForeground(label, secondary());
    return label;
}

QFrame *AppearanceStyle::divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace tilvane
