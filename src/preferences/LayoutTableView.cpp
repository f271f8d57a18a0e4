/*
 * Adapts a table view to a single column of cell widgets in which some rows cannot be selected.
 * The column width is matched to the viewport whenever the geometry is updated, cursor moves that
 * land on an unselectable row are carried on to a selectable one, and a drag is built from the
 * selected rows with a picture made from their widgets.
 */
#include "preferences/LayoutTableView.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace tilvane {

LayoutTableView::LayoutTableView(QWidget *parent) : QTableView(parent) {}

void LayoutTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // The column follows the width left by the scroll bar (the header, which
    // would stretch it, is hidden).
    const int width = viewport()->width();
    // The comparison with the current width matters: changing the column can lead to another
    // geometry update, and equal widths end that cycle.
    if (model() && model()->columnCount(rootIndex()) > 0 && width > 0 && columnWidth(0) != width)
        setColumnWidth(0, width);
}

QModelIndex LayoutTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex start = currentIndex();
    // One column: Home and End go to the first and the last row, as in a list.
    const bool toEnd = cursorAction == MoveHome || cursorAction == MoveEnd;
    const QModelIndex index =
        QTableView::moveCursor(cursorAction, toEnd ? modifiers | Qt::ControlModifier : modifiers);
    if (!model() || !index.isValid() || (model()->flags(index) & Qt::ItemIsSelectable))
        return index;
    // Look further in the direction of the move, then back towards the start.
    const bool upwards = cursorAction == MoveEnd ||
                         (cursorAction != MoveHome && start.isValid() && index.row() < start.row());
    const int rows = model()->rowCount(rootIndex());
    // With headers at rows 0 and 4, Down from 3 lands on 4 and goes on to 5. Up from 1 lands on 0,
    // finds nothing above, and turns back to 1, so the cursor stays.
    for (int step : {upwards ? -1 : 1, upwards ? 1 : -1}) {
        for (int row = index.row() + step; row >= 0 && row < rows; row += step) {
            const QModelIndex candidate = model()->index(row, index.column(), rootIndex());
            if (model()->flags(candidate) & Qt::ItemIsSelectable)
                return candidate;
        }
    }
    return {};
}

void LayoutTableView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    for (const QModelIndex &index : selectedIndexes()) {
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    }
    if (indexes.isEmpty())
        return;
    // The selection comes in no promised order; sorting makes both the data and the picture follow
    // the table.
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;

    // The dragged rows' cells, stacked in row order.
    int width = 0;
    int height = 0;
    QList<QPixmap> pictures;
    for (const QModelIndex &index : std::as_const(indexes)) {
        QWidget *cell = indexWidget(index);
        QPixmap picture = cell ? cell->grab() : QPixmap();
        // A row without a picture is still dragged; it just takes no space in the image.
        if (picture.isNull())
            continue;
        width = std::max(width, qRound(picture.deviceIndependentSize().width()));
        height += qRound(picture.deviceIndependentSize().height());
        pictures.append(picture);
    }

    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (!pictures.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        QPixmap image(QSize(width, height) * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setOpacity(0.8);
        int y = 0;
        for (const QPixmap &picture : std::as_const(pictures)) {
            painter.drawPixmap(0, y, picture);
            y += qRound(picture.deviceIndependentSize().height());
        }
        painter.end();
        drag->setPixmap(image);
        // The picture is held where the cursor grips it, measured from the first dragged row. The
        // clamp is needed when the rows are apart: two rows 64 high give a picture 128 high, but
        // the cursor may be 200 below the first one.
        const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
        const QRect first = visualRect(indexes.first());
        drag->setHotSpot(QPoint(std::clamp(cursor.x() - first.left(), 0, width),
                                std::clamp(cursor.y() - first.top(), 0, height)));
    }
    // The resulting action is ignored and no rows are removed here, because the side that accepts
    // the drop moves them itself.
    drag->exec(supportedActions, Qt::MoveAction);
}

} // namespace tilvane
