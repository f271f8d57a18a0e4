#pragma once

#include "appearance/SettingRow.h"
#include "appearance/ThemeNameAlert.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QShortcut;
class QVBoxLayout;

namespace tilvane {

// The frame shared by the three appearance panes: a 420-point column of
// titled sections with controls bound to settings, a live preview beside
// it, and a bar with "Manage Themes…", "Reset to Defaults", "Save Current
// Theme" (Ctrl+S) and "Close" (Escape). Every control stores its setting
// the moment it changes; a pane supplies its sections, preview, theme
// record and store, and its save, apply and reset steps.
class AppearancePaneFrame : public QWidget
{
    Q_OBJECT

public:
    // The message of the "Save Theme" alert.
    static QString saveThemeAlertMessage();

    // The text of the "Save Theme" alert's name field.
    QString themeNameToSave() const { return m_themeNameToSave; }
    void setThemeNameToSave(const QString &name) { m_themeNameToSave = name; }

    // "Manage Themes…": opens the pane's themes sheet (window-modal).
    void showThemesList();
    // "Save Current Theme": opens the "Save Theme" alert.
    void showSaveAlert();
    // "Reset to Defaults": opens the confirmation dialog.
    void showResetConfirm();

    // Saves the current settings as a new theme named themeNameToSave()
    // (or "Untitled"), then clears the name.
    virtual void saveCurrentTheme() = 0;
    // Clears the name field of the "Save Theme" alert.
    void cancelSaveTheme() { m_themeNameToSave.clear(); }
    // Writes the default of every themed setting, in the pane's order.
    virtual void resetToDefaults() = 0;

    // Shows every stored setting again and redraws the preview.
    void reloadSettings();

    // The dialogs while they are open.
    QDialog *themesListSheet() const { return m_themesListSheet; }
    ThemeNameAlert *saveAlert() const { return m_saveAlert; }
    QMessageBox *resetConfirm() const { return m_resetConfirm; }

    QWidget *buttonBar() const { return m_buttonBar; }
    QPushButton *manageThemesButton() const { return m_manageThemesButton; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *closeButton() const { return m_closeButton; }

    // The controls of the settings column (and preview), in order.
    const QList<SettingRow *> &rows() const { return m_rows; }
    // The control bound to `key` (the first, if several are).
    template <typename Row> Row *row(const QString &key) const
    {
        for (SettingRow *r : m_rows)
            if (r->key() == key)
                if (auto *typed = qobject_cast<Row *>(r))
                    return typed;
        return nullptr;
    }
    // The section boxes, in order.
    const QList<QGroupBox *> &sections() const { return m_sections; }
    QWidget *settingsColumn() const { return m_settingsColumn; }
    QWidget *previewColumn() const { return m_previewColumn; }

signals:
    // A setting of the pane was stored (by a control, an applied theme or a
    // reset); the preview redraws on it.
    void settingsChanged();

protected:
    explicit AppearancePaneFrame(int previewMinimumWidth, QWidget *parent = nullptr);

    // Adds a titled section to the settings column and returns its stack.
    QVBoxLayout *addSection(const QString &title, int spacing = 12);
    // Adds a control to a section (or any layout) and binds it to the
    // pane's reload and change signals.
    template <typename Row> Row *addRow(QVBoxLayout *layout, Row *row, Qt::Alignment alignment = {})
    {
        registerRow(row);
        addToLayout(layout, row, alignment);
        return row;
    }
    // Binds a control that the pane places itself (the preview's switches).
    void registerRow(SettingRow *row);
    // Ends the settings column with its spacer.
    void finishSettingsColumn();
    // The stack of the preview column.
    QVBoxLayout *previewLayout() const { return m_previewLayout; }

    // The reset dialog's texts.
    virtual QString resetTitle() const = 0;
    virtual QString resetMessage() const = 0;
    // A new themes sheet with a store of its own and this pane's apply step.
    virtual QDialog *makeThemesListSheet() = 0;
    // The themes sheet closed: the pane brings its own store up to date.
    virtual void themesListClosed() {}
    // The name of a theme being saved: the typed name, or "Untitled".
    QString nameForNewTheme() const;

    void showEvent(QShowEvent *event) override;

private:
    static void addToLayout(QVBoxLayout *layout, QWidget *widget, Qt::Alignment alignment);

    QString m_themeNameToSave;
    QList<SettingRow *> m_rows;
    QList<QGroupBox *> m_sections;
    QWidget *m_settingsColumn = nullptr;
    QVBoxLayout *m_settingsLayout = nullptr;
    QWidget *m_previewColumn = nullptr;
    QVBoxLayout *m_previewLayout = nullptr;
    QWidget *m_buttonBar = nullptr;
    QPushButton *m_manageThemesButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QShortcut *m_saveShortcut = nullptr;
    QShortcut *m_closeShortcut = nullptr;
    QPointer<QDialog> m_themesListSheet;
    QPointer<ThemeNameAlert> m_saveAlert;
    QPointer<QMessageBox> m_resetConfirm;
};

} // namespace tilvane
