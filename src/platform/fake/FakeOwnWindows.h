#pragma once

#include "platform/DevicePixels.h"
#include "platform/OwnWindows.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWindow>

namespace tilvane {

// Records which windows were prepared as overlays, and at which level, and
// where they were put.
class FakeOwnWindows final : public OwnWindows
{
public:
    void prepareOverlay(QWindow *window, int level, bool acceptsFocus) override
    {
        prepared.append({window, level, acceptsFocus});
    }
    void setGeometry(QWindow *window, const QRect &pixels) override
    {
        window->setGeometry(DevicePixels::toDeviceIndependent(pixels));
        placed.removeIf([window](const Placed &p) { return !p.window || p.window == window; });
        placed.append({window, pixels});
    }
    // The pixels setGeometry() last put a window on; without that, its Qt
    // geometry in pixels.
    QRect pixelGeometry(const QWindow *window) const
    {
        for (const Placed &p : placed)
            if (p.window == window)
                return p.pixels;
        return window ? DevicePixels::toPixels(window->geometry(), window->screen()) : QRect();
    }
    void showOverlay(QWindow *window) override { window->show(); }
    void hideOverlay(QWindow *window) override
    {
        ++hidden;
        window->hide();
    }
    bool blendsTranslucentWindows() const override { return blends; }
    struct Prepared
    {
        QPointer<QWindow> window;
        int level;
        bool acceptsFocus;
    };
    struct Placed
    {
        QPointer<QWindow> window;
        QRect pixels;
    };
    QList<Prepared> prepared;
    QList<Placed> placed;
    int hidden = 0;
    bool blends = true;
};

} // namespace tilvane
