#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace tilvane {

// One entry of the on-screen window list.
struct WindowListEntry
{
    qint64 pid = 0;
    QString ownerName;
    QString title;
    QRectF bounds; // top-left (Accessibility) coordinates
    int layer = 0; // 0 for normal windows; docks, panels and keep-above windows are non-zero
    quint64 number = 0;
};

// The on-screen window list, front to back.
class WindowList
{
public:
    WindowList() = default;
    virtual ~WindowList() = default;
    WindowList(const WindowList &) = delete;
    WindowList &operator=(const WindowList &) = delete;

    // On-screen windows, front to back, desktop elements excluded. An empty
    // list when nothing can be read.
    virtual QList<WindowListEntry> onScreenWindows() = 0;
};

} // namespace tilvane
