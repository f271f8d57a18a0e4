#pragma once

#include "appearance/Theme.h"
#include "appearance/ThemeStore.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>

class QPushButton;

namespace tilvane {

class LazyRowList;
class ThemesListRow;

// The sheet that manages the saved Layout themes: one row per theme in
// library order, renamed in place as the user types, applied through the
// presenter's callback (which closes the sheet), and deleted after a
// confirmation. It works on a store of its own, loaded when it opens. Rows
// are made as they come into view; a change of the library touches only the
// rows whose theme changed (a renamed row keeps its field).
class ThemesListView final : public QDialog
{
    Q_OBJECT

public:
    using OnSelect = std::function<void(const Theme &)>;

    explicit ThemesListView(OnSelect onSelect = {}, QWidget *parent = nullptr);
    ~ThemesListView() override;

    ThemeStore &store() { return *m_store; }
    // The theme waiting for the delete confirmation, if one is.
    const std::optional<Theme> &themePendingDeletion() const { return m_themePendingDeletion; }

    // Apply: hands the theme to the callback, then closes the sheet.
    void applyTheme(const Theme &theme);
    // Delete: asks for confirmation (a window-modal alert).
    void requestDelete(const Theme &theme);
    // Removes the first theme with the same id and saves; clears the pending theme.
    void deleteTheme(const Theme &theme);
    void cancelDelete();
    // Renames the theme (equal in every field) to the field's new text.
    void commitRename(const Theme &theme, const QString &newName);
    // Close (and Escape).
    void dismissThemeList();

    // The confirmation's message for a theme.
    static QString deleteAlertMessage(const Theme &theme);

    // The rows now built (those in view and near it), in list order.
    QList<ThemesListRow *> rows() const;
    LazyRowList *list() const { return m_list; }
    QMessageBox *deleteAlert() const { return m_deleteAlert; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    void showChanges();
    ThemesListRow *makeRow(const Theme &theme);

    OnSelect m_onSelect;
    ThemeStore *m_store = nullptr;
    std::optional<Theme> m_themePendingDeletion;
    // The list as the rows show it.
    QList<Theme> m_shown;
    LazyRowList *m_list = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPointer<QMessageBox> m_deleteAlert;
};

} // namespace tilvane
