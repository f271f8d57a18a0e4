/*
 * Derives fonts and dimmed text from what the caller already uses: fonts come back as changed
 * copies, while a widget's palette is altered in place.
 */
#include "preferences/PreferencesStyle.h"

#include "appearance/AppearanceStyle.h"

#include <QFrame>
#include <QPalette>
#include <QWidget>

namespace tilvane {

QFont PreferencesStyle::scaledFont(const QFont &base, double scale)
{
    QFont font = base;
    // A font sized in pixels reports -1 here, which cannot be scaled. A 13 point base at 11/13
    // gives 11 points.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * scale);
    return font;
}

QFont PreferencesStyle::scaledFont(const QFont &base, double scale, QFont::Weight weight)
{
    QFont font = scaledFont(base, scale);
    font.setWeight(weight);
    return font;
}

void PreferencesStyle::useSecondaryStyle(QWidget *widget)
{
    // Text as well as WindowText, so that it holds inside a list too.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        QColor text = palette.color(role);
        // The alpha is set, not multiplied, so a second call does not dim further.
        text.setAlphaF(0.6f);
        palette.setColor(role, text);
    }
    widget->setPalette(palette);
}

QFrame *PreferencesStyle::divider(QWidget *parent)
{
    QFrame *line = AppearanceStyle::divider(parent);
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

} // namespace tilvane
