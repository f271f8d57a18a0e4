#include "appearance/ThemesListView.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/ThemesListRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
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

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("themeList"));
    m_rowsLayout = new QVBoxLayout(list);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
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
    layout->addWidget(scroll, 1);
    layout->addWidget(AppearanceStyle::divider(this));
    layout->addLayout(footer);

    connect(m_closeButton, &QPushButton::clicked, this, &ThemesListView::dismissThemeList);
    connect(m_store, &ThemeStoreBase::themesChanged, this, &ThemesListView::rebuildRows);
    rebuildRows();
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
    for (const Theme &t : m_store->themes())
        if (ThemesListRow *row = m_rows.value(t.id))
            if (!list.contains(row))
                list.append(row);
    return list;
}

void ThemesListView::rebuildRows()
{
    // Rows are kept by id, so that a rename while typing keeps its field.
    QHash<QUuid, ThemesListRow *> kept;
    while (m_rowsLayout->count() > 1)
        delete m_rowsLayout->takeAt(0);
    for (const Theme &t : m_store->themes()) {
        if (kept.contains(t.id))
            continue; // ids are unique; a duplicate shows once
        ThemesListRow *row = m_rows.take(t.id);
        if (row) {
            row->setTheme(t);
        } else {
            row = new ThemesListRow(t);
            connect(row, &ThemesListRow::applyRequested, this, &ThemesListView::applyTheme);
            connect(row, &ThemesListRow::deleteRequested, this, &ThemesListView::requestDelete);
            connect(row, &ThemesListRow::renameRequested, this, &ThemesListView::commitRename);
        }
        kept.insert(t.id, row);
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
    }
    // A row's own signal may be what changed the list: let it finish first.
    for (ThemesListRow *gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
}

void ThemesListView::applyTheme(const Theme &theme)
{
    if (m_onSelect)
        m_onSelect(theme);
    dismissThemeList();
}

void ThemesListView::requestDelete(const Theme &theme)
{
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
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    alert->setAttribute(Qt::WA_DeleteOnClose);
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
        if (themes[i].id == theme.id) {
            themes.removeAt(i);
            m_store->setThemes(themes);
            m_store->save();
            break;
        }
    }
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
