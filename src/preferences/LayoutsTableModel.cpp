/*
 * Answers a table view's questions by forwarding them to the pane, with the table passed along so
 * that one class serves both lists. The only list state kept here is the row count, which changes
 * in reload() alone, between the begin and end calls that inform the view. The pane therefore has
 * to call reload() after its lists change; until then the view works with the old count while
 * titles and ids come from the current lists. Drags leave through mimeData() and return through
 * dropMimeData(), and the pane does the actual reordering.
 */
#include "preferences/LayoutsTableModel.h"

#include "preferences/LayoutRowPasteboard.h"
#include "preferences/LayoutsPreferencesViewController.h"

#include <QTableView>
#include <algorithm>

namespace tilvane {

LayoutsTableModel::LayoutsTableModel(LayoutsPreferencesViewController *controller,
                                     const QTableView *table, QObject *parent)
    : QAbstractTableModel(parent), m_controller(controller), m_table(table)
{}

bool LayoutsTableModel::isSelectedTable() const
{
    return m_table == m_controller->selectedTable();
}

void LayoutsTableModel::reload()
{
    const int count = m_controller->numberOfRows(m_table);
    // The difference is taken at the end, whichever rows really changed: going from 5 rows to 3
    // removes rows 3 and 4, and going back inserts them again. Selection and persistent indexes
    // thus stay with row numbers, not with layouts.
    if (count > m_rowCount) {
        beginInsertRows({}, m_rowCount, count - 1);
        m_rowCount = count;
        endInsertRows();
    } else if (count < m_rowCount) {
        beginRemoveRows({}, count, m_rowCount - 1);
        m_rowCount = count;
        endRemoveRows();
    }
    // Rows that kept their number may now hold another layout, so all are announced; an empty
    // table has no index(0, 0) to name.
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, 0));
}

int LayoutsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int LayoutsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant LayoutsTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case LayoutIDRole:
        if (const std::optional<QString> id = m_controller->layoutIDOfRow(m_table, row))
            return *id;
        return {};
    case TitleRole:
    case Qt::AccessibleTextRole:
        return m_controller->titleOfRow(m_table, row);
    case IsGroupRowRole:
        return m_controller->isGroupRow(m_table, row);
    case Qt::SizeHintRole:
        return QSize(-1, m_controller->heightOfRow(m_table, row));
    default:
        return {};
    }
}

QVariant LayoutsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("Name");
    return {};
}

Qt::ItemFlags LayoutsTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the table's root, where drops between rows or below the last
    // one land.
    if (!index.isValid())
        return isSelectedTable() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.row() < m_rowCount && m_controller->shouldSelectRow(m_table, index.row()))
        flags |= Qt::ItemIsSelectable;
    if (isSelectedTable())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList LayoutsTableModel::mimeTypes() const
{
    if (!isSelectedTable())
        return {};
    return {LayoutRowPasteboard::mimeType};
}

QMimeData *LayoutsTableModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Indexes can come in any order, so the rows, each kept once, are put in top to bottom order
    // for the pane.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return nullptr;
    return m_controller->pasteboardWriter(m_table, rows);
}

bool LayoutsTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                        const QModelIndex &) const
{
    return m_controller->validateDrop(m_table, data);
}

bool LayoutsTableModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                     const QModelIndex &parent)
{
    int above = row;
    // Row -1 means the drop was not between rows. With 4 rows, a drop on row 2 gives 2, and one in
    // the empty space below gives 4, one past the last row.
    if (above < 0)
        above = parent.isValid() ? parent.row() : m_rowCount;
    return m_controller->acceptDrop(m_table, data, above);
}

Qt::DropActions LayoutsTableModel::supportedDropActions() const
{
    return isSelectedTable() ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions LayoutsTableModel::supportedDragActions() const
{
    return isSelectedTable() ? Qt::MoveAction : Qt::IgnoreAction;
}

} // namespace tilvane
