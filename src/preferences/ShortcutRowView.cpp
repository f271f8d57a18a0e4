#include "preferences/ShortcutRowView.h"

#include "preferences/PreferencesStyle.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>

namespace tilvane {

namespace {

constexpr qreal boxCornerRadius = 4;

} // namespace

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
    m_box->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_box->setContentsMargins(5, 3, 5, 3);
    m_box->setMinimumWidth(boxMinimumTextWidth + 10);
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

    applyStyle();
}

QString ShortcutRowView::shortcutText() const
{
    return m_box->text();
}

void ShortcutRowView::setShortcutText(const QString &text)
{
    if (m_box->text() != text)
        m_box->setText(text);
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
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * PreferencesStyle::captionScale);
    m_box->setFont(mono);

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

    // Secondary foreground style.
    QPalette clearPalette = m_clear->palette();
    QColor secondary = palette().color(QPalette::ButtonText);
    secondary.setAlphaF(0.6f);
    clearPalette.setColor(QPalette::ButtonText, secondary);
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
