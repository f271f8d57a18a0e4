/*
 * Draws the label's text itself, cut to the current width. The cut text is worked out from text()
 * at each call and never stored, so painting and the tooltip test use the same rule.
 */
#include "appearance/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace tilvane {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // Plain text makes the characters measured the same as those drawn; markup is not interpreted.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setText(text);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() +
                     margins.right(),
                 QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine,
                          palette(), isEnabled(), shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // An empty string removes the tooltip once the whole text fits.
    setToolTip(isElided() ? text() : QString());
}

} // namespace tilvane
