#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace tilvane {

// One display. Both rectangles are in AppKit (bottom-left origin) coordinates.
struct ScreenInfo
{
    QString name;
    QRectF frame;
    QRectF visibleFrame; // the frame less the menu bar, dock, panels and struts

    bool operator==(const ScreenInfo &) const = default;
};

// The displays, in system order: the primary display first.
class Screens
{
public:
    Screens() = default;
    virtual ~Screens() = default;
    Screens(const Screens &) = delete;
    Screens &operator=(const Screens &) = delete;

    // Every attached display, primary first; empty when none is known.
    virtual QList<ScreenInfo> screens() = 0;
    // The screen that holds the active window; the first screen unless the
    // backend knows better, and a null frame when there are no screens.
    virtual ScreenInfo mainScreen()
    {
        const auto all = screens();
        return all.isEmpty() ? ScreenInfo{} : all.first();
    }
};

} // namespace tilvane
