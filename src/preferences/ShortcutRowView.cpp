#include "preferences/ShortcutRowView.h"

#include "preferences/PreferencesStyle.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <iterator>

namespace tilvane {

namespace {

constexpr qreal boxCornerRadius = 4;

// The glyphs of the box that a monospaced font draws too small.
constexpr char16_t symbols[] = {u'⌘', u'⇧', u'⌥', u'⌃', u'←', u'→', u'↑', u'↓'};

bool hasEverySymbol(const QFont &font)
{
    const QFontMetrics metrics(font);
    return std::all_of(std::begin(symbols), std::end(symbols),
                       [&](char16_t c) { return metrics.inFont(QChar(c)); });
}

} // namespace

QFont ShortcutRowView::boxFont(const QFont &base)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(base.pointSizeF() * PreferencesStyle::captionScale);
    return mono;
}

QFont ShortcutRowView::symbolFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * PreferencesStyle::captionScale);
    if (!hasEverySymbol(font) || QFontInfo(font).fixedPitch()) {
        // Debian's DejaVu Sans has them all (fonts-dejavu-core).
        font.setFamilies({QStringLiteral("DejaVu Sans")});
    }
    return font;
}

bool ShortcutRowView::isSymbol(QChar c)
{
    return std::find(std::begin(symbols), std::end(symbols), c.unicode()) != std::end(symbols);
}

ShortcutRowView::ShortcutRowView(const QString &title, QWidget *parent)
    : QWidget(parent), m_fullTitle(title)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedWidth(titleWidth);
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_title->setWordWrap(false);
    layout->addWidget(m_title);

    m_box = new QLabel(this);
    m_box->setObjectName(QStringLiteral("shortcutBox"));
    m_box->setTextFormat(Qt::RichText);
    m_box->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_box->setContentsMargins(5, 3, 5, 3);
    // As wide as its text and at least 60 of text: every box of the pane
    // alike for the usual shortcuts, whichever group it is in.
    m_box->setMinimumWidth(boxMinimumTextWidth + 10);
    m_box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_box->setToolTip(QStringLiteral("⌘ Super   ⇧ Shift   ⌥ Alt   ⌃ Control"));
    layout->addWidget(m_box);

    m_record = new QPushButton(QStringLiteral("Record"), this);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_record->setAutoDefault(false);
    m_record->setAttribute(Qt::WA_MacSmallSize);
    m_record->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (m_recording)
            Q_EMIT stopClicked();
        else
            Q_EMIT recordClicked();
    });
    layout->addWidget(m_record);

    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setAutoDefault(false);
    m_clear->setAttribute(Qt::WA_MacSmallSize);
    m_clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_clear, &QPushButton::clicked, this, &ShortcutRowView::clearClicked);
    layout->addWidget(m_clear);
    layout->addStretch(1);

    applyStyle();
}

QString ShortcutRowView::shortcutText() const
{
    return m_shortcutText;
}

void ShortcutRowView::setShortcutText(const QString &text)
{
    if (m_shortcutText == text && !m_box->text().isEmpty())
        return;
    m_shortcutText = text;
    showShortcutText();
}

void ShortcutRowView::showShortcutText()
{
    // Runs of symbols in the symbol font, the rest in the box's own.
    const QString family = symbolFont(font()).family().toHtmlEscaped();
    QString html;
    QString run;
    bool inSymbols = false;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        html += inSymbols ? QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                                .arg(family, run.toHtmlEscaped())
                          : run.toHtmlEscaped();
        run.clear();
    };
    for (QChar c : m_shortcutText) {
        if (isSymbol(c) != inSymbols) {
            flush();
            inSymbols = !inSymbols;
        }
        run += c;
    }
    flush();
    m_box->setText(QStringLiteral("<span style=\"white-space:pre\">") + html +
                   QStringLiteral("</span>"));
}

void ShortcutRowView::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    m_record->setText(recording ? QStringLiteral("Stop") : QStringLiteral("Record"));
    update();
}

QColor ShortcutRowView::boxStrokeColor() const
{
    if (m_recording)
        return palette().color(QPalette::Highlight);
    QColor primary = palette().color(QPalette::WindowText);
    primary.setAlphaF(0.2f);
    return primary;
}

qreal ShortcutRowView::boxStrokeWidth() const
{
    return m_recording ? 2.0 : 1.0;
}

void ShortcutRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = boxStrokeWidth();
    // The stroke is centred on the box's edge, as an outline of its frame.
    const QRectF box =
        QRectF(m_box->geometry()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(boxStrokeColor(), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, boxCornerRadius, boxCornerRadius);
}

void ShortcutRowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        applyStyle();
}

void ShortcutRowView::applyStyle()
{
    m_box->setFont(boxFont(font()));
    showShortcutText();

    const QFont small = PreferencesStyle::scaledFont(font(), PreferencesStyle::subheadlineScale);
    m_record->setFont(small);
    m_clear->setFont(small);
    // One width for "Record" and "Stop", so the row does not shift when recording starts.
    const QString shown = m_record->text();
    m_record->setText(QStringLiteral("Record"));
    const int recordWidth = m_record->sizeHint().width();
    m_record->setText(QStringLiteral("Stop"));
    m_record->setFixedWidth(std::max(recordWidth, m_record->sizeHint().width()));
    m_record->setText(shown);

    // Secondary foreground style, on an enabled button: the text a step
    // below "Record"'s, well clear of the disabled shade.
    // (From a button's own palette: the row's would change the face too.)
    const QPalette buttonPalette = m_record->palette();
    QPalette clearPalette = buttonPalette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QColor secondary = buttonPalette.color(group, QPalette::ButtonText);
        secondary.setAlphaF(float(clearTextStrength));
        clearPalette.setColor(group, QPalette::ButtonText, secondary);
    }
    m_clear->setPalette(clearPalette);

    fitTitle();
}

void ShortcutRowView::fitTitle()
{
    // One line in the fixed column: a title too long for it is cut short
    // with an ellipsis and shown whole as the tooltip.
    const QString shown =
        m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, titleWidth);
    m_title->setText(shown);
    m_title->setToolTip(shown == m_fullTitle ? QString() : m_fullTitle);
}

} // namespace tilvane
