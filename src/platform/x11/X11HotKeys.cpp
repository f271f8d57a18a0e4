/*
 * Holds global shortcuts as passive key grabs on the root window and matches key presses against
 * them. registerHotKey() translates the key and modifiers with X11KeyMap, rejects duplicates,
 * grabs every lock variant and only then stores the registration under a new ref. X11KeyTap hands
 * presses to handleKeyPress(), which looks them up in that same map and calls the installed
 * handler. Removing the handler leaves the grabs in place, and matching presses are still claimed.
 */
#include "platform/x11/X11HotKeys.h"

#include "platform/Log.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyMap.h"

#include <xkbcommon/xkbcommon.h>

#include <optional>

namespace tilvane {

X11HotKeys::~X11HotKeys()
{
    for (const auto &[ref, r] : m_registrations)
        ungrab(r.xKeyCode, r.xModifiers);
    m_x.flush();
}

int X11HotKeys::installHandler(Handler handler, Ref &handlerRef)
{
    if (!handler)
        return ParamErrStatus;
    m_handler = std::move(handler);
    handlerRef = 1;
    return 0;
}

int X11HotKeys::removeHandler(Ref handlerRef)
{
    if (handlerRef != 1 || !m_handler)
        return ParamErrStatus;
    m_handler = nullptr;
    return 0;
}

// A passive grab matches the exact modifier state, so a shortcut needs one grab per lock state.
// With Num Lock on 0x10 the variants are 0, 0x02, 0x10 and 0x12; without a Num Lock modifier, 0
// and 0x02 are enough.
QList<quint16> X11HotKeys::lockVariants() const
{
    QList<quint16> variants{0, X11KeyMap::LockMask};
    if (const quint16 numLock = m_x.numLockMask(); numLock && numLock != X11KeyMap::LockMask)
        variants << numLock << quint16(numLock | X11KeyMap::LockMask);
    return variants;
}

int X11HotKeys::grab(int xKeyCode, quint16 xModifiers)
{
    xcb_connection_t *c = m_x.xcb();
    const QList<quint16> variants = lockVariants();
    std::vector<xcb_void_cookie_t> cookies;
    // All requests are sent before the first is checked, so the variants share the wait for the
    // server.
    for (quint16 lock : variants)
        cookies.push_back(xcb_grab_key_checked(c, 0, m_x.root(), xModifiers | lock, xcb_keycode_t(xKeyCode),
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
    int status = 0;
    for (xcb_void_cookie_t cookie : cookies) {
        XcbError error(xcb_request_check(c, cookie));
        if (error && status == 0)
            status = error->error_code == XCB_ACCESS ? HotKeyExistsStatus : HotKeyInvalidStatus;
    }
    if (status != 0) {
        // Never keep half a combination: a grab that works only with Num Lock off is no shortcut.
        for (quint16 lock : variants)
            xcb_ungrab_key(c, xcb_keycode_t(xKeyCode), m_x.root(), xModifiers | lock);
        m_x.flush();
    }
    return status;
}

void X11HotKeys::ungrab(int xKeyCode, quint16 xModifiers)
{
    for (quint16 lock : lockVariants())
        xcb_ungrab_key(m_x.xcb(), xcb_keycode_t(xKeyCode), m_x.root(), xModifiers | lock);
}

// Builds text such as Super+Shift+a from 0x41 and the A key on a US layout. The name comes from
// the unshifted symbol of the first layout; without one, the key code is shown, as in key 38.
QString X11HotKeys::describe(int xKeyCode, quint16 xModifiers) const
{
    QStringList parts;
    if (xModifiers & X11KeyMap::Mod4Mask)
        parts << QStringLiteral("Super");
    if (xModifiers & X11KeyMap::ControlMask)
        parts << QStringLiteral("Ctrl");
    if (xModifiers & X11KeyMap::Mod1Mask)
        parts << QStringLiteral("Alt");
    if (xModifiers & X11KeyMap::ShiftMask)
        parts << QStringLiteral("Shift");
    QString key = QStringLiteral("key %1").arg(xKeyCode);
    if (xkb_keymap *keymap = m_x.keymap()) {
        const xkb_keysym_t *syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, xkb_keycode_t(xKeyCode), 0, 0, &syms) > 0) {
            char name[64];
            if (xkb_keysym_get_name(syms[0], name, sizeof name) > 0)
                key = QString::fromLatin1(name);
        }
    }
    parts << key;
    return parts.join(QLatin1Char('+'));
}

int X11HotKeys::registerHotKey(quint32 keyCode, quint32 modifiers, EventHotKeyID id, Ref &ref)
{
    ref = 0;
    const int xKeyCode = X11KeyMap::xKeyCode(int(keyCode));
    if (xKeyCode == 0)
        return ParamErrStatus;
    const quint16 xModifiers = X11KeyMap::xModifiers(modifiers);
    // The server lets one client grab the same combination twice without an error, so duplicates
    // among our own hot keys have to be found here.
    for (const auto &[r, registration] : m_registrations)
        if (registration.xKeyCode == xKeyCode && registration.xModifiers == xModifiers)
            return HotKeyExistsStatus;
    const int status = grab(xKeyCode, xModifiers);
    if (status == HotKeyExistsStatus) {
        printLine(QStringLiteral("The shortcut %1 is already taken by another application; it stays unassigned.")
                      .arg(describe(xKeyCode, xModifiers)));
        return status;
    }
    if (status != 0) {
        printLine(QStringLiteral("The X server refused the shortcut %1.").arg(describe(xKeyCode, xModifiers)));
        return status;
    }
    ref = m_nextRef++;
    m_registrations[ref] = {xKeyCode, xModifiers, id};
    return 0;
}

int X11HotKeys::unregisterHotKey(Ref ref)
{
    auto it = m_registrations.find(ref);
    if (it == m_registrations.end())
        return HotKeyInvalidStatus;
    ungrab(it->second.xKeyCode, it->second.xModifiers);
    m_registrations.erase(it);
    m_x.flush();
    return 0;
}

bool X11HotKeys::handleKeyPress(int xKeyCode, quint16 state, bool repeat)
{
    // Lock bits are dropped to match the stored modifiers: 0x54, Super and Ctrl with Num Lock on
    // 0x10, becomes 0x44.
    const quint16 modifiers = state & X11KeyMap::ShortcutMask;
    std::optional<EventHotKeyID> pressed;
    for (const auto &[ref, r] : m_registrations)
        if (r.xKeyCode == xKeyCode && r.xModifiers == modifiers)
            pressed = r.id;
    if (!pressed)
        return false;
    // The handler may change the registrations; it runs after the lookup.
    if (!repeat && m_handler) {
        // The copy keeps the callable alive if the handler is removed or replaced while it runs.
        Handler handler = m_handler;
        handler(*pressed);
    }
    // A repeat counts as handled too, so X11KeyTap does not pass it to its own callback.
    return true;
}

bool X11HotKeys::usesKey(int xKeyCode) const
{
    for (const auto &[ref, r] : m_registrations)
        if (r.xKeyCode == xKeyCode)
            return true;
    return false;
}

// The registrations themselves never left the map, so they are the source for the new grabs, and
// their refs stay valid.
void X11HotKeys::regrab(int xKeyCode)
{
    for (const auto &[ref, r] : m_registrations) {
        if (r.xKeyCode != xKeyCode)
            continue;
        for (quint16 lock : lockVariants())
            xcb_grab_key(m_x.xcb(), 0, m_x.root(), r.xModifiers | lock, xcb_keycode_t(xKeyCode),
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
    }
    m_x.flush();
}

} // namespace tilvane
