#pragma once

#include <QRectF>
#include <QtGlobal>

namespace tilvane {

// One window of move/resize mode's snapshot of the on-screen windows.
struct WindowInfo
{
    qint32 pid = 0;
    // The window's frame in Accessibility (top-left, y down) coordinates.
    QRectF bounds;

    bool operator==(const WindowInfo &) const = default;
};

} // namespace tilvane
