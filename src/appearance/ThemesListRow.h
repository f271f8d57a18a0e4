#pragma once

#include "appearance/Theme.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tilvane {

class ThemeThumbnail;

// One row of the Layout themes sheet: the theme's name in a field that
// renames it as the user types, its creation date, its thumbnail, and
// "Apply" and "Delete". The row works on a copy of its theme.
class ThemesListRow final : public QWidget
{
    Q_OBJECT

public:
    explicit ThemesListRow(const Theme &theme, QWidget *parent = nullptr);

    // The least height of the row of a theme: its thumbnail grows with the
    // theme's text size.
    static int minimumHeightFor(const Theme &theme);

    const Theme &theme() const { return m_theme; }
    // Takes a new copy of the theme (after a rename in the store).
    void setTheme(const Theme &theme);

    QLineEdit *nameField() const { return m_nameField; }
    QLabel *createdLabel() const { return m_created; }
    ThemeThumbnail *thumbnail() const { return m_thumbnail; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void applyRequested(const tilvane::Theme &theme);
    void deleteRequested(const tilvane::Theme &theme);
    // The user changed the name field's text; `theme` is the row's copy.
    void renameRequested(const tilvane::Theme &theme, const QString &newName);

private:
    Theme m_theme;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_created = nullptr;
    ThemeThumbnail *m_thumbnail = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace tilvane
