#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>
#include <utility>

namespace tilvane {

// A table of the Layouts pane: one column as wide as the table, whose rows
// are shown by cell widgets. Only the rows in view and a view's height above
// and below it have a widget, so that a long list costs what shows, not what
// it holds; a row gets its widget when it comes near the view and loses it
// when it goes far from it (unless the focus is in it). The keyboard moves as
// in a list and steps over rows that cannot be selected (section headers); a
// drag shows pictures of the dragged rows' cells.
class LayoutTableView final : public QTableView
{
    Q_OBJECT
public:
    // Makes or fills the widget of `row`: `reusable` is the widget the row
    // has now, or null; the result is the widget the row shows from now on
    // (`reusable` itself when it fits; the table takes a new one).
    using RowViewProvider = std::function<QWidget *(int row, QWidget *reusable)>;

    explicit LayoutTableView(QWidget *parent = nullptr);

    void setRowViewProvider(RowViewProvider provider) { m_provider = std::move(provider); }
    // Asks again for the widget of every row near the view, so that each
    // shows what its row holds now, and drops the widgets of rows gone far.
    void reloadRowViews();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // Builds the rows near the view and drops the others; with `refill`,
    // also asks again for the rows that stay built.
    void updateRowViews(bool refill);
    // The first and last row near the view; first > last when there is none.
    std::pair<int, int> rowsNearView() const;
    // Takes `widget` off the row of `index`, putting `replacement` (or
    // nothing) there, and deletes it.
    void dropRowView(const QModelIndex &index, QWidget *widget, QWidget *replacement);

    RowViewProvider m_provider;
    // The rows that have a widget made by the provider.
    QList<QPersistentModelIndex> m_built;
    bool m_updatingRows = false;
    bool m_updatePending = false;
    bool m_refillPending = false;
};

} // namespace tilvane
