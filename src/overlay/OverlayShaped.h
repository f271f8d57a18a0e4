#pragma once

#include <QRegion>

namespace tilvane {

// An overlay view that can tell which of its pixels its window shows where
// the desktop does not blend translucent windows. Its window is made opaque
// there and shaped to them, so that what lies around them stays visible:
// chips and the legend show what they paint; cells and the switcher's frames,
// whose fills would hide the very windows they mark, show their border ring
// (and a cell its badge) and paint nothing else.
class OverlayShaped
{
public:
    virtual ~OverlayShaped() = default;
    // In the view's own coordinates, for its current size and content.
    virtual QRegion paintedRegion() const = 0;
};

} // namespace tilvane
