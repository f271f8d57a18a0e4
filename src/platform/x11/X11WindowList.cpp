/*
 * Builds the window list in two passes over one snapshot of the client stacking: the first settles
 * an owner name per process, the second walks from the topmost window down, filtering, layering
 * and converting bounds.
 */
#include "platform/x11/X11WindowList.h"

#include "platform/OwnWindows.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Screens.h"

#include <QHash>

namespace tilvane {

namespace {
// Layers as the engine knows them from window levels.
constexpr int kDockLayer = 20;
constexpr int kAboveLayer = WindowLevel::Floating;
constexpr int kBelowLayer = -1;
} // namespace

QList<WindowListEntry> X11WindowList::onScreenWindows()
{
    const auto stacking = m_x.clientStacking();
    const auto infos = m_x.clientInfos(stacking);
    const X11Atoms &a = m_x.atoms();
    const QPoint origin = m_screens.axOrigin();

    // One owner name per process, the same for all its windows.
    QHash<qint64, QString> names;
    // The lowest stacked window with a class names its process; pid 0 is skipped, since unrelated
    // windows may share it.
    for (const X11ClientInfo &info : infos)
        if (info.pid && !info.wmClass.isEmpty() && !names.contains(info.pid))
            names.insert(info.pid, info.wmClass);

    QList<WindowListEntry> out;
    for (auto it = infos.rbegin(); it != infos.rend(); ++it) {
        const X11ClientInfo &info = *it;
        if (!info.viewable || info.hidden || info.type == a._NET_WM_WINDOW_TYPE_DESKTOP)
            continue;
        int layer = 0;
        // The type is tested first, so a dock also marked below still gets 20, not -1.
        if (info.type == a._NET_WM_WINDOW_TYPE_DOCK || info.type == a._NET_WM_WINDOW_TYPE_TOOLBAR ||
            info.type == a._NET_WM_WINDOW_TYPE_MENU || info.type == a._NET_WM_WINDOW_TYPE_SPLASH ||
            info.type == a._NET_WM_WINDOW_TYPE_NOTIFICATION)
            layer = kDockLayer;
        else if (info.above)
            layer = kAboveLayer;
        else if (info.below)
            layer = kBelowLayer;
        QString owner = names.value(info.pid);
        // Reached for pid 0, where the window's own class stands in.
        if (owner.isEmpty())
            owner = info.wmClass;
        // Same frame and origin as copyAttribute's position: with origin (1920, 0), a frame at
        // root x 2000 is listed at 80.
        out.append({info.pid, owner, info.title, QRectF(m_x.expectedFrame(info).translated(-origin)), layer,
                    info.window});
    }
    return out;
}

} // namespace tilvane
