#pragma once

#include "appearance/ElidedLabel.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tilvane {

// One card of the Window Switcher and Move/Resize themes sheets: the
// theme's thumbnail, its name and creation date, and "Apply", "Rename"
// and a delete button, on a rounded control-coloured plate.
class ThemeCardRow final : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `thumbnail`.
    ThemeCardRow(QWidget *thumbnail, const QString &name, double createdAt, QWidget *parent = nullptr);

    QWidget *thumbnail() const { return m_thumbnail; }
    // The name, cut short with "…" when the card is too narrow for it.
    ElidedLabel *nameLabel() const { return m_name; }
    QLabel *createdLabel() const { return m_created; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *renameButton() const { return m_rename; }
    QPushButton *deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_thumbnail = nullptr;
    ElidedLabel *m_name = nullptr;
    QLabel *m_created = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace tilvane
