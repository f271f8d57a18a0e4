#pragma once

#include "appearance/LazyRowList.h"
#include "appearance/RowChanges.h"
#include "appearance/ThemeCardListBase.h"
#include "appearance/ThemeCardRow.h"

#include <QPushButton>
#include <functional>
#include <optional>

namespace tilvane {

// A themes sheet of cards for one family: `Store` is the family's store
// (the sheet builds its own, loaded when the sheet opens), `Thumbnail` the
// widget that draws a record. Apply hands the row's record to the
// presenter and closes; Rename goes through an alert; Delete removes the
// theme at once and saves. Cards are made as they come into view, and a
// change of the library makes again only the cards whose theme changed.
template <typename Record, typename Store, typename Thumbnail>
class ThemeCardSheet : public ThemeCardListBase
{
public:
    using OnApply = std::function<void(const Record &)>;

    Store &store() { return *m_store; }
    // The theme whose rename alert is open, if one is.
    const std::optional<Record> &renamingTheme() const { return m_renamingTheme; }

    void applyTheme(const Record &theme)
    {
        if (m_onApply)
            m_onApply(theme);
        dismissThemeList();
    }

    void beginRename(const Record &theme)
    {
        m_renamingTheme = theme;
        setNewName(theme.name);
        openRenameAlert();
    }

    void commitRename() override
    {
        if (m_renamingTheme)
            m_store->renameTheme(*m_renamingTheme, newName());
        cancelRename();
    }

    void cancelRename() override
    {
        m_renamingTheme.reset();
        setNewName(QString());
    }

    // Removes every theme with the same id and saves at once.
    void deleteTheme(const Record &theme)
    {
        m_store->removeTheme(theme.id);
        m_store->save();
    }

protected:
    ThemeCardSheet(OnApply onApply, const QString &header, const QString &emptySymbol,
                   const QString &emptyHint, QWidget *parent)
        : ThemeCardListBase(header, emptySymbol, emptyHint, parent), m_onApply(std::move(onApply))
    {
        m_store = new Store(this);
        m_shown = m_store->themes();
        // Every card is as tall as any other: measured once on a sample.
        const ThemeCardRow sample(new Thumbnail(Record{}), QString(), 0);
        const int cardHeight = sample.sizeHint().height();
        list()->setRowHeight([cardHeight](int) { return cardHeight; });
        list()->setRowFactory([this](int index) { return makeCard(m_shown[index]); });
        list()->reset(int(m_shown.size()));
        showCount(m_shown.size());
        QObject::connect(m_store, &ThemeStoreBase::themesChanged, this, [this] { showChanges(); });
    }

private:
    // Only the cards whose theme changed are made again.
    void showChanges()
    {
        const QList<Record> before = m_shown;
        m_shown = m_store->themes();
        list()->apply(RowChanges::between(before, m_shown));
        showCount(m_shown.size());
    }

    ThemeCardRow *makeCard(const Record &theme)
    {
        auto *row = new ThemeCardRow(new Thumbnail(theme), theme.name, theme.createdAt);
        QObject::connect(row->applyButton(), &QPushButton::clicked, this,
                         [this, theme] { applyTheme(theme); });
        QObject::connect(row->renameButton(), &QPushButton::clicked, this,
                         [this, theme] { beginRename(theme); });
        QObject::connect(row->deleteButton(), &QPushButton::clicked, this,
                         [this, theme] { deleteTheme(theme); });
        return row;
    }

    OnApply m_onApply;
    Store *m_store = nullptr;
    // The list as the cards show it.
    QList<Record> m_shown;
    std::optional<Record> m_renamingTheme;
};

} // namespace tilvane
