#include "preferences/LayoutTableView.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace tilvane {

namespace {

// The height a table counts as having before it is on screen.
constexpr int fallbackPageHeight = 1080;

} // namespace

LayoutTableView::LayoutTableView(QWidget *parent) : QTableView(parent) {}

void LayoutTableView::reloadRowViews()
{
    updateRowViews(true);
}

std::pair<int, int> LayoutTableView::rowsNearView() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    int page = viewport()->height();
    // Until the table is on screen its height is not settled: it counts as
    // tall as its screen, the most it can show once it is there.
    if (!isVisible()) {
        const QScreen *screen = this->screen();
        page = std::max(page, screen ? screen->availableGeometry().height() : fallbackPageHeight);
    }
    const QHeaderView *header = verticalHeader();
    const int length = header->length();
    if (rows <= 0 || page <= 0 || length <= 0)
        return {0, -1};
    // The view where the scroll bar puts it once it has caught up with the
    // rows (it is left past the end for a moment when rows go); a view's
    // height above and below stays built, so that scrolling by a page shows
    // rows that are already there. In the rows' own coordinates:
    const int offset = std::clamp(header->offset(), 0, std::max(0, length - page));
    const int top = std::max(0, offset - page);
    const int bottom = std::min(length, offset + 2 * page) - 1;
    const int first = header->logicalIndexAt(top - header->offset());
    const int last = header->logicalIndexAt(bottom - header->offset());
    if (first < 0 || last < 0)
        return {0, -1};
    return {first, last};
}

void LayoutTableView::updateRowViews(bool refill)
{
    // A change asked for while the rows are being built (the table scrolled
    // or laid out by a row being made) is made once this pass is over.
    if (m_updatingRows) {
        m_updatePending = true;
        m_refillPending = m_refillPending || refill;
        return;
    }
    if (!m_provider || !model())
        return;
    m_updatingRows = true;
    m_refillPending = refill;
    do {
        m_updatePending = false;
        const bool refilling = std::exchange(m_refillPending, false);
        const auto [first, last] = rowsNearView();
        const QWidget *focus = QApplication::focusWidget();
        QList<QPersistentModelIndex> kept;
        for (const QPersistentModelIndex &index : std::as_const(m_built)) {
            QWidget *widget = index.isValid() ? indexWidget(index) : nullptr;
            if (!widget)
                continue;
            const int row = index.row();
            // The row being edited keeps its widget wherever it is scrolled.
            const bool holdsFocus = focus && (widget == focus || widget->isAncestorOf(focus));
            if ((row < first || row > last) && !holdsFocus) {
                widget->hide();
                dropRowView(index, widget, nullptr);
                continue;
            }
            if (refilling) {
                QWidget *view = m_provider(row, widget);
                if (view != widget)
                    dropRowView(index, widget, view);
                if (!view)
                    continue;
            }
            kept.append(index);
        }
        m_built = kept;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            if (!index.isValid() || indexWidget(index))
                continue;
            QWidget *view = m_provider(row, nullptr);
            if (!view)
                continue;
            setIndexWidget(index, view);
            m_built.append(QPersistentModelIndex(index));
        }
    } while (m_updatePending);
    m_updatingRows = false;
}

void LayoutTableView::dropRowView(const QModelIndex &index, QWidget *widget, QWidget *replacement)
{
    const QPointer<QWidget> dropped(widget);
    setIndexWidget(index, replacement);
    // Gone once control is back in the event loop: the widget may be what
    // asked for the change.
    if (dropped)
        dropped->deleteLater();
}

void LayoutTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // The column follows the width left by the scroll bar (the header, which
    // would stretch it, is hidden).
    const int width = viewport()->width();
    if (model() && model()->columnCount(rootIndex()) > 0 && width > 0 && columnWidth(0) != width)
        setColumnWidth(0, width);
    updateRowViews(false);
}

void LayoutTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    updateRowViews(false);
}

void LayoutTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    updateRowViews(false);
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
