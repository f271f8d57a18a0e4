#pragma once

#include "appearance/ThemeNameAlert.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tilvane {

class LazyRowList;
class ThemeCardRow;

// What the Window Switcher and Move/Resize themes sheets share that needs
// no record type: the 600 by 500 frame with its header, the empty state or
// the list of cards (built as they come into view) with the count and
// "Close", and the rename alert.
class ThemeCardListBase : public QDialog
{
    Q_OBJECT

public:
    // The rename alert's message.
    static QString renameAlertMessage();
    // "1 theme", "2 themes".
    static QString countText(qsizetype count);

    // Close (either button, and Escape).
    void dismissThemeList();

    // The text of the rename alert's field.
    QString newName() const { return m_newName; }
    void setNewName(const QString &name) { m_newName = name; }
    // Renames the theme being renamed to newName(), then clears both.
    virtual void commitRename() = 0;
    // Clears the theme being renamed and newName().
    virtual void cancelRename() = 0;

    bool isShowingEmptyState() const;
    // The cards now built, top to bottom: those in view and near it.
    QList<ThemeCardRow *> rows() const;
    LazyRowList *list() const { return m_list; }
    QLabel *headerLabel() const { return m_header; }
    QLabel *emptyTitleLabel() const { return m_emptyTitle; }
    QLabel *emptyHintLabel() const { return m_emptyHint; }
    QLabel *countLabel() const { return m_count; }
    // The "Close" button now shown.
    QPushButton *closeButton() const;
    ThemeNameAlert *renameAlert() const { return m_renameAlert; }

protected:
    ThemeCardListBase(const QString &header, const QString &emptySymbol, const QString &emptyHint,
                      QWidget *parent);

    // Shows the count of themes, and the empty state when there are none.
    void showCount(qsizetype count);
    // Opens the rename alert with newName() in its field.
    void openRenameAlert();

private:
    QString m_newName;
    QLabel *m_header = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyHint = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_emptyClose = nullptr;
    QPushButton *m_listClose = nullptr;
    QStackedWidget *m_pages = nullptr;
    LazyRowList *m_list = nullptr;
    QPointer<ThemeNameAlert> m_renameAlert;
};

} // namespace tilvane
