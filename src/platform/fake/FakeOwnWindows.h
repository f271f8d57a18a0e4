/*
 * Logs overlay preparation while showing and hiding the real QWindow. It keeps its own records
 * instead of using FakeDesktop, so tests read them from this object.
 */
#pragma once

#include "platform/OwnWindows.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWindow>

namespace tilvane {

// Records which windows were prepared as overlays, and at which level.
class FakeOwnWindows final : public OwnWindows
{
public:
    void prepareOverlay(QWindow *window, int level, bool acceptsFocus) override
    {
        // Preparing the same window twice adds two entries.
        prepared.append({window, level, acceptsFocus});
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
        // Turns null when the window is deleted, so old records never dangle.
        QPointer<QWindow> window;
        int level;
        bool acceptsFocus;
    };
    QList<Prepared> prepared;
    // Counts hideOverlay() calls, including those for a window already hidden.
    int hidden = 0;
    bool blends = true;
};

} // namespace tilvane
