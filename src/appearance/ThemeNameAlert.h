#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tilvane {

// A small alert that asks for a theme's name: a title, a message, a text
// field, an accepting button and "Cancel" (Escape).
class ThemeNameAlert final : public QDialog
{
    Q_OBJECT

public:
    ThemeNameAlert(const QString &title, const QString &message, const QString &acceptTitle,
                   const QString &text, QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *field() const { return m_field; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_message = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tilvane
