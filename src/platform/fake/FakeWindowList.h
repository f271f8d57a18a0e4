/*
 * Builds the window list from the shared fake desktop, walking its stacking order and counting
 * each read there. The desktop is held by reference and must outlive this object.
 */
#pragma once

#include "platform/WindowList.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

// On-screen, unminimized windows of the fake desktop, front to back.
class FakeWindowList final : public WindowList
{
public:
    explicit FakeWindowList(FakeDesktop &desktop) : m_desktop(desktop) {}
    QList<WindowListEntry> onScreenWindows() override
    {
        ++m_desktop.windowListReads;
        QList<WindowListEntry> out;
        for (quint64 id : m_desktop.stacking) {
            // Each stacked id needs an entry in windows.
            const FakeDesktop::Window &w = m_desktop.windows.at(id);
            if (w.minimized || !w.onScreen)
                continue;
            const FakeDesktop::App *app = m_desktop.app(w.pid);
            // A window with listBounds set reports those instead of its frame.
            out.append({w.pid, app ? app->name : QString(), w.title, w.listBounds.value_or(w.frame),
                        w.layer, w.id});
        }
        return out;
    }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
