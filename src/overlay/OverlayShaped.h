#pragma once

#include <QRegion>

namespace tilvane {

// An overlay view that can tell which of its pixels it paints. Where the
// desktop does not blend translucent windows, its window is made opaque and
// shaped to them, so that what lies around the painted shape stays visible.
class OverlayShaped
{
public:
    virtual ~OverlayShaped() = default;
    // In the view's own coordinates, for its current size and content.
    virtual QRegion paintedRegion() const = 0;
};

} // namespace tilvane
