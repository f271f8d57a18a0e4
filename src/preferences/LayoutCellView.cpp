/*
 * Lays out one row as thumbnail, name and optional digit field, and keeps the name cut to the
 * width available. The full name is stored apart from the label's text, and updateNameText()
 * derives the visible text from it whenever the name is set or the label is resized.
 */
#include "preferences/LayoutCellView.h"

#include "preferences/ThumbnailImageView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tilvane {

LayoutCellView::LayoutCellView(const QString &identifier, bool showsDigitField, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(identifier);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(spacing, 0, spacing, 0);
    row->setSpacing(spacing);

    m_imageView = new ThumbnailImageView(this);
    m_imageView->setObjectName(QStringLiteral("thumbnail"));
    m_imageView->setFixedSize(thumbnailSide, thumbnailSide);
    row->addWidget(m_imageView, 0, Qt::AlignVCenter);

    auto *nameStack = new QVBoxLayout;
    nameStack->setContentsMargins(0, 0, 0, 0);
    m_textField = new QLabel(this);
    m_textField->setObjectName(QStringLiteral("name"));
    m_textField->setTextFormat(Qt::PlainText);
    // Mouse events pass through the label to the widget beneath, so a press on the name acts on
    // the row.
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label may shrink below its text; updateNameText() cuts the text.
    m_textField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_textField->setMinimumWidth(0);
    // The label's own resize is what matters for the cut, and it reaches this class through
    // eventFilter().
    m_textField->installEventFilter(this);
    nameStack->addWidget(m_textField);
    row->addLayout(nameStack, 1);

    if (showsDigitField) {
        auto *field = new QLineEdit(this);
        field->setAlignment(Qt::AlignCenter);
        field->setPlaceholderText(QStringLiteral("#"));
        QFont digitFont = font();
        digitFont.setWeight(QFont::DemiBold);
        digitFont.setStyleHint(QFont::System);
        field->setFont(digitFont);
        field->setToolTip(QStringLiteral("Assign a digit (1\u20139). Press it while the layout "
                                         "overlay is visible to jump straight here."));
        field->setFixedWidth(digitFieldWidth);
        row->addWidget(field, 0, Qt::AlignVCenter);
        m_digitField = field;
    }
}

QLineEdit *LayoutCellView::digitField() const
{
    return m_digitField.data();
}

// Keeps the uncut name, because the label may hold a shortened text from which the rest could not
// be recovered when the row grows.
void LayoutCellView::setName(const QString &name)
{
    m_name = name;
    updateNameText();
}

bool LayoutCellView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && event->type() == QEvent::Resize)
        updateNameText();
    return QWidget::eventFilter(watched, event);
}

void LayoutCellView::updateNameText()
{
    // Before the first layout the label has no width yet: show the whole name.
    const int room = m_textField->width();
    // A new child widget has a default width above zero, so the width alone does not show whether
    // it was laid out. WA_Resized is set once a size has been given.
    if (room <= 0 || !m_textField->testAttribute(Qt::WA_Resized)) {
        m_textField->setText(m_name);
        return;
    }
    m_textField->setText(
        QFontMetrics(m_textField->font()).elidedText(m_name, Qt::ElideRight, room));
}

} // namespace tilvane
