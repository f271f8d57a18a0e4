/*
 * Works out the part of a monitor left for windows by cutting its rectangle down in steps: the
 * work area, each client's strut, insets that no strut explains, then per-monitor areas. Struts
 * are tested against the whole monitor, not against what is left of it, so their order does not
 * change the result.
 */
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
    if (count > 1 && workArea && !workArea->isEmpty()) {
        // The work area's insets along the root's edges, less what the
        // clients' struts already account for.
        quint32 left = 0, right = 0, top = 0, bottom = 0;
        for (const Strut &s : struts) {
            // The largest strut counts, not the sum, because all of them are measured from the
            // same root edge.
            left = std::max(left, s.left);
            right = std::max(right, s.right);
            top = std::max(top, s.top);
            bottom = std::max(bottom, s.bottom);
        }
        const QRect &w = *workArea;
        const qint64 insets[4] = {w.left(), qint64(root.width()) - 1 - w.right(), w.top(),
                                  qint64(root.height()) - 1 - w.bottom()};
        const quint32 explained[4] = {left, right, top, bottom};
        Strut panel;
        quint32 *edges[4] = {&panel.left, &panel.right, &panel.top, &panel.bottom};
        // The whole inset is taken, not the excess: a top inset of 60 against a largest strut of
        // 32 gives a panel of 60, not 28.
        for (int i = 0; i < 4; ++i)
            if (insets[i] > 0 && insets[i] > qint64(explained[i]) && insets[i] < qint64(i < 2 ? root.width() : root.height()))
                *edges[i] = quint32(insets[i]);
        panel.leftEnd = panel.rightEnd = quint32(std::max(root.height() - 1, 0));
        panel.topEnd = panel.bottomEnd = quint32(std::max(root.width() - 1, 0));
        reserve(visible, monitor, panel, root);
    }
    // An area not wholly inside this monitor belongs to another and must not cut it.
    for (const QRect &area : monitorWorkAreas)
        if (monitor.contains(area) && !area.isEmpty())
            visible &= area;
    if (!visible.isValid() || visible.isEmpty())
        visible = monitor;
    return visible;
}

} // namespace tilvane
