#pragma once

#include <QAbstractTableModel>

class QTableView;

namespace tilvane {

class LayoutsPreferencesViewController;

// The model behind one table of the Layouts pane: it asks the pane for
// every answer (rows, what may be selected, dragged and dropped), so that the
// pane's lists stay the only data. The rows show nothing by themselves: each
// has a cell widget that the pane fills.
class LayoutsTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        // The layout id of a layout row; none for a section header.
        LayoutIDRole = Qt::UserRole + 1,
        // The layout's name, or a section header's title.
        TitleRole,
        // Whether the row is a group row (a section header).
        IsGroupRowRole,
    };

    // The model of `table`, answered by `controller`; both outlive it.
    LayoutsTableModel(LayoutsPreferencesViewController *controller, const QTableView *table,
                      QObject *parent = nullptr);

    // Takes up the pane's current rows: rows are added or removed at the end
    // to match the new count, and every row is announced as changed.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // A drop between rows lands above `row`; one on a row lands above that
    // row; one below the last row lands at the end.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    bool isSelectedTable() const;

    LayoutsPreferencesViewController *m_controller;
    const QTableView *m_table;
    int m_rowCount = 0;
};

} // namespace tilvane
