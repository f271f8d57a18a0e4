#include "platform/x11/X11KeyTap.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QTimer>

#include <xkbcommon/xkbcommon.h>

namespace tilvane {

namespace {

constexpr int kAllKeys = 128; // macOS virtual key codes are below 128
constexpr int kGrabRetryMs = 25;
constexpr int kGrabRetries = 80;

bool coversEveryKey(const QSet<int> &keyCodes)
{
    if (keyCodes.size() < kAllKeys)
        return false;
    for (int code = 0; code < kAllKeys; ++code)
        if (!keyCodes.contains(code))
            return false;
    return true;
}

bool isModifierKeysym(xkb_keysym_t sym)
{
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
           (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Last_Group_Lock) || sym == XKB_KEY_Mode_switch ||
           sym == XKB_KEY_Num_Lock;
}

} // namespace

X11KeyTap::X11KeyTap(X11Connection &connection, X11HotKeys &hotKeys) : m_x(connection), m_hotKeys(hotKeys)
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kGrabRetryMs);
    connect(m_retry, &QTimer::timeout, this, &X11KeyTap::tryGrabKeyboard);
    m_listener = m_x.addListener([this](const xcb_generic_event_t *event) { handleEvent(event); });
    // Keys move when the layout changes; the grabs follow the positions, which do not.
}

X11KeyTap::~X11KeyTap()
{
    m_x.removeListener(m_listener);
    release();
}

KeyTap::CreateResult X11KeyTap::create(Callback callback)
{
    m_callback = std::move(callback);
    m_created = true;
    qCDebug(lcX11) << "key tap created";
    apply();
    return CreateResult::Created;
}

void X11KeyTap::setEnabled(bool enabled)
{
    m_enabled = enabled;
    apply();
}

void X11KeyTap::destroy()
{
    m_created = false;
    m_enabled = false;
    m_callback = nullptr;
    apply();
}

void X11KeyTap::setInterest(const QSet<int> &keyCodes)
{
    m_interest = keyCodes;
    apply();
}

void X11KeyTap::apply()
{
    Mode wanted = Mode::None;
    QSet<int> keys;
    if (m_created && m_enabled && !m_interest.isEmpty()) {
        if (coversEveryKey(m_interest)) {
            wanted = Mode::Keyboard;
        } else {
            wanted = Mode::Keys;
            for (int code : m_interest)
                if (const int x = X11KeyMap::xKeyCode(code))
                    keys.insert(x);
        }
    }
    if (wanted == m_mode && (wanted != Mode::Keys || keys == m_grabbedKeys))
        return;
    const bool hadGrabs = m_keyboardGrabbed || !m_grabbedKeys.isEmpty();
    release();
    m_mode = wanted;
    if (wanted == Mode::Keyboard) {
        m_retries = 0;
        tryGrabKeyboard();
    } else if (wanted == Mode::Keys) {
        grabKeys(keys);
    } else if (hadGrabs) {
        qCDebug(lcX11) << "key tap released the keys";
    }
}

void X11KeyTap::release()
{
    xcb_connection_t *c = m_x.xcb();
    m_retry->stop();
    if (m_keyboardGrabbed)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    m_keyboardGrabbed = false;
    for (int key : std::as_const(m_grabbedKeys)) {
        xcb_ungrab_key(c, xcb_keycode_t(key), m_x.root(), XCB_MOD_MASK_ANY);
        // That released this client's hot keys on the key too.
        m_hotKeys.regrab(key);
    }
    // A key held while its grab goes would stay frozen.
    if (!m_grabbedKeys.isEmpty())
        xcb_allow_events(c, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    m_grabbedKeys.clear();
    m_mode = Mode::None;
    m_x.flush();
}

void X11KeyTap::tryGrabKeyboard()
{
    if (m_mode != Mode::Keyboard || m_keyboardGrabbed)
        return;
    xcb_connection_t *c = m_x.xcb();
    XcbPtr<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, m_x.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
        m_keyboardGrabbed = true;
        qCDebug(lcX11) << "key tap grabbed the keyboard";
        return;
    }
    // Another client (an open menu, a screen locker) holds the keyboard for a moment.
    if (++m_retries <= kGrabRetries) {
        m_retry->start();
        return;
    }
    qCWarning(lcX11) << "cannot grab the keyboard; status" << (reply ? int(reply->status) : -1);
}

void X11KeyTap::grabKeys(const QSet<int> &xKeyCodes)
{
    xcb_connection_t *c = m_x.xcb();
    for (int key : xKeyCodes) {
        XcbError error(xcb_request_check(
            c, xcb_grab_key_checked(c, 0, m_x.root(), XCB_MOD_MASK_ANY, xcb_keycode_t(key), XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_SYNC)));
        if (error) {
            // Another client holds some combination of this key (a window
            // manager binding): take every other combination one by one.
            const quint16 locks[] = {0, X11KeyMap::LockMask, m_x.numLockMask(),
                                     quint16(m_x.numLockMask() | X11KeyMap::LockMask)};
            std::vector<xcb_void_cookie_t> cookies;
            for (quint16 mods = 0; mods <= X11KeyMap::ShortcutMask; ++mods) {
                if (mods & ~X11KeyMap::ShortcutMask)
                    continue;
                for (quint16 lock : locks)
                    cookies.push_back(xcb_grab_key_checked(c, 0, m_x.root(), mods | lock, xcb_keycode_t(key),
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
            }
            int refused = 0;
            for (xcb_void_cookie_t cookie : cookies)
                if (XcbError(xcb_request_check(c, cookie)))
                    ++refused;
            qCDebug(lcX11) << "key" << key << ":" << refused << "combinations are held by another client";
        }
        m_grabbedKeys.insert(key);
    }
    m_x.flush();
    qCDebug(lcX11) << "key tap grabbed" << m_grabbedKeys.size() << "keys";
}

TapEvent X11KeyTap::makeEvent(int xKeyCode, quint16 state) const
{
    TapEvent event;
    event.type = TapEvent::KeyDown;
    event.keyCode = X11KeyMap::virtualKey(xKeyCode);
    event.modifierFlags = X11KeyMap::modifierFlags(state) | X11KeyMap::keyFlags(event.keyCode);
    if (xkb_keymap *keymap = m_x.keymap()) {
        xkb_state *st = xkb_state_new(keymap);
        if (st) {
            xkb_state_update_mask(st, state & 0xff, 0, 0, 0, 0, (state >> 13) & 0x3);
            char buffer[64];
            const int n = xkb_state_key_get_utf8(st, xkb_keycode_t(xKeyCode), buffer, sizeof buffer);
            if (n > 0)
                event.characters = QString::fromUtf8(buffer, std::min<int>(n, sizeof buffer - 1));
            xkb_state_unref(st);
        }
    }
    event.hasCharacters = !event.characters.isEmpty();
    return event;
}

void X11KeyTap::handleEvent(const void *raw)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_RELEASE) {
        m_down.remove(reinterpret_cast<const xcb_key_release_event_t *>(event)->detail);
        return;
    }
    if (type != XCB_KEY_PRESS)
        return;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const int code = key->detail;
    const bool repeat = m_down.contains(code);
    m_down.insert(code);
    xcb_connection_t *c = m_x.xcb();
    // Every press that reaches us through a grab of ours froze the keyboard
    // (the hot keys' grabs and the mode's own keys are synchronous); each is
    // answered once it is handled, so the keys behind it follow in order.
    // Letting go of a keyboard that is not frozen changes nothing.
    const auto answer = [&](bool replay) {
        xcb_allow_events(c, replay ? XCB_ALLOW_REPLAY_KEYBOARD : XCB_ALLOW_ASYNC_KEYBOARD, key->time);
        if (replay)
            m_down.remove(code);
        m_x.flush();
    };

    if (m_hotKeys.handleKeyPress(code, key->state, repeat)) {
        // The mode the hot key started has taken its keys by now: the keys
        // typed after it go to the mode.
        answer(false);
        return;
    }
    const bool takenOneByOne = m_mode == Mode::Keys && m_grabbedKeys.contains(code);
    if (m_mode == Mode::None || !m_callback) {
        answer(takenOneByOne);
        return;
    }

    bool pass = true;
    bool modifier = false;
    if (xkb_keymap *keymap = m_x.keymap()) {
        const xkb_keysym_t *syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, xkb_keycode_t(code), 0, 0, &syms) > 0)
            modifier = isModifierKeysym(syms[0]);
    }
    const TapEvent tapEvent = makeEvent(code, key->state);
    if (!modifier && !X11KeyMap::isModifierKey(tapEvent.keyCode)) {
        Callback callback = m_callback;
        pass = callback(tapEvent);
    }
    // The callback may have changed the grabs: only a key still taken one by
    // one can be handed on to the focused window.
    answer(pass && m_mode == Mode::Keys && m_grabbedKeys.contains(code));
}

} // namespace tilvane
