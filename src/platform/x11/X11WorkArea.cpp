#include "platform/x11/X11WorkArea.h"

#include <algorithm>

namespace tilvane {

namespace {

// Both ranges include their ends: rows 0 to 1079 do not cross a strut from 1080 to 2159, but would
// cross one starting at 1079. The comparison is in 64 bits because a quint32 can exceed an int.
bool crosses(int from, int to, quint32 start, quint32 end)
{
    return qint64(start) <= to && qint64(end) >= from;
}

// Reserves what `s` takes of `visible`, the part of `monitor` still free.
void reserve(QRect &visible, const QRect &monitor, const X11WorkArea::Strut &s, const QSize &root)
{
    const QRect &m = monitor;
    // Each edge of the strut, as a coordinate of the root window: the first
    // column or row left free (left, top), or the last one taken (right, bottom).
    const qint64 leftEdge = s.left;
    const qint64 rightEdge = qint64(root.width()) - s.right;
    const qint64 topEdge = s.top;
    const qint64 bottomEdge = qint64(root.height()) - s.bottom;
    // With two monitors of 1920 columns side by side, a left strut of 1960 leaves the first alone
    // and moves the second's left from 1920 to 1960.
    if (s.left && leftEdge > m.left() && leftEdge <= m.right() && crosses(m.top(), m.bottom(), s.leftStart, s.leftEnd))
        visible.setLeft(std::max<qint64>(visible.left(), leftEdge));
    // The strut takes column rightEdge and those after it, so the last free one is one less: a
    // root width of 3840 and a strut of 40 give 3799.
    if (s.right && rightEdge > m.left() && rightEdge <= m.right() &&
        crosses(m.top(), m.bottom(), s.rightStart, s.rightEnd))
        visible.setRight(std::min<qint64>(visible.right(), rightEdge - 1));
    if (s.top && topEdge > m.top() && topEdge <= m.bottom() && crosses(m.left(), m.right(), s.topStart, s.topEnd))
        visible.setTop(std::max<qint64>(visible.top(), topEdge));
    if (s.bottom && bottomEdge > m.top() && bottomEdge <= m.bottom() &&
        crosses(m.left(), m.right(), s.bottomStart, s.bottomEnd))
        visible.setBottom(std::min<qint64>(visible.bottom(), bottomEdge - 1));
}

// Reserves the work area's insets along the root's edges that the clients'
// struts do not account for: on the monitors that the window manager's own
// panels in each inset's band cross, or on every monitor along that edge
// when no such window is found there.
void reservePanels(QRect &visible, const QRect &monitor, const X11WorkArea &area)
{
    using Strut = X11WorkArea::Strut;
    const QSize &root = area.root;
    const QRect rootRect(QPoint(0, 0), root);
    const QRect &w = *area.workArea;
    enum Side { Left, Right, Top, Bottom };
    struct Edge
    {
        Side side;
        qint64 inset;
        quint32 Strut::*width;
        quint32 Strut::*start;
        quint32 Strut::*end;
    };
    const Edge edges[4] = {
        {Left, w.left(), &Strut::left, &Strut::leftStart, &Strut::leftEnd},
        {Right, qint64(root.width()) - 1 - w.right(), &Strut::right, &Strut::rightStart, &Strut::rightEnd},
        {Top, w.top(), &Strut::top, &Strut::topStart, &Strut::topEnd},
        {Bottom, qint64(root.height()) - 1 - w.bottom(), &Strut::bottom, &Strut::bottomStart, &Strut::bottomEnd},
    };
    for (const Edge &edge : edges) {
        // Left and right struts run along rows, top and bottom ones along columns.
        const bool vertical = edge.side == Left || edge.side == Right;
        quint32 explained = 0;
        for (const Strut &s : area.struts)
            explained = std::max(explained, s.*edge.width);
        const int span = vertical ? root.width() : root.height();
        if (edge.inset <= 0 || edge.inset <= qint64(explained) || edge.inset >= span)
            continue;
        const int inset = int(edge.inset);
        // The rows or columns the inset takes, along the root's edge.
        QRect band = rootRect;
        switch (edge.side) {
        case Left:
            band.setWidth(inset);
            break;
        case Right:
            band.setLeft(root.width() - inset);
            break;
        case Top:
            band.setHeight(inset);
            break;
        case Bottom:
            band.setTop(root.height() - inset);
            break;
        }
        auto strutOver = [&](int from, int to) {
            Strut s;
            s.*edge.width = quint32(inset);
            s.*edge.start = quint32(std::max(from, 0));
            s.*edge.end = quint32(std::max(to, 0));
            return s;
        };
        bool found = false;
        for (const X11WorkArea::TopLevel &window : area.topLevels) {
            if (!window.mapped || window.client || window.own)
                continue;
            const QRect shown = window.frame & rootRect;
            if (shown.isEmpty() || !band.contains(shown))
                continue;
            found = true;
            reserve(visible, monitor,
                    vertical ? strutOver(shown.top(), shown.bottom()) : strutOver(shown.left(), shown.right()),
                    root);
        }
        if (!found)
            reserve(visible, monitor,
                    vertical ? strutOver(0, root.height() - 1) : strutOver(0, root.width() - 1), root);
    }
}

} // namespace

std::optional<X11WorkArea::Strut> X11WorkArea::strutFrom(const std::vector<quint32> &p,
                                                         const std::vector<quint32> &s, const QSize &root)
{
    // The partial form wins when both are present; its values are in the order of Strut's fields.
    if (p.size() == 12)
        return Strut{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]};
    if (s.size() == 4) {
        // Clamped at 0, since -1 from an empty root would wrap to a huge quint32.
        const quint32 maxX = quint32(std::max(root.width() - 1, 0));
        const quint32 maxY = quint32(std::max(root.height() - 1, 0));
        return Strut{s[0], s[1], s[2], s[3], 0, maxY, 0, maxY, 0, maxX, 0, maxX};
    }
    return std::nullopt;
}

QRect X11WorkArea::visibleFrame(const QRect &monitor, qsizetype count) const
{
    QRect visible = monitor;
    if (count == 1 && workArea && workArea->intersects(visible))
        visible &= *workArea;
    for (const Strut &s : struts)
        reserve(visible, monitor, s, root);
    if (count > 1 && workArea && !workArea->isEmpty())
        reservePanels(visible, monitor, *this);
    for (const QRect &area : monitorWorkAreas)
        if (monitor.contains(area) && !area.isEmpty())
            visible &= area;
    if (!visible.isValid() || visible.isEmpty())
        visible = monitor;
    return visible;
}

} // namespace tilvane
