/*
 * Builds a modal dialog from a heading, a message, a text field and two buttons. The buttons end
 * it through QDialog's accept and reject; the text is not checked here, so the caller reads text()
 * and judges it, empty or not.
 */
#include "appearance/ThemeNameAlert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tilvane {

ThemeNameAlert::ThemeNameAlert(const QString &title, const QString &message, const QString &acceptTitle,
                               const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    auto *heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_message = new QLabel(message, this);
    m_message->setWordWrap(true);
    m_field = new QLineEdit(text, this);
    m_field->setPlaceholderText(QStringLiteral("Theme name"));
    m_accept = new QPushButton(acceptTitle, this);
    // As the default button it is also pressed by Return while the field has the focus.
    m_accept->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    // The stretch takes up the spare width and pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_message);
    layout->addWidget(m_field);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

QString ThemeNameAlert::text() const
{
    return m_field->text();
}

} // namespace tilvane
