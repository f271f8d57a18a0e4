#pragma once

#include "appearance/RowChanges.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <vector>

namespace tilvane {

// A scrolling column of rows that makes a row's widget only while the row
// is in view or near it (none while the list is hidden), so that a long
// list costs what shows, not what it holds. The owner says how many rows there are and how tall each is, makes
// a row's widget on request, and reports its changes row by row; rows that
// did not change keep their widgets.
class LazyRowList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Makes the widget of a row (the list takes it).
    using RowFactory = std::function<QWidget *(int index)>;
    // The height of a row, in pixels.
    using RowHeight = std::function<int(int index)>;
    // Brings a built row's widget up to date in place; returns false when
    // the widget has to be made anew instead.
    using RowUpdater = std::function<bool(QWidget *widget, int index)>;

    explicit LazyRowList(QWidget *parent = nullptr);
    ~LazyRowList() override;

    void setRowFactory(RowFactory factory) { m_factory = std::move(factory); }
    void setRowHeight(RowHeight height) { m_rowHeight = std::move(height); }
    void setRowUpdater(RowUpdater updater) { m_updater = std::move(updater); }
    // Space around the rows and between two of them.
    void setRowMargins(const QMargins &margins);
    void setSpacing(int spacing);

    // The list holds `count` rows, all made anew as they come into view.
    void reset(int count);
    // Applies one change of the rows: the removed and inserted stretch, and
    // the rows outside it that changed (updated in place or made anew).
    void apply(const RowChanges &changes);

    int count() const { return int(m_widgets.size()); }
    // The widget of a row, or null while the row is not built.
    QWidget *rowWidget(int index) const;
    // The built rows' widgets, top to bottom.
    QList<QWidget *> builtRows() const;
    // Where a row starts and how tall it is, in the list's content.
    int rowTop(int index) const;
    int rowHeightAt(int index) const;
    // The height of all rows with their margins and spacing.
    int contentHeight() const;
    // Scrolls so that the row is in view.
    void scrollToRow(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;

private:
    void removeRows(int first, int count);
    void insertRows(int first, int count);
    void measure();
    void updateScrollBar();
    // Builds the rows near the view, drops the others and places them all.
    void layoutRows();
    void dropWidget(QPointer<QWidget> &widget);

    RowFactory m_factory;
    RowHeight m_rowHeight;
    RowUpdater m_updater;
    QMargins m_margins;
    int m_spacing = 0;
    std::vector<QPointer<QWidget>> m_widgets;
    std::vector<int> m_heights;
    std::vector<int> m_tops;
};

} // namespace tilvane
