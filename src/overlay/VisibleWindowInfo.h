#pragma once

#include <QRectF>
#include <QString>

namespace tilvane {

// A window the focus switcher labels: its frame (AppKit coordinates), the
// owning application's name and the window's title (possibly empty).
struct VisibleWindowInfo
{
    QRectF bounds;
    QString appName;
    QString windowTitle;

    bool operator==(const VisibleWindowInfo &) const = default;
};

} // namespace tilvane
