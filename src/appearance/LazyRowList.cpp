/*
 * Keeps three arrays in step, one entry per row: the widget or null, the height and the top. A
 * change of the rows, margins or spacing ends in measure, which works out the tops and the scroll
 * range, and then layoutRows, which builds, drops and places widgets from those tops. Scrolling,
 * resizing and showing leave the tops alone and only lay out again. Heights come from the owner's
 * callback, which has to be set before reset, or the rows get height 0.
 */
#include "appearance/LazyRowList.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace tilvane {

LazyRowList::LazyRowList(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

LazyRowList::~LazyRowList() = default;

void LazyRowList::setRowMargins(const QMargins &margins)
{
    m_margins = margins;
    measure();
    layoutRows();
}

void LazyRowList::setSpacing(int spacing)
{
    m_spacing = spacing;
    measure();
    layoutRows();
}

void LazyRowList::reset(int count)
{
    for (QPointer<QWidget> &widget : m_widgets)
        dropWidget(widget);
    // A negative count is taken as an empty list.
    m_widgets.assign(size_t(std::max(count, 0)), nullptr);
    m_heights.assign(m_widgets.size(), 0);
    for (int i = 0; i < count; ++i)
        m_heights[size_t(i)] = m_rowHeight ? m_rowHeight(i) : 0;
    measure();
    layoutRows();
}

// The indexes in `changed` count rows as they stand after the removal and the insertion, because
// they are looked up only once both are done.
void LazyRowList::apply(const RowChanges &changes)
{
    if (changes.isEmpty())
        return;
    removeRows(changes.first, changes.removed);
    insertRows(changes.first, changes.inserted);
    for (int index : changes.changed) {
        if (index < 0 || index >= count())
            continue;
        m_heights[size_t(index)] = m_rowHeight ? m_rowHeight(index) : 0;
        QPointer<QWidget> &widget = m_widgets[size_t(index)];
        // Without an updater, or when it returns false, the widget is dropped.
        if (widget && !(m_updater && m_updater(widget, index)))
            dropWidget(widget); // made anew below, if still in view
    }
    measure();
    layoutRows();
}

// The stretch must lie inside the list. m_tops still has its old length afterwards, so measure has
// to run before a top is read.
void LazyRowList::removeRows(int first, int count)
{
    if (count <= 0)
        return;
    const auto begin = m_widgets.begin() + first;
    for (auto it = begin; it != begin + count; ++it)
        dropWidget(*it);
    m_widgets.erase(begin, begin + count);
    m_heights.erase(m_heights.begin() + first, m_heights.begin() + first + count);
}

void LazyRowList::insertRows(int first, int count)
{
    if (count <= 0)
        return;
    m_widgets.insert(m_widgets.begin() + first, size_t(count), nullptr);
    m_heights.insert(m_heights.begin() + first, size_t(count), 0);
    for (int i = first; i < first + count; ++i)
        m_heights[size_t(i)] = m_rowHeight ? m_rowHeight(i) : 0;
}

QWidget *LazyRowList::rowWidget(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_widgets[size_t(index)];
}

QList<QWidget *> LazyRowList::builtRows() const
{
    QList<QWidget *> rows;
    for (const QPointer<QWidget> &widget : m_widgets)
        if (widget)
            rows.append(widget);
    return rows;
}

int LazyRowList::rowTop(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    return m_tops[size_t(index)];
}

int LazyRowList::rowHeightAt(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    return m_heights[size_t(index)];
}

int LazyRowList::contentHeight() const
{
    if (m_widgets.empty())
        return m_margins.top() + m_margins.bottom();
    return m_tops.back() + m_heights.back() + m_margins.bottom();
}

// A row already fully in view does not move the list. With a view 300 high, a bottom margin of 8
// and the bar at 0, a row from 400 to 440 scrolls to 440 + 8 - 300 = 148.
void LazyRowList::scrollToRow(int index)
{
    if (index < 0 || index >= count())
        return;
    const int top = rowTop(index);
    const int bottom = top + rowHeightAt(index);
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top - m_margins.top());
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom + m_margins.bottom() - viewport()->height());
}

// With a top margin of 8, spacing 4 and heights 20 and 30, the tops are 8 and 32. The spacing
// added after the last row is not part of contentHeight.
void LazyRowList::measure()
{
    m_tops.resize(m_heights.size());
    int y = m_margins.top();
    for (size_t i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = y;
        y += m_heights[i] + m_spacing;
    }
    // Comes after the loop, since a smaller range can move the scroll value, which runs layoutRows
    // through scrollContentsBy, and that reads the tops.
    updateScrollBar();
}

void LazyRowList::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setSingleStep(20);
    bar->setRange(0, std::max(0, contentHeight() - page));
}

void LazyRowList::layoutRows()
{
    // Nothing is in view of a hidden list: its rows are built when it shows.
    if (!isVisible())
        return;
    const int offset = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    // One view's height above and below stays built, so that scrolling by a
    // page shows rows that are already there.
    const int from = offset - viewHeight;
    const int to = offset + 2 * viewHeight;
    const int width = std::max(0, viewport()->width() - m_margins.left() - m_margins.right());
    for (int i = 0; i < count(); ++i) {
        QPointer<QWidget> &widget = m_widgets[size_t(i)];
        const int top = m_tops[size_t(i)];
        const int height = m_heights[size_t(i)];
        // With the bar at 500 and a view 300 high, the kept stretch is 200 to 1100: a row ending
        // exactly at 200 is dropped, one ending at 201 stays.
        if (top >= to || top + height <= from) {
            dropWidget(widget);
            continue;
        }
        if (!widget && m_factory) {
            widget = m_factory(i);
            // The viewport becomes the owner. Changing the parent also hides a widget, hence the
            // show() once it is placed.
            if (widget)
                widget->setParent(viewport());
        }
        if (!widget)
            continue;
        widget->setGeometry(m_margins.left(), top - offset, width, height);
        widget->show();
    }
}

void LazyRowList::dropWidget(QPointer<QWidget> &widget)
{
    if (!widget)
        return;
    // The widget may be what asked for the change (a row's own button): it
    // goes once control is back in the event loop.
    widget->hide();
    widget->deleteLater();
    // Cleared at once, so that layoutRows can build a replacement while the old widget still waits
    // for its deletion.
    widget = nullptr;
}

void LazyRowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    layoutRows();
}

// The distances are not needed, as layoutRows places rows from the bar's current value.
void LazyRowList::scrollContentsBy(int, int)
{
    layoutRows();
}

void LazyRowList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollBar();
    layoutRows();
}

} // namespace tilvane
