/*
 * Shows the saved themes as a list and turns what happens in its rows into calls on a theme store
 * the dialog creates for itself. Row signals lead to the apply, delete and rename methods; the
 * last two change the store and leave the rows alone. When the store emits themesChanged,
 * showChanges() takes a new snapshot into m_shown and hands the list the difference. The list's
 * callbacks look rows up in that snapshot by index, so it has to be current before the list is
 * told of a change.
 */
#include "appearance/ThemesListView.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/LazyRowList.h"
#include "appearance/RowChanges.h"
#include "appearance/ThemesListRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tilvane {

ThemesListView::ThemesListView(OnSelect onSelect, QWidget *parent)
    : QDialog(parent), m_onSelect(std::move(onSelect))
{
    setWindowTitle(QStringLiteral("Themes"));
    setMinimumSize(920, 640);
    resize(920, 720);
    m_store = new ThemeStore(this);

    auto *title = new QLabel(QStringLiteral("Themes"), this);
    title->setFont(AppearanceStyle::title2());
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 10);
    header->addWidget(title);
    header->addStretch(1);

    m_list = new LazyRowList(this);
    m_list->setObjectName(QStringLiteral("themeList"));
    // A row is as tall as its content, and at least as its thumbnail asks.
    const ThemesListRow sample(Theme{});
    // Measured once on a throwaway row; the lambda below copies the number because the sample is
    // gone when the constructor returns.
    const int contentHeight = sample.sizeHint().height();
    m_list->setRowHeight([this, contentHeight](int index) {
        return qMax(contentHeight, ThemesListRow::minimumHeightFor(m_shown[index]));
    });
    m_list->setRowFactory([this](int index) { return makeRow(m_shown[index]); });
    m_list->setRowUpdater([this](QWidget *widget, int index) {
        static_cast<ThemesListRow *>(widget)->setTheme(m_shown[index]);
        return true;
    });

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    // A push button in a QDialog is auto-default, so Enter typed in a row's name field could
    // otherwise press Close.
    m_closeButton->setAutoDefault(false);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch(1);
    footer->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(AppearanceStyle::divider(this));
    layout->addWidget(m_list, 1);
    layout->addWidget(AppearanceStyle::divider(this));
    layout->addLayout(footer);

    connect(m_closeButton, &QPushButton::clicked, this, &ThemesListView::dismissThemeList);
    // The first fill is a reset with the snapshot already in place; differences are worked out
    // from the next change on.
    m_shown = m_store->themes();
    m_list->reset(int(m_shown.size()));
    connect(m_store, &ThemeStoreBase::themesChanged, this, &ThemesListView::showChanges);
}

ThemesListView::~ThemesListView() = default;

QString ThemesListView::deleteAlertMessage(const Theme &theme)
{
    return QStringLiteral("Are you sure you want to delete the theme “") + theme.name +
           QStringLiteral("”? This action cannot be undone.");
}

QList<ThemesListRow *> ThemesListView::rows() const
{
    QList<ThemesListRow *> list;
    for (QWidget *widget : m_list->builtRows())
        list.append(static_cast<ThemesListRow *>(widget));
    return list;
}

ThemesListRow *ThemesListView::makeRow(const Theme &theme)
{
    auto *row = new ThemesListRow(theme);
    connect(row, &ThemesListRow::applyRequested, this, &ThemesListView::applyTheme);
    connect(row, &ThemesListRow::deleteRequested, this, &ThemesListView::requestDelete);
    connect(row, &ThemesListRow::renameRequested, this, &ThemesListView::commitRename);
    return row;
}

void ThemesListView::showChanges()
{
    // The old snapshot is needed for the comparison, and m_shown must be replaced before apply(),
    // since the list may ask for rows by their new index. With A, B, C and B deleted, index 1 has
    // to give C.
    const QList<Theme> before = m_shown;
    m_shown = m_store->themes();
    m_list->apply(RowChanges::between(before, m_shown));
}

// The callback may be empty. The sheet closes through reject(), so its dialog result is Rejected
// even after a theme was applied.
void ThemesListView::applyTheme(const Theme &theme)
{
    if (m_onSelect)
        m_onSelect(theme);
    dismissThemeList();
}

void ThemesListView::requestDelete(const Theme &theme)
{
    // One confirmation at a time: a second request must not swap the pending theme under an open
    // alert. The QPointer turns null when the alert is destroyed, which allows the next request.
    if (m_deleteAlert)
        return;
    m_themePendingDeletion = theme;
    auto *alert = new QMessageBox(this);
    alert->setWindowTitle(QStringLiteral("Delete Theme"));
    alert->setIcon(QMessageBox::Warning);
    alert->setText(QStringLiteral("Delete Theme"));
    alert->setInformativeText(deleteAlertMessage(theme));
    QPushButton *remove = alert->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel answers both Enter and Escape, so deleting takes a deliberate choice of the other
    // button.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the alert in another way than by Delete ends in cancelDelete(), so the pending theme
    // is cleared on both branches.
    connect(alert, &QMessageBox::finished, this, [this, alert, remove] {
        if (alert->clickedButton() == remove && m_themePendingDeletion)
            deleteTheme(*m_themePendingDeletion);
        else
            cancelDelete();
    });
    m_deleteAlert = alert;
    alert->open();
}

void ThemesListView::deleteTheme(const Theme &theme)
{
    QList<Theme> themes = m_store->themes();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        // Matched by id, so a theme renamed while the alert was open is still found. An unknown id
        // leaves the store unchanged and unsaved.
        if (themes[i].id == theme.id) {
            themes.removeAt(i);
            m_store->setThemes(themes);
            m_store->save();
            break;
        }
    }
    // This stays last: the alert passes a reference to the value inside this optional, and
    // resetting it earlier would leave theme dangling.
    m_themePendingDeletion.reset();
}

void ThemesListView::cancelDelete()
{
    m_themePendingDeletion.reset();
}

void ThemesListView::commitRename(const Theme &theme, const QString &newName)
{
    m_store->renameTheme(theme, newName);
}

void ThemesListView::dismissThemeList()
{
    reject();
}

} // namespace tilvane
