/*
 * Measures and paints the list panel. measure() finds the natural sizes of one row; fittingSize()
 * adds them up to the panel's size, and layoutFor() places the same parts for a given width, so
 * the two must keep using the same margins and spacings. paintEvent() lays everything out again
 * from the current width on each paint. Only the shadow is kept between paints, until the next
 * resize.
 */
#include "overlay/MinimizedWindowsListView.h"

#include "overlay/OverlayPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {

using View = MinimizedWindowsListView;

// The key cap's box: the 28-point frame plus its margins.
constexpr double kKeyCapWidth = View::kLabelFrameWidth + 2 * View::kKeyCapMargin;

// Text laid out over one or more lines (names may hold line breaks).
QSizeF textSize(const QFontMetricsF &metrics, const QString &text)
{
    // Splitting an empty string still gives one empty line, so the height is at least one line.
    // Three lines take one height plus two line spacings.
    const QStringList lines = text.split(u'\n');
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width, metrics.height() + double(lines.size() - 1) * metrics.lineSpacing());
}

// A title as one line: line breaks read as spaces.
QString oneLine(QString text)
{
    // Characters are replaced one for one, so a carriage return with a line feed becomes two
    // spaces.
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return text;
}

// Sizes of one row's parts before any position is known; fittingSize() and layoutFor() both start
// from it.
struct RowMeasure
{
    QSizeF appName;
    QString title;      // one line, uncut; empty when the entry has none
    double titleWidth;  // uncut, at most the title limit
    double titleHeight; // 0 without a title
    double keyCapHeight;
    double textsWidth;
    double textsHeight;
    double contentHeight;
};

RowMeasure measure(const MinimizedWindowEntry &entry, const QFontMetricsF &label,
                   const QFontMetricsF &appName, const QFontMetricsF &title)
{
    RowMeasure m;
    m.appName = textSize(appName, entry.appName);
    m.title = entry.windowTitle.isEmpty() ? QString() : oneLine(entry.windowTitle);
    m.titleWidth = m.title.isEmpty()
                       ? 0.0
                       : std::min(title.horizontalAdvance(m.title), View::kMaxWindowTitleWidth);
    m.titleHeight = m.title.isEmpty() ? 0.0 : title.height();
    // The width of the cap is fixed, but its height follows the label font's line height.
    m.keyCapHeight = label.height() + 2 * View::kKeyCapMargin;
    m.textsWidth = std::max(m.appName.width(), m.titleWidth);
    m.textsHeight =
        m.appName.height() + (m.title.isEmpty() ? 0.0 : View::kTextSpacing + m.titleHeight);
    // The taller of cap and texts decides. With a label line of 22 the cap is 30; an application
    // name of 16 and a title of 14 make 16 + 1 + 14 = 31, so the content is 31 high.
    m.contentHeight = std::max(m.keyCapHeight, m.textsHeight);
    return m;
}

// The row's width without stretching: margins, key cap, texts, and the
// stack spacing before the flexible spacer.
double naturalRowWidth(const RowMeasure &m)
{
    // The fixed part is 16 + 36 + 10 + 10 = 72, so texts 200 wide need a row of 272. layoutFor()
    // takes the same amounts off again to find the room for a title.
    return 2 * View::kRowMarginX + kKeyCapWidth + View::kRowSpacing + m.textsWidth +
           View::kRowSpacing;
}

} // namespace

// The braces fill Colors in the order its members are declared. All of them are QColor, so a
// changed order on either side would still compile and swap colours silently.
MinimizedWindowsListView::MinimizedWindowsListView(QList<MinimizedWindowEntry> entries,
                                                   QString title, QColor bgColor,
                                                   QColor borderColor, QColor titleColor,
                                                   QColor labelColor, QColor labelBorderColor,
                                                   QColor appNameColor, QColor windowTitleColor,
                                                   QWidget *parent)
    : MinimizedWindowsListView(std::move(entries), std::move(title),
                               Colors{bgColor, borderColor, titleColor, labelColor,
                                      labelBorderColor, appNameColor, windowTitleColor},
                               parent)
{}

MinimizedWindowsListView::MinimizedWindowsListView(QList<MinimizedWindowEntry> entries,
                                                   QString title, const Colors &colors,
                                                   QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)), m_title(std::move(title)), m_colors(colors)
{}

QFont MinimizedWindowsListView::headingFont()
{
    return OverlayPainting::font(kHeadingFontSize, QFont::Bold);
}

QFont MinimizedWindowsListView::labelFont()
{
    return OverlayPainting::font(kLabelFontSize, QFont::Bold, true);
}

QFont MinimizedWindowsListView::appNameFont()
{
    return OverlayPainting::font(kAppNameFontSize, QFont::DemiBold);
}

QFont MinimizedWindowsListView::windowTitleFont()
{
    return OverlayPainting::font(kWindowTitleFontSize, QFont::Normal);
}

// Static, so that a panel's size can be worked out before a view exists. The metrics are made once
// here and shared by all rows.
QSizeF MinimizedWindowsListView::fittingSize(const QList<MinimizedWindowEntry> &entries,
                                             const QString &title)
{
    const QFontMetricsF heading(headingFont());
    const QFontMetricsF label(labelFont());
    const QFontMetricsF appName(appNameFont());
    const QFontMetricsF windowTitle(windowTitleFont());

    const QSizeF headingSize = textSize(heading, title);
    double width = headingSize.width();
    // The heading's margin is added even without entries, as layoutFor() does too.
    double height = headingSize.height() + kHeadingBottomMargin;
    for (const MinimizedWindowEntry &entry : entries) {
        const RowMeasure m = measure(entry, label, appName, windowTitle);
        width = std::max(width, naturalRowWidth(m));
        // Each row adds its spacing, content and two vertical margins. A heading of 17 and two
        // rows with content 31 give 17 + 4 + 2 * (6 + 31 + 8) = 111, and 143 with the outer
        // margins.
        height += kStackSpacing + m.contentHeight + 2 * kRowMarginY;
    }
    return QSizeF(std::ceil(width + 2 * kOuterMargin), std::ceil(height + 2 * kOuterMargin));
}

QSizeF MinimizedWindowsListView::fittingSize() const
{
    return fittingSize(m_entries, m_title);
}

QSize MinimizedWindowsListView::sizeHint() const
{
    // toSize() rounds to nearest, which loses nothing because fittingSize() has already rounded up
    // to whole numbers.
    return fittingSize().toSize();
}

QSize MinimizedWindowsListView::minimumSizeHint() const
{
    // Equal to the size hint, so that a Qt layout honouring it does not squeeze the rows below
    // their content.
    return sizeHint();
}

MinimizedWindowsListView::Layout MinimizedWindowsListView::layout() const
{
    return layoutFor(m_entries, m_title, width());
}

MinimizedWindowsListView::Layout
MinimizedWindowsListView::layoutFor(const QList<MinimizedWindowEntry> &entries,
                                    const QString &title, double width)
{
    const QFontMetricsF heading(headingFont());
    const QFontMetricsF label(labelFont());
    const QFontMetricsF appName(appNameFont());
    const QFontMetricsF windowTitle(windowTitleFont());

    Layout l;
    // Held at 0 for a view narrower than its two outer margins, so rows never get a negative
    // width.
    const double stackWidth = std::max(0.0, width - 2 * kOuterMargin);
    l.heading = QRectF(QPointF(kOuterMargin, kOuterMargin), textSize(heading, title));
    // y walks down the stack: it is the bottom of the last part placed, and each row first adds
    // the stack spacing to it.
    double y = l.heading.bottom() + kHeadingBottomMargin;
    double bottom = y;
    for (const MinimizedWindowEntry &entry : entries) {
        const RowMeasure m = measure(entry, label, appName, windowTitle);
        y += kStackSpacing;
        Row row;
        row.row = QRectF(kOuterMargin, y, stackWidth, m.contentHeight + 2 * kRowMarginY);
        const double contentTop = y + kRowMarginY;
        // Cap and texts are each centred on the content height, so whichever is shorter gets equal
        // space above and below.
        row.keyCap = QRectF(row.row.left() + kRowMarginX,
                            contentTop + (m.contentHeight - m.keyCapHeight) / 2.0, kKeyCapWidth,
                            m.keyCapHeight);
        // Taking the margins off the 36-wide cap gives back the 28-wide frame.
        row.labelFrame =
            row.keyCap.adjusted(kKeyCapMargin, kKeyCapMargin, -kKeyCapMargin, -kKeyCapMargin);
        const double textsLeft = row.keyCap.right() + kRowSpacing;
        const double textsTop = contentTop + (m.contentHeight - m.textsHeight) / 2.0;
        // Takes the measured size as it is: unlike the title, the application's name is neither
        // capped nor elided.
        row.appName = QRectF(QPointF(textsLeft, textsTop), m.appName);
        // Without a title, windowTitle and windowTitleText stay empty, which paintEvent() relies
        // on. For a view 300 wide the row ends at 284 and the texts start at 70, leaving 284 - 8 -
        // 10 - 70 = 196 for the title.
        if (!m.title.isEmpty()) {
            // The texts get what the stretched row leaves them, at most the title limit.
            const double available =
                std::max(0.0, row.row.right() - kRowMarginX - kRowSpacing - textsLeft);
            const double limit = std::min(available, kMaxWindowTitleWidth);
            row.windowTitleText = windowTitle.horizontalAdvance(m.title) > limit
                                      ? windowTitle.elidedText(m.title, Qt::ElideRight, limit)
                                      : m.title;
            // titleWidth already stops at 480, so a short title keeps its own width and a cut one
            // gets the limit.
            row.windowTitle = QRectF(textsLeft, row.appName.bottom() + kTextSpacing,
                                     std::min(m.titleWidth, limit), m.titleHeight);
        }
        l.rows.append(row);
        y = row.row.bottom();
        bottom = y;
    }
    // The height comes from the content, not from the view; paintEvent() uses the view's own size
    // for the plate instead.
    l.plate = QRectF(0, 0, width, bottom + kOuterMargin);
    return l;
}

void MinimizedWindowsListView::resizeEvent(QResizeEvent *event)
{
    // The shadow is shaped after the plate, which is as large as the view, so a new size needs a
    // new shadow at the next paint.
    m_shadowValid = false;
    QWidget::resizeEvent(event);
}

void MinimizedWindowsListView::paintEvent(QPaintEvent *)
{
    // The plate fills the view; the content is drawn from its top.
    const Layout l = layout();
    const QRectF plate(QPointF(0, 0), QSizeF(size()));

    // Blurring is the costly step, so repaints at an unchanged size reuse the image.
    if (!m_shadowValid) {
        // m_shadowTarget receives the rectangle to draw the image into. It reaches past the plate
        // by twice the blur, 40 on each side, and the image may have fewer pixels than it covers.
        m_shadow = OverlayPainting::shadow(OverlayPainting::roundedRect(plate, kPlateRadius),
                                           QColor(0, 0, 0, qRound(0.5 * 255)), kShadowBlur,
                                           devicePixelRatioF(), &m_shadowTarget);
        m_shadowValid = true;
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The shadow image is drawn scaled up; without smoothing its pixels would show as blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The image is null when there was no area to blur. The shadow goes first, since the plate
    // must cover its middle, and the offset is applied only here, so the cached target stays
    // unshifted.
    if (!m_shadow.isNull())
        painter.drawImage(m_shadowTarget.translated(0, kShadowOffsetY), m_shadow);
    OverlayPainting::fillRounded(painter, plate, kPlateRadius, m_colors.bgColor);

    painter.setFont(headingFont());
    painter.setPen(m_colors.titleColor);
    painter.drawText(l.heading, Qt::AlignLeft | Qt::AlignTop, m_title);

    const QFont label = labelFont();
    const QFont appName = appNameFont();
    const QFont windowTitle = windowTitleFont();
    const QColor capFill = OverlayPainting::withOpacity(QColor(Qt::white), 0.1);
    // layoutFor() makes one row per entry in the same order, so index i names the same entry in
    // both lists.
    for (qsizetype i = 0; i < l.rows.size() && i < m_entries.size(); ++i) {
        const Row &row = l.rows[i];
        const MinimizedWindowEntry &entry = m_entries[i];
        OverlayPainting::fillRounded(painter, row.keyCap, kKeyCapRadius, capFill);
        painter.setFont(label);
        painter.setPen(m_colors.labelColor);
        painter.drawText(row.labelFrame, Qt::AlignCenter, entry.label);
        // Stroked after the fill, as the line is centred on the cap's edge and its inner half
        // would be covered otherwise.
        OverlayPainting::strokeOnEdge(painter, row.keyCap, kKeyCapRadius, 1.0,
                                      m_colors.labelBorderColor);

        painter.setFont(appName);
        painter.setPen(m_colors.appNameColor);
        painter.drawText(row.appName, Qt::AlignLeft | Qt::AlignTop, entry.appName);
        // Empty for an entry without a title, and also when the view is so narrow that the title's
        // width came out as 0.
        if (!row.windowTitle.isEmpty()) {
            painter.setFont(windowTitle);
            painter.setPen(m_colors.windowTitleColor);
            painter.drawText(row.windowTitle, Qt::AlignLeft | Qt::AlignTop, row.windowTitleText);
        }
    }

    // Drawn last, so that no fill or text lies over the outline.
    OverlayPainting::strokeOnEdge(painter, plate, kPlateRadius, 1.0, m_colors.borderColor);
}

} // namespace tilvane
