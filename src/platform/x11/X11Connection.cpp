/*
 * Holds one xcb connection to the X server and a mirror of window state, so that mirrored reads
 * cost a round trip only where something changed. pollEvents() takes events from xcb, applies them
 * to the mirror at once and queues them; dispatchPending() later hands them to the listeners, who
 * may thus find the mirror ahead of their event. Reads of mirrored state poll first and then fetch
 * only what an event has marked or reset. Moves asked of the window manager are tracked beside the
 * mirror until a changed frame or a timeout settles them.
 */
#include "platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
// xkb.h names a member "explicit".
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cerrno>

Q_LOGGING_CATEGORY(lcX11, "tilvane.platform.x11", QtWarningMsg)

namespace tilvane {

namespace {

constexpr quint32 kNumLockKeysym = 0xff7f;
constexpr quint32 kIconicState = 3; // WM_STATE: the window is minimized

// Pairs an atom's name with the X11Atoms member that receives its value, so that internAtoms() can
// fill the struct in one loop.
struct AtomSlot
{
    const char *name;
    xcb_atom_t X11Atoms::*slot;
};

// The argument is both the string sent to the server and the member name, so a member must be
// spelled exactly like its atom. A new atom needs the member and an entry in this table; without
// the entry internAtoms() does not fill it.
#define TILVANE_ATOM(name) AtomSlot{#name, &X11Atoms::name}
const AtomSlot kAtoms[] = {
    TILVANE_ATOM(UTF8_STRING), TILVANE_ATOM(WM_STATE), TILVANE_ATOM(WM_CHANGE_STATE),
    TILVANE_ATOM(WM_PROTOCOLS), TILVANE_ATOM(WM_DELETE_WINDOW), TILVANE_ATOM(_NET_SUPPORTED),
    TILVANE_ATOM(_NET_SUPPORTING_WM_CHECK), TILVANE_ATOM(_NET_CLIENT_LIST),
    TILVANE_ATOM(_NET_CLIENT_LIST_STACKING), TILVANE_ATOM(_NET_ACTIVE_WINDOW), TILVANE_ATOM(_NET_WORKAREA),
    TILVANE_ATOM(_NET_CURRENT_DESKTOP), TILVANE_ATOM(_NET_WM_NAME), TILVANE_ATOM(_NET_WM_PID),
    TILVANE_ATOM(_NET_WM_DESKTOP), TILVANE_ATOM(_NET_WM_STATE), TILVANE_ATOM(_NET_WM_STATE_HIDDEN),
    TILVANE_ATOM(_NET_WM_STATE_ABOVE), TILVANE_ATOM(_NET_WM_STATE_BELOW), TILVANE_ATOM(_NET_WM_STATE_STICKY),
    TILVANE_ATOM(_NET_WM_STATE_SKIP_TASKBAR), TILVANE_ATOM(_NET_WM_STATE_SKIP_PAGER),
    TILVANE_ATOM(_NET_WM_STATE_MAXIMIZED_VERT), TILVANE_ATOM(_NET_WM_STATE_MAXIMIZED_HORZ),
    TILVANE_ATOM(_NET_WM_STATE_FULLSCREEN), TILVANE_ATOM(_NET_WM_STATE_SHADED),
    TILVANE_ATOM(_NET_WM_WINDOW_TYPE), TILVANE_ATOM(_NET_WM_WINDOW_TYPE_NORMAL),
    TILVANE_ATOM(_NET_WM_WINDOW_TYPE_DIALOG), TILVANE_ATOM(_NET_WM_WINDOW_TYPE_DOCK),
    TILVANE_ATOM(_NET_WM_WINDOW_TYPE_DESKTOP), TILVANE_ATOM(_NET_WM_WINDOW_TYPE_TOOLBAR),
    TILVANE_ATOM(_NET_WM_WINDOW_TYPE_MENU), TILVANE_ATOM(_NET_WM_WINDOW_TYPE_UTILITY),
    TILVANE_ATOM(_NET_WM_WINDOW_TYPE_SPLASH), TILVANE_ATOM(_NET_WM_WINDOW_TYPE_NOTIFICATION),
    TILVANE_ATOM(_NET_FRAME_EXTENTS), TILVANE_ATOM(_NET_MOVERESIZE_WINDOW), TILVANE_ATOM(_NET_RESTACK_WINDOW),
    TILVANE_ATOM(_NET_WM_STRUT), TILVANE_ATOM(_NET_WM_STRUT_PARTIAL), TILVANE_ATOM(_NET_WM_USER_TIME),
    TILVANE_ATOM(_GTK_FRAME_EXTENTS),
};
#undef TILVANE_ATOM

// Takes 8-bit data only: a missing property, or one of format 16 or 32, gives an empty string. The
// value has no terminating zero, so its length must go along.
QString stringFromProperty(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8)
        return {};
    const int length = xcb_get_property_value_length(reply);
    const char *data = static_cast<const char *>(xcb_get_property_value(reply));
    return QString::fromUtf8(data, length);
}

// Sends the request without waiting; the caller collects the reply through the cookie, which lets
// many requests share one round trip. The length counts 32-bit units: the default of 1024 reads at
// most 4096 bytes, and a longer text is cut there.
xcb_get_property_cookie_t getProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property,
                                      xcb_atom_t type, quint32 length = 1024)
{
    return xcb_get_property(c, 0, w, property, type, 0, length);
}

// The value length is in bytes, so 16 bytes are 4 numbers. The result is a copy that stays valid
// after the reply is freed. A null reply or another format gives an empty list, the same as a
// property that is not set.
std::vector<quint32> cardinalsOf(const xcb_get_property_reply_t *reply)
{
    std::vector<quint32> out;
    if (!reply || reply->format != 32)
        return out;
    const int n = xcb_get_property_value_length(reply) / 4;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
    out.assign(data, data + n);
    return out;
}

// Frame extents (left, right, top, bottom) from a property, checked against
// the space they border: a client may set any number, and an extent larger
// than that space is no frame at all but a broken or hostile value.
std::array<int, 4> frameExtentsOf(const std::vector<quint32> &v, const QSize &space)
{
    if (v.size() != 4)
        return {0, 0, 0, 0};
    const quint64 width = quint64(std::max(space.width(), 0));
    const quint64 height = quint64(std::max(space.height(), 0));
    // Added in 64 bits, because 4294967295 + 1 would wrap to 0 in 32 bits and pass. Once a pair
    // fits the space, each number also fits an int. In a space 1000 wide, 10 and 10 pass, while
    // 600 and 500 turn all four extents to 0.
    if (quint64(v[0]) + v[1] > width || quint64(v[2]) + v[3] > height)
        return {0, 0, 0, 0};
    return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

// The frame the user sees, computed wide: client origin and size, its
// border, the window manager's frame around it and the shadow inside it.
QRect visibleFrame(const QPoint &origin, const QSize &size, int border, const std::array<int, 4> &frame,
                   const std::array<int, 4> &shadow)
{
    const auto [left, right, top, bottom] = frame;
    const auto [shadowLeft, shadowRight, shadowTop, shadowBottom] = shadow;
    // A client at 105,140 of 800 by 600 with no border and a frame of 5, 5, 30, 5 gives 100,110
    // and 810 by 635. A client at 100,100 of 852 by 652 with a shadow of 26 on each side gives
    // 126,126 and 800 by 600.
    const qint64 x = qint64(origin.x()) - border - left + shadowLeft;
    const qint64 y = qint64(origin.y()) - border - top + shadowTop;
    const qint64 w = qint64(size.width()) + 2 * qint64(border) + left + right - shadowLeft - shadowRight;
    const qint64 h = qint64(size.height()) + 2 * qint64(border) + top + bottom - shadowTop - shadowBottom;
    // Half the int range leaves room for QRect's own sums: its right edge is x + width - 1, which
    // cannot overflow when both stay within these bounds.
    auto bounded = [](qint64 v) { return int(std::clamp<qint64>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return QRect(bounded(x), bounded(y), bounded(std::max<qint64>(w, 0)), bounded(std::max<qint64>(h, 0)));
}

} // namespace

// Returns null with error filled in if the set-up fails. The half-built object is then destroyed,
// so the destructor must cope with a set-up that stopped part of the way.
std::unique_ptr<X11Connection> X11Connection::open(QString &error)
{
    std::unique_ptr<X11Connection> connection(new X11Connection);
    if (!connection->setUp(error))
        return nullptr;
    return connection;
}

bool X11Connection::setUp(QString &error)
{
    int screenNumber = 0;
    // xcb_connect() hands back a connection object even when it fails, so the error state has to
    // be asked for; the destructor releases that object too.
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        error = QStringLiteral("cannot connect to the X server at DISPLAY=\"%1\"")
                    .arg(qEnvironmentVariable("DISPLAY"));
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; it.rem && i < screenNumber; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        error = QStringLiteral("the X server has no screen %1").arg(screenNumber);
        return false;
    }
    m_screen = it.data;
    m_root = m_screen->root;
    internAtoms();

    // The root: client list, active window and work area changes; size
    // changes; its children made, mapped, moved and gone.
    const quint32 rootMask =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootMask);

    if (const xcb_query_extension_reply_t *randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
        randr && randr->present) {
        // The version exchange comes before the extension's other requests, because the server
        // learns from it which protocol this client speaks. Without an answer no RandR events are
        // selected.
        XcbPtr<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 5), nullptr));
        if (version) {
            m_randrEventBase = randr->first_event;
            m_randr15 = version->major_version > 1 || version->minor_version >= 5;
            xcb_randr_select_input(m_connection, m_root,
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
        }
    }
    if (const xcb_query_extension_reply_t *xi = xcb_get_extension_data(m_connection, &xcb_input_id);
        xi && xi->present) {
        XcbPtr<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
            m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
        if (version && version->major_version >= 2) {
            m_xinputOpcode = xi->major_opcode;
            m_xinput2 = true;
        }
    }
    // X-Resource 1.2 names the process behind a client's connection.
    if (const xcb_query_extension_reply_t *res = xcb_get_extension_data(m_connection, &xcb_res_id);
        res && res->present) {
        XcbPtr<xcb_res_query_version_reply_t> version(
            xcb_res_query_version_reply(m_connection, xcb_res_query_version(m_connection, 1, 2), nullptr));
        m_xres = version && (version->server_major > 1 || version->server_minor >= 2);
    }
    // A compositing manager owns _NET_WM_CM_Sn while it runs; XFixes tells
    // when that changes.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    m_compositorSelection = atom(selection.constData());
    XcbPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_compositorSelection), nullptr));
    m_compositing = owner && owner->owner != XCB_WINDOW_NONE;
    if (const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        xfixes && xfixes->present) {
        XcbPtr<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
        if (version) {
            m_xfixesEventBase = xfixes->first_event;
            xcb_xfixes_select_selection_input(m_connection, m_root, m_compositorSelection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    m_rootSize = QSize(m_screen->width_in_pixels, m_screen->height_in_pixels);
    setUpKeyboard();
    // setUpKeyboard() reports nothing itself; a missing keymap is the sign that one of its steps
    // failed.
    if (!m_keymap) {
        error = QStringLiteral("the X server offers no usable XKB keyboard map");
        return false;
    }

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::dispatchPending);
    // Replies read while waiting for a request leave their events queued in
    // xcb, where the socket notifier cannot see them: drain before sleeping.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11Connection::dispatchPending);
    flush();
    // Fill the mirror once the start-up is done, so that not even the first
    // hot key waits for it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The results are dropped: both calls are made for what they leave in the mirror. With
            // this as the context of the queued call, it is discarded if the connection object is
            // deleted first.
            clientInfos(clientStacking());
            rootChildren();
        },
        Qt::QueuedConnection);
    return true;
}

// Each release is guarded, since setUp() may have stopped early. The notifier is deleted by hand
// because QObject would delete it as a child only after this body has closed the descriptor.
X11Connection::~X11Connection()
{
    delete m_notifier; // before the socket it watches closes
    m_notifier = nullptr;
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_xkbContext)
        xkb_context_unref(m_xkbContext);
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Sends all requests before it waits for the first reply, so the table costs about one round trip
// instead of one for each atom. Cookies and table entries are matched by index, so both loops must
// walk kAtoms in the same order. An atom whose reply fails becomes XCB_ATOM_NONE.
void X11Connection::internAtoms()
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const AtomSlot &a : kAtoms)
        cookies.push_back(xcb_intern_atom(m_connection, 0, static_cast<quint16>(strlen(a.name)), a.name));
    for (size_t i = 0; i < cookies.size(); ++i) {
        XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        m_atoms.*(kAtoms[i].slot) = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

// Serves names outside the fixed table. The first call for a name waits for the server, later ones
// answer from the cache; a failed lookup is cached as XCB_ATOM_NONE and not tried again.
xcb_atom_t X11Connection::atom(const char *name)
{
    const QByteArray key(name);
    if (auto it = m_extraAtoms.constFind(key); it != m_extraAtoms.constEnd())
        return *it;
    XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<quint16>(key.size()), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    m_extraAtoms.insert(key, atom);
    return atom;
}

QString X11Connection::atomName(xcb_atom_t atom)
{
    XcbPtr<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// The events are selected before the map is loaded, so a change made in between is still announced
// and leads to another reload.
void X11Connection::setUpKeyboard()
{
    quint8 base = 0;
    if (!xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &base, nullptr))
        return;
    // XKB uses one event code for all its events; handleEvent() compares against this base and
    // reads the kind from the second byte.
    m_xkbEventBase = base;
    m_keyboardDevice = xkb_x11_get_core_keyboard_device_id(m_connection);
    m_xkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!m_xkbContext || m_keyboardDevice < 0)
        return;
    const quint16 events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                           XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const quint16 mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                             XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                             XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                             XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(m_connection, static_cast<xcb_xkb_device_spec_t>(m_keyboardDevice), events, 0, events,
                          mapParts, mapParts, nullptr);
    // A held key repeats as presses alone, so that a repeat can be told from a new press.
    XcbPtr<xcb_xkb_per_client_flags_reply_t>(xcb_xkb_per_client_flags_reply(
        m_connection,
        xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    reloadKeymap();
}

// Builds the new keymap and state completely before it releases the old pair, so a failure leaves
// the last working pair in place. A state belongs to one keymap, which is why both are replaced
// together. The Num Lock mask is looked up through the keymap and so comes last.
void X11Connection::reloadKeymap()
{
    xkb_keymap *keymap =
        xkb_x11_keymap_new_from_device(m_xkbContext, m_connection, m_keyboardDevice, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        qCWarning(lcX11) << "cannot read the keyboard map";
        return;
    }
    xkb_state *state = xkb_x11_state_new_from_device(keymap, m_connection, m_keyboardDevice);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_state = state;
    updateNumLockMask();
}

// Finds the modifier bit that Num Lock sits on, which depends on the server's mapping. The reply
// is a table of 8 rows with keycodes_per_modifier codes each: with 4 per row, codes 16 to 19
// belong to modifier 4, and a Num Lock key there gives 1 << 4 = 16. The mask stays 0 if no key
// carries the symbol, and the highest modifier wins if several do.
void X11Connection::updateNumLockMask()
{
    m_numLockMask = 0;
    XcbPtr<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply || !m_keymap)
        return;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[mod * perModifier + i];
            // Zero fills the unused places of a row.
            if (!code)
                continue;
            const xkb_keysym_t *syms = nullptr;
            const int n = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, 0, &syms);
            for (int s = 0; s < n; ++s)
                if (syms[s] == kNumLockKeysym)
                    m_numLockMask = static_cast<quint16>(1u << mod);
        }
    }
}

// These listeners are called from handleEvent(), once the event leaves the queue. Both kinds of
// listener draw ids from one counter, which lets removeListener() take an id without knowing its
// kind.
int X11Connection::addListener(Listener listener)
{
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

// These listeners are called from pollEvents() as soon as an event is read, possibly in the middle
// of another method's read. They run inside a loop over m_readListeners, so they must not remove
// read listeners. They must not poll either: an event read by a nested call would enter the queue
// ahead of the current one.
int X11Connection::addReadListener(Listener listener)
{
    const int id = m_nextListener++;
    m_readListeners.emplace(id, std::move(listener));
    return id;
}

void X11Connection::removeListener(int id)
{
    m_listeners.erase(id);
    m_readListeners.erase(id);
}

void X11Connection::flush()
{
    xcb_flush(m_connection);
}

void X11Connection::dispatchPending()
{
    // Re-entrant on purpose: a listener that runs a nested event loop (a
    // modal alert) keeps the events flowing; they stay in order because each
    // one is taken off the queue before it is handled.
    if (!m_connection)
        return;
    if (xcb_connection_has_error(m_connection)) {
        // A broken socket stays readable, so the notifier would keep firing; it is switched off,
        // and its enabled state also limits the warning to one.
        if (m_notifier && m_notifier->isEnabled()) {
            m_notifier->setEnabled(false);
            qCWarning(lcX11) << "the connection to the X server was lost";
        }
        return;
    }
    pollEvents();
    // Handling an event may read from the server, which can add events to the end of m_queue; the
    // loop runs until those are handled too.
    while (!m_queue.empty()) {
        XcbPtr<xcb_generic_event_t> event = std::move(m_queue.front());
        m_queue.pop_front();
        handleEvent(event.get());
    }
    xcb_flush(m_connection);
}

// Takes what xcb has received without waiting and without calling the ordinary listeners, so the
// read methods can use it at their start. The mirror is updated here rather than at dispatch, so a
// read sees changes whose events are still queued. The mirror comes first, so that a read listener
// finds it current, and the queue last, because it takes over the event's memory.
void X11Connection::pollEvents()
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return;
    while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
        updateMirror(raw);
        for (const auto &[id, listener] : m_readListeners)
            listener(raw);
        m_queue.emplace_back(raw);
    }
}

void X11Connection::handleEvent(const xcb_generic_event_t *event)
{
    // The top bit marks an event that a client sent with SendEvent; without the mask such an event
    // would match none of the types below.
    const quint8 type = event->response_type & 0x7f;
    if (type == 0) {
        const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
        // Unchecked requests on windows that went away end here; they are expected.
        qCDebug(lcX11) << "X error" << error->error_code << "for request" << error->major_code
                       << "resource" << Qt::hex << error->resource_id;
        return;
    }
    if (type == XCB_CONFIGURE_NOTIFY && !m_movesInFlight.empty() && !m_landedCheckPosted) {
        // Coalesced: one look per turn of the loop, however many events came.
        m_landedCheckPosted = true;
        QMetaObject::invokeMethod(this, &X11Connection::checkMovesLanded, Qt::QueuedConnection);
    }
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        // X timestamps come from the server's own clock and cannot be compared with the
        // currentMSecsSinceEpoch() values used further down.
        m_lastTime = reinterpret_cast<const xcb_key_press_event_t *>(event)->time;
        break;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        m_lastTime = reinterpret_cast<const xcb_button_press_event_t *>(event)->time;
        break;
    case XCB_PROPERTY_NOTIFY:
        m_lastTime = reinterpret_cast<const xcb_property_notify_event_t *>(event)->time;
        break;
    case XCB_MAPPING_NOTIFY:
        updateNumLockMask();
        break;
    case XCB_DESTROY_NOTIFY:
        m_askedFrames.erase(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
        break;
    default:
        break;
    }
    if (m_xkbEventBase && type == m_xkbEventBase) {
        struct XkbAnyEvent
        {
            quint8 response_type, xkbType;
            quint16 sequence;
            xcb_timestamp_t time;
            quint8 deviceID;
        };
        const auto *any = reinterpret_cast<const XkbAnyEvent *>(event);
        if (any->xkbType == XCB_XKB_STATE_NOTIFY) {
            const auto *state = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event);
            // The server reports the resulting masks and groups, so the state is overwritten with
            // them instead of being driven key by key.
            if (m_state)
                xkb_state_update_mask(m_state, state->baseMods, state->latchedMods, state->lockedMods,
                                      static_cast<xkb_layout_index_t>(state->baseGroup),
                                      static_cast<xkb_layout_index_t>(state->latchedGroup),
                                      static_cast<xkb_layout_index_t>(state->lockedGroup));
        } else if (any->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || any->xkbType == XCB_XKB_MAP_NOTIFY) {
            reloadKeymap();
            emit keymapChanged();
        }
        return;
    }
    // Listeners may add or remove listeners while being called.
    std::vector<int> ids;
    ids.reserve(m_listeners.size());
    for (const auto &entry : m_listeners)
        ids.push_back(entry.first);
    for (int id : ids) {
        // Looked up again by id, as an earlier listener may have removed this one. A listener
        // added during the loop first hears the next event.
        auto it = m_listeners.find(id);
        if (it == m_listeners.end())
            continue;
        // A copy, so that a listener that removes itself does not destroy the function it is
        // running in.
        Listener listener = it->second;
        listener(event);
    }
}

// Waits for one reply and returns at most maxLength values. An empty list can mean an unset
// property, an empty one or a failed request; ok is true only where the property exists, which
// clientStacking() needs for its fallback.
std::vector<quint32> X11Connection::cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                              quint32 maxLength, bool *ok)
{
    XcbError error;
    xcb_generic_error_t *rawError = nullptr;
    XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, getProperty(m_connection, window, property, type, maxLength), &rawError));
    error.reset(rawError);
    if (ok)
        *ok = reply && !error && reply->type != XCB_ATOM_NONE;
    return cardinalsOf(reply.get());
}

std::optional<xcb_window_t> X11Connection::windowProperty(xcb_window_t window, xcb_atom_t property)
{
    bool ok = false;
    const auto values = cardinals(window, property, XCB_ATOM_WINDOW, 1, &ok);
    if (!ok || values.empty())
        return std::nullopt;
    return values.front();
}

QString X11Connection::textProperty(xcb_window_t window, xcb_atom_t property)
{
    xcb_generic_error_t *rawError = nullptr;
    XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, getProperty(m_connection, window, property, XCB_GET_PROPERTY_TYPE_ANY), &rawError));
    XcbError error(rawError);
    return stringFromProperty(reply.get());
}

// The event goes to the root, while message.window names the window it is about. The two
// substructure masks are those a window manager selects on the root, so the message reaches it.
// There is no reply: the effect shows only in later events.
void X11Connection::sendRootMessage(xcb_window_t window, xcb_atom_t type, quint32 d0, quint32 d1, quint32 d2,
                                    quint32 d3, quint32 d4)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}

namespace {

// Properties that change all the time and that no read of ours takes.
bool isNoisyProperty(xcb_atom_t atom, const X11Atoms &a)
{
    return atom == a._NET_WM_USER_TIME;
}

// Properties feed most fields of X11ClientInfo; the structure events tell of moves, mapping,
// reparenting and destruction.
constexpr quint32 kClientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr quint32 kFrameEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

} // namespace

// Applies one event to the mirror as it is read, without sending a request. What changed is mostly
// just reset or marked, and the next read that needs it fetches it, so a burst of events on one
// client costs one read. Events on a frame are traced to its client, since a moved frame carries
// the client along on screen.
void X11Connection::updateMirror(const xcb_generic_event_t *event)
{
    Mirror &m = m_mirror;
    // Takes a client or the frame around one; a window that is neither is ignored.
    const auto changed = [&m](xcb_window_t window) {
        auto it = m.clients.find(window);
        if (it == m.clients.end()) {
            const auto frame = m.clientOfFrame.find(window);
            if (frame == m.clientOfFrame.end())
                return;
            it = m.clients.find(frame->second);
            if (it == m.clients.end())
                return;
        }
        it->second.changed = true;
    };
    const quint8 type = event->response_type & 0x7f;
    if (m_xfixesEventBase && type == m_xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        if (e->selection == m_compositorSelection)
            m_compositing = e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && e->owner != XCB_WINDOW_NONE;
        return;
    }
    updateRootChildren(event);
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (e->window == m_root) {
            if (e->atom == m_atoms._NET_CLIENT_LIST) {
                m.clientList.reset();
                m.stacking.reset(); // it stands in for a missing stacking list
            } else if (e->atom == m_atoms._NET_CLIENT_LIST_STACKING) {
                m.stacking.reset();
            } else if (e->atom == m_atoms._NET_ACTIVE_WINDOW) {
                m.activeWindow.reset();
            } else if (e->atom == m_atoms._NET_SUPPORTED) {
                m.supported.reset();
            }
        } else if (!isNoisyProperty(e->atom, m_atoms)) {
            if (auto it = m.clients.find(e->window); it != m.clients.end())
                it->second.changed = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event); e->window == m_root)
            m_rootSize = QSize(e->width, e->height);
        else
            changed(e->window);
        break;
    case XCB_MAP_NOTIFY:
        changed(reinterpret_cast<const xcb_map_notify_event_t *>(event)->window);
        break;
    case XCB_UNMAP_NOTIFY:
        changed(reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window);
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (auto it = m.clients.find(e->window); it != m.clients.end()) {
            // A new frame: found again at the next read.
            m.clientOfFrame.erase(it->second.frame);
            // Zero is what makes refreshClients() hand the client to watchFrames() again.
            it->second.frame = 0;
            it->second.changed = true;
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (e->window != e->event)
            break; // a child's, seen on its parent
        // A destroyed client takes its frame's entry along, while a destroyed frame leaves the
        // client in place to be read again.
        if (m.clients.count(e->window)) {
            dropClient(e->window);
        } else if (const auto frame = m.clientOfFrame.find(e->window); frame != m.clientOfFrame.end()) {
            if (auto it = m.clients.find(frame->second); it != m.clients.end()) {
                it->second.frame = 0;
                it->second.changed = true;
            }
            m.clientOfFrame.erase(frame);
        }
        break;
    }
    default:
        break;
    }
}

// Keeps the root's children, clients or not, current from events alone. Only events reported on
// the root count, because a window that is also watched itself yields the same event a second
// time. Children that an event does not describe well enough are queued for readRootChildren().
void X11Connection::updateRootChildren(const xcb_generic_event_t *event)
{
    if (!m_mirror.rootChildren)
        return; // the first read takes everything as it is then
    auto &children = *m_mirror.rootChildren;
    std::optional<xcb_window_t> touched; // the child the event is about
    // X gives the outer corner but the inner size: a window 100 wide with a border of 2 covers
    // 104.
    auto outer = [](int x, int y, int width, int height, int border) {
        return QRect(x, y, width + 2 * border, height + 2 * border);
    };
    // A child the mirror does not hold: read at the next look.
    auto unknown = [this](xcb_window_t window) { m_mirror.unknownRootChildren.push_back(window); };
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_create_notify_event_t *>(event); e->parent == m_root) {
            touched = e->window;
            children[e->window] = {outer(e->x, e->y, e->width, e->height, e->border_width), false};
        }
        break;
    case XCB_CONFIGURE_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            e->event == m_root && e->window != m_root) {
            touched = e->window;
            if (auto it = children.find(e->window); it != children.end())
                it->second.frame = outer(e->x, e->y, e->width, e->height, e->border_width);
            else
                unknown(e->window);
        }
        break;
    case XCB_GRAVITY_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_gravity_notify_event_t *>(event); e->event == m_root) {
            touched = e->window;
            if (auto it = children.find(e->window); it != children.end())
                it->second.frame.moveTo(e->x, e->y);
            else
                unknown(e->window);
        }
        break;
    case XCB_MAP_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event); e->event == m_root) {
            touched = e->window;
            if (auto it = children.find(e->window); it != children.end())
                it->second.mapped = true;
            else
                unknown(e->window);
        }
        break;
    case XCB_UNMAP_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_unmap_notify_event_t *>(event); e->event == m_root) {
            touched = e->window;
            if (auto it = children.find(e->window); it != children.end())
                it->second.mapped = false;
        }
        break;
    case XCB_REPARENT_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event); e->event == m_root) {
            touched = e->window;
            if (e->parent == m_root)
                unknown(e->window); // its size is not told
            else
                children.erase(e->window);
        }
        break;
    case XCB_DESTROY_NOTIFY:
        if (const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event); e->event == m_root) {
            touched = e->window;
            children.erase(e->window);
        }
        break;
    default:
        break;
    }
    // This program's own windows do not move the count, so they do not look like a change on the
    // desktop. It also rises for events that leave the stored entry as it was, such as a mere
    // restack.
    if (touched && !isOwnWindow(*touched))
        ++m_rootChildrenChanges;
    // A flood of windows the mirror missed: read them all again instead.
    if (m_mirror.unknownRootChildren.size() > 1024) {
        m_mirror.rootChildren.reset();
        m_mirror.unknownRootChildren.clear();
    }
}

// The first call reads the whole tree, later ones only the windows that events named without
// enough detail; if there are none, no request is sent. Taking the list with std::exchange leaves
// it empty for events to come.
std::vector<X11RootChild> X11Connection::rootChildren()
{
    pollEvents();
    if (!m_mirror.rootChildren)
        readRootChildren(std::nullopt);
    else if (!m_mirror.unknownRootChildren.empty())
        readRootChildren(std::exchange(m_mirror.unknownRootChildren, {}));
    std::vector<X11RootChild> out;
    out.reserve(m_mirror.rootChildren->size());
    for (const auto &[window, child] : *m_mirror.rootChildren)
        out.push_back({window, child.frame, child.mapped});
    return out;
}

// Without a list it reads all children of the root, with a list only those windows. The requests
// for all windows go out before the first reply is awaited, so the wait does not grow with a round
// trip for each window.
void X11Connection::readRootChildren(std::optional<std::vector<xcb_window_t>> windows)
{
    xcb_connection_t *c = m_connection;
    const bool all = !windows;
    if (all) {
        // The events that change the children are selected since start-up:
        // each one read after this tree was taken carries the state after it.
        XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
        // Made before the reply is checked, because rootChildren() dereferences it afterwards in
        // either case.
        m_mirror.rootChildren.emplace();
        m_mirror.unknownRootChildren.clear();
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        windows.emplace(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // Windows an event named may have left the root since: ask for their parent too.
    const bool checkParent = !all;
    // Several events may have named the same window. Sorting brings equal ids together, which
    // std::unique() needs, and each window is then asked about once.
    std::sort(windows->begin(), windows->end());
    windows->erase(std::unique(windows->begin(), windows->end()), windows->end());
    struct Cookies
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows->size());
    for (xcb_window_t w : *windows)
        cookies.push_back({xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
                           checkParent ? xcb_query_tree(c, w) : xcb_query_tree_cookie_t{}});
    auto &mirror = *m_mirror.rootChildren;
    for (size_t i = 0; i < windows->size(); ++i) {
        xcb_generic_error_t *e = nullptr;
        XcbPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[i].attributes, &e));
        XcbError attributesError(e);
        e = nullptr;
        XcbPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, cookies[i].geometry, &e));
        XcbError geometryError(e);
        XcbPtr<xcb_query_tree_reply_t> tree;
        if (checkParent) {
            e = nullptr;
            tree.reset(xcb_query_tree_reply(c, cookies[i].tree, &e));
            XcbError treeError(e);
        }
        const xcb_window_t w = (*windows)[i];
        if (!attributes || !geometry || (checkParent && (!tree || tree->parent != m_root))) {
            mirror.erase(w); // gone, or elsewhere now
            continue;
        }
        const int border = geometry->border_width;
        mirror[w] = {QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border),
                     attributes->map_state != XCB_MAP_STATE_UNMAPPED};
    }
}

// Tells the owner from the id: the server gives each connection a block of ids with the same high
// bits. With a mask of 0x1fffff and a base of 0x400000, window 0x40000a is reduced to 0x400000 and
// matches. Qt has a connection of its own, whose base is kept once found; until then its windows
// are not recognised and the answer is false.
bool X11Connection::isOwnWindow(xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const quint32 mask = setup->resource_id_mask;
    if ((window & ~mask) == (setup->resource_id_base & ~mask))
        return true;
    if (!m_qtResourceBase) {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return false;
        m_qtResourceBase = xcb_get_setup(x11->connection())->resource_id_base & ~mask;
    }
    return (window & ~mask) == *m_qtResourceBase;
}

void X11Connection::dropClient(xcb_window_t window)
{
    auto it = m_mirror.clients.find(window);
    if (it == m_mirror.clients.end())
        return;
    // A client without a separate frame has itself as frame, or 0 before the search, and no entry
    // in clientOfFrame.
    if (it->second.frame && it->second.frame != window)
        m_mirror.clientOfFrame.erase(it->second.frame);
    m_mirror.clients.erase(it);
}

// Marks the entry instead of erasing it: the event selection and the known frame stay in use, and
// the next read fetches the rest afresh. A window the mirror does not hold is ignored.
void X11Connection::forgetClient(xcb_window_t window)
{
    if (auto it = m_mirror.clients.find(window); it != m_mirror.clients.end())
        it->second.changed = true;
}

// The window manager publishes this list from bottom to top. Where it is not set, the plain client
// list stands in, whose order does not tell the stacking. A list that exists but is empty is taken
// as it is.
std::vector<xcb_window_t> X11Connection::clientStacking()
{
    pollEvents();
    if (!m_mirror.stacking) {
        bool ok = false;
        auto list = cardinals(m_root, m_atoms._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, 8192, &ok);
        if (!ok)
            list = cardinals(m_root, m_atoms._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 8192, &ok);
        m_mirror.stacking = std::vector<xcb_window_t>(list.begin(), list.end());
    }
    return *m_mirror.stacking;
}

// Answers by binary search, so the cached copy is sorted and not in the window manager's order.
// Rebuilding it after a change also drops the mirrored clients that are no longer listed.
bool X11Connection::isClient(xcb_window_t window)
{
    pollEvents();
    if (!m_mirror.clientList) {
        const auto list = cardinals(m_root, m_atoms._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 8192);
        std::vector<xcb_window_t> sorted(list.begin(), list.end());
        std::sort(sorted.begin(), sorted.end());
        // What left the window manager's care is read afresh if asked for again.
        for (auto it = m_mirror.clients.begin(); it != m_mirror.clients.end();) {
            const xcb_window_t w = it->first;
            // Advanced before dropClient() erases the entry that the iterator stood on.
            ++it;
            if (!std::binary_search(sorted.begin(), sorted.end(), w))
                dropClient(w);
        }
        m_mirror.clientList = std::move(sorted);
    }
    return std::binary_search(m_mirror.clientList->begin(), m_mirror.clientList->end(), window);
}

// Brings the mirror up to date for the given windows. Only those that are new or marked by an
// event are read; if there are none, no request is sent. New windows go into both lists because
// they also need their events selected.
void X11Connection::refreshClients(const std::vector<xcb_window_t> &windows)
{
    std::vector<xcb_window_t> stale;
    std::vector<xcb_window_t> fresh;
    for (xcb_window_t w : windows) {
        auto it = m_mirror.clients.find(w);
        if (it == m_mirror.clients.end()) {
            fresh.push_back(w);
            stale.push_back(w);
        } else if (it->second.changed) {
            stale.push_back(w);
        }
    }
    if (stale.empty())
        return;
    // Events first: a change after this point is told, one before it is read.
    for (xcb_window_t w : fresh)
        xcb_change_window_attributes(m_connection, w, XCB_CW_EVENT_MASK, &kClientEvents);
    // This does not poll, so a change that arrives during the read waits in xcb and marks the
    // entry again at the next pollEvents(). Clearing the mark below therefore does not lose it.
    std::vector<X11ClientInfo> read = readClientInfos(stale);
    for (xcb_window_t w : stale) {
        MirroredClient &entry = m_mirror.clients[w];
        // A window that gave no info keeps an entry without one, so later reads skip it instead of
        // asking again.
        entry.info.reset();
        entry.changed = false;
    }
    std::vector<xcb_window_t> unframed;
    for (X11ClientInfo &info : read) {
        MirroredClient &entry = m_mirror.clients[info.window];
        // An unframed client gets itself as frame, so a zero here means not searched yet and the
        // climb is not repeated at each refresh.
        if (!entry.frame)
            unframed.push_back(info.window);
        entry.info = std::move(info);
    }
    watchFrames(unframed);
}

// Climbs from each client to the child of the root that holds it. For client 10 inside window 20,
// the first level finds 20 as the parent and goes on; the second finds the root as the parent of
// 20, so 20 is the frame. The depth limit ends the climb in a very deep tree, and the window
// reached by then is taken.
void X11Connection::watchFrames(const std::vector<xcb_window_t> &clients)
{
    // One round trip per level of the window tree for all of them at once.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> climbing; // client, window reached
    for (xcb_window_t w : clients)
        climbing.emplace_back(w, w);
    for (int depth = 0; depth < 16 && !climbing.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(climbing.size());
        for (const auto &[client, current] : climbing)
            cookies.push_back(xcb_query_tree(m_connection, current));
        std::vector<std::pair<xcb_window_t, xcb_window_t>> next;
        for (size_t i = 0; i < climbing.size(); ++i) {
            const auto [client, current] = climbing[i];
            XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, cookies[i], nullptr));
            auto entry = m_mirror.clients.find(client);
            if (!tree || entry == m_mirror.clients.end())
                continue; // gone
            if (tree->parent != m_root && tree->parent != XCB_WINDOW_NONE && depth < 15) {
                next.emplace_back(client, tree->parent);
                continue;
            }
            entry->second.frame = current;
            // Only a separate frame is entered and watched. Selecting events on the client itself
            // here would replace its wider mask with kFrameEvents, and its property changes would
            // no longer be told.
            if (current != client) {
                m_mirror.clientOfFrame[current] = client;
                xcb_change_window_attributes(m_connection, current, XCB_CW_EVENT_MASK, &kFrameEvents);
            }
        }
        climbing = std::move(next);
    }
    xcb_flush(m_connection);
}

std::vector<X11ClientInfo> X11Connection::clientInfos(const std::vector<xcb_window_t> &windows)
{
    std::vector<X11ClientInfo> out;
    out.reserve(windows.size());
    for (const X11ClientInfo *info : clientInfoViews(windows))
        out.push_back(*info);
    return out;
}

// Returns pointers into the mirror, valid only until the next call that polls or refreshes it.
// Windows without info are left out, so the result can be shorter than the list and must be
// matched by info.window, not by index.
std::vector<const X11ClientInfo *> X11Connection::clientInfoViews(const std::vector<xcb_window_t> &windows)
{
    pollEvents();
    refreshClients(windows);
    std::vector<const X11ClientInfo *> out;
    out.reserve(windows.size());
    for (xcb_window_t w : windows)
        if (const auto it = m_mirror.clients.find(w); it != m_mirror.clients.end() && it->second.info)
            out.push_back(&*it->second.info);
    return out;
}

// Works in two passes: the first sends the requests for all windows, the second collects the
// replies, so the wait is far shorter than a round trip for each value. It leaves the mirror
// alone; refreshClients() stores the result.
std::vector<X11ClientInfo> X11Connection::readClientInfos(const std::vector<xcb_window_t> &windows)
{
    struct Cookies
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t pid, netName, name, wmClass, state, wmState, type, extents, transient, desktop;
        xcb_get_property_cookie_t gtkExtents, normalHints;
        xcb_res_query_client_ids_cookie_t clientIds;
    };
    xcb_connection_t *c = m_connection;
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows) {
        Cookies k;
        k.attributes = xcb_get_window_attributes(c, w);
        k.geometry = xcb_get_geometry(c, w);
        // The geometry is relative to the parent, which may be a frame, so the place on the root
        // is asked for separately.
        k.origin = xcb_translate_coordinates(c, w, m_root, 0, 0);
        k.pid = getProperty(c, w, m_atoms._NET_WM_PID, XCB_ATOM_CARDINAL, 1);
        k.netName = getProperty(c, w, m_atoms._NET_WM_NAME, m_atoms.UTF8_STRING);
        k.name = getProperty(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        k.wmClass = getProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        k.state = getProperty(c, w, m_atoms._NET_WM_STATE, XCB_ATOM_ATOM, 64);
        k.wmState = getProperty(c, w, m_atoms.WM_STATE, m_atoms.WM_STATE, 2);
        k.type = getProperty(c, w, m_atoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 16);
        k.extents = getProperty(c, w, m_atoms._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
        k.transient = getProperty(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        k.desktop = getProperty(c, w, m_atoms._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
        k.gtkExtents = getProperty(c, w, m_atoms._GTK_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
        k.normalHints = getProperty(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
        // This cookie is filled and collected under the same condition; without X-Resource there
        // is no reply to ask for.
        if (m_xres) {
            xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            k.clientIds = xcb_res_query_client_ids(c, 1, &spec);
        }
        cookies.push_back(k);
    }
    auto property = [c](xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t *e = nullptr;
        XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &e));
        XcbError error(e);
        return reply;
    };
    std::vector<X11ClientInfo> out;
    out.reserve(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        const Cookies &k = cookies[i];
        xcb_generic_error_t *e = nullptr;
        XcbPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, k.attributes, &e));
        XcbError attributesError(e);
        e = nullptr;
        XcbPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, k.geometry, &e));
        XcbError geometryError(e);
        e = nullptr;
        XcbPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, k.origin, &e));
        XcbError originError(e);
        auto pid = property(k.pid);
        auto netName = property(k.netName);
        auto name = property(k.name);
        auto wmClass = property(k.wmClass);
        auto state = property(k.state);
        auto wmState = property(k.wmState);
        auto type = property(k.type);
        auto extents = property(k.extents);
        auto transient = property(k.transient);
        auto desktop = property(k.desktop);
        auto gtkExtents = property(k.gtkExtents);
        auto normalHints = property(k.normalHints);
        qint64 serverPid = 0;
        if (m_xres) {
            e = nullptr;
            XcbPtr<xcb_res_query_client_ids_reply_t> ids(xcb_res_query_client_ids_reply(c, k.clientIds, &e));
            XcbError idsError(e);
            if (ids) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
                     xcb_res_client_id_value_next(&it)) {
                    if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
                        xcb_res_client_id_value_value_length(it.data) < 1)
                        continue;
                    // Only a value that can be a process id is taken; anything else leaves
                    // serverPid at 0 and so unconfirmed.
                    const quint32 value = *xcb_res_client_id_value_value(it.data);
                    if (value > 0 && value <= INT32_MAX)
                        serverPid = value;
                }
            }
        }
        // Checked only now, after all replies for this window were taken: one left uncollected
        // would stay in xcb's memory until the connection closes.
        if (!attributes || !geometry || !origin)
            continue; // the window is gone

        X11ClientInfo info;
        info.window = windows[i];
        const auto claimedPid = cardinalsOf(pid.get());
        // The server's own answer comes first and counts as confirmed. The window's claim is used
        // only where the server lacks X-Resource; where the server has it but names no pid, the
        // claim is passed over. The last resort is a negative number made from the connection,
        // which still groups the windows of one client.
        if (serverPid > 0) {
            info.pid = serverPid;
            info.pidConfirmed = true;
        } else if (!m_xres && !claimedPid.empty() && claimedPid.front() > 0 && claimedPid.front() <= INT32_MAX) {
            info.pid = claimedPid.front(); // all there is to go by
        } else {
            info.pid = connectionIdentity(windows[i]);
        }
        info.title = stringFromProperty(netName.get());
        if (info.title.isEmpty())
            info.title = QString::fromLocal8Bit(stringFromProperty(name.get()).toLatin1());
        if (wmClass && wmClass->format == 8) {
            const QByteArray raw(static_cast<const char *>(xcb_get_property_value(wmClass.get())),
                                 xcb_get_property_value_length(wmClass.get()));
            // WM_CLASS holds two zero-terminated strings, instance and class: xterm and XTerm
            // split into those two and an empty part, and the second is taken. A value with a
            // single part uses that one.
            const QList<QByteArray> parts = raw.split('\0');
            info.wmClass = QString::fromLocal8Bit(parts.size() > 1 ? parts.at(1) : parts.value(0));
        }
        const int border = geometry->border_width;
        info.border = border;
        info.clientSize = QSize(geometry->width, geometry->height);
        info.sizeHints = X11SizeHints::fromProperty(cardinalsOf(normalHints.get()));
        info.extents = frameExtentsOf(cardinalsOf(extents.get()), m_rootSize);
        // The shadow lies within the client window: no wider than it.
        info.gtkExtents = frameExtentsOf(cardinalsOf(gtkExtents.get()), info.clientSize);
        info.frame = visibleFrame(QPoint(origin->dst_x, origin->dst_y), info.clientSize, border, info.extents,
                                  info.gtkExtents);
        info.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // Being maximized in one direction alone already sets maximized.
        for (quint32 a : cardinalsOf(state.get())) {
            if (a == m_atoms._NET_WM_STATE_HIDDEN)
                info.hidden = true;
            else if (a == m_atoms._NET_WM_STATE_ABOVE)
                info.above = true;
            else if (a == m_atoms._NET_WM_STATE_BELOW)
                info.below = true;
            else if (a == m_atoms._NET_WM_STATE_MAXIMIZED_VERT || a == m_atoms._NET_WM_STATE_MAXIMIZED_HORZ)
                info.maximized = true;
            else if (a == m_atoms._NET_WM_STATE_FULLSCREEN)
                info.fullscreen = true;
        }
        // A second source for hidden, so that either property is enough to mark the window as
        // minimized.
        if (const auto v = cardinalsOf(wmState.get()); !v.empty() && v.front() == kIconicState)
            info.hidden = true;
        // The property lists types in order of preference; the first is kept, whether it is a
        // known one or not.
        if (const auto v = cardinalsOf(type.get()); !v.empty())
            info.type = v.front();
        info.transientFor = !cardinalsOf(transient.get()).empty();
        if (const auto v = cardinalsOf(desktop.get()); !v.empty())
            info.desktop = v.front();
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<X11ClientInfo> X11Connection::clientInfo(xcb_window_t window)
{
    auto infos = clientInfos({window});
    if (infos.empty())
        return std::nullopt;
    return infos.front();
}

std::array<quint32, 4> X11Connection::frameExtents(xcb_window_t window)
{
    const auto v = cardinals(window, m_atoms._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
        return {0, 0, 0, 0};
    return {v[0], v[1], v[2], v[3]};
}

// Climbs one round trip per level to the child of the root that holds the window. If a window on
// the way has gone, or the root is not reached in 32 steps, it returns the window it was given and
// not the level reached.
xcb_window_t X11Connection::topLevelAncestor(xcb_window_t window)
{
    xcb_window_t current = window;
    for (int depth = 0; depth < 32; ++depth) {
        XcbPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, current), nullptr));
        if (!tree)
            return window;
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            return current;
        current = tree->parent;
    }
    return window;
}

// Prefers the class of a client window with this pid, the first non-empty one in stacking order.
// Only if none has a class is the kernel's name for the process read, whose trailing newline
// trimmed() removes.
QString X11Connection::processName(qint64 pid)
{
    bool confirmed = false;
    for (const X11ClientInfo *info : clientInfoViews(clientStacking())) {
        if (info->pid != pid)
            continue;
        if (!info->wmClass.isEmpty())
            return info->wmClass;
        confirmed = confirmed || info->pidConfirmed;
    }
    // A pid that a client merely claims may be any process's.
    if (!confirmed)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.read(256)).trimmed();
    return {};
}

// Signal 0 delivers nothing and only checks the target; EPERM means that the process exists but
// may not be signalled. The range check comes first, because kill() takes 0 and negative numbers
// as process groups and connectionIdentity() yields negative ids.
bool X11Connection::processExists(qint64 pid)
{
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

qint64 X11Connection::connectionIdentity(xcb_window_t window) const
{
    // Every client's resource ids share a base above the server's id mask;
    // the base divided by the mask's span numbers the client.
    const quint32 mask = xcb_get_setup(m_connection)->resource_id_mask;
    const quint64 span = quint64(mask) + 1;
    // With a mask of 0x1fffff the span is 0x200000; window 0x2400007 has the base 0x2400000, which
    // gives 18 and so -19. The extra -1 keeps a quotient of 0 from giving 0. The result is below
    // zero and cannot be mistaken for a real pid.
    return -qint64((window & ~mask) / span) - 1;
}

void X11Connection::noteRaised(qint64 pid, xcb_window_t window)
{
    m_raised.insert(pid, {window, QDateTime::currentMSecsSinceEpoch()});
}

void X11Connection::noteActivated(qint64 pid)
{
    m_activated.insert(pid, QDateTime::currentMSecsSinceEpoch());
}

bool X11Connection::recentlyActivated(qint64 pid)
{
    const auto it = m_activated.constFind(pid);
    // Exactly 1500 ms still counts as recent. Later the entry stays in the map but no longer
    // matters.
    return it != m_activated.constEnd() && QDateTime::currentMSecsSinceEpoch() - *it <= 1500;
}

// The list is read once and kept until _NET_SUPPORTED changes on the root. A missing property
// leaves an empty list, so the answer is no for each atom.
bool X11Connection::wmSupports(xcb_atom_t atom)
{
    pollEvents();
    if (!m_mirror.supported) {
        const auto supported = cardinals(m_root, m_atoms._NET_SUPPORTED, XCB_ATOM_ATOM, 4096);
        m_mirror.supported = std::vector<xcb_atom_t>(supported.begin(), supported.end());
    }
    return std::find(m_mirror.supported->begin(), m_mirror.supported->end(), atom) != m_mirror.supported->end();
}

// The mirror holds an optional within an optional: an empty outer one means not read yet, an empty
// inner one means that no window is active. That second answer is kept too, so it is not asked for
// again until the property changes.
std::optional<xcb_window_t> X11Connection::activeWindow()
{
    pollEvents();
    if (!m_mirror.activeWindow) {
        const auto window = windowProperty(m_root, m_atoms._NET_ACTIVE_WINDOW);
        m_mirror.activeWindow = window && *window != XCB_WINDOW_NONE ? window : std::nullopt;
    }
    return *m_mirror.activeWindow;
}

// Notes a move in two places: m_askedFrames holds what is still to be shown, for expectedFrame()
// and framePending(), and m_movesInFlight holds the frame before the move, for checkMovesLanded().
// It must run before the window moves, since it takes the present frame as the earlier one. A part
// passed as nullopt keeps what an earlier call asked. The result is false for an unknown client or
// when the shown frame already matches.
bool X11Connection::noteMoveAsked(xcb_window_t client, std::optional<QPoint> topLeft, std::optional<QSize> size)
{
    const auto info = clientInfo(client);
    if (!info)
        return false;
    const bool change = (topLeft && *topLeft != info->frame.topLeft()) || (size && *size != info->frame.size());
    AskedFrame &asked = m_askedFrames[client];
    if (topLeft)
        asked.topLeft = topLeft;
    if (size)
        asked.size = size;
    asked.until = QDeadlineTimer(kAskedFrameWaitMs);
    // This may erase the entry, so asked must not be used after it.
    pendingAskedFrame(client, info->frame); // what it has already is no change to wait for

    auto it = m_movesInFlight.find(client);
    // An entry already there keeps its frame and takes only the new targets, so before stays the
    // frame from which the run of moves began.
    if (it == m_movesInFlight.end())
        it = m_movesInFlight.emplace(client, MoveInFlight{info->frame, {}, {}}).first;
    if (topLeft)
        it->second.topLeft = topLeft;
    if (size)
        it->second.size = size;
    const MoveInFlight &move = it->second;
    // Already there: the window manager will not move it.
    if ((!move.topLeft || *move.topLeft == move.before.topLeft()) && (!move.size || *move.size == move.before.size()))
        m_movesInFlight.erase(it);
    return change;
}

// Strikes off the parts that the shown frame has reached, and drops the entry once nothing is left
// or the wait is over. Asked for 50,50 and 400 by 300 while 50,50 and 500 by 400 is shown, only
// the size stays. Null means nothing is pending; the pointer is good only while the entry stays in
// m_askedFrames.
X11Connection::AskedFrame *X11Connection::pendingAskedFrame(xcb_window_t client, const QRect &shown)
{
    const auto it = m_askedFrames.find(client);
    if (it == m_askedFrames.end())
        return nullptr;
    AskedFrame &asked = it->second;
    if (asked.topLeft && *asked.topLeft == shown.topLeft())
        asked.topLeft.reset();
    if (asked.size && *asked.size == shown.size())
        asked.size.reset();
    if ((!asked.topLeft && !asked.size) || asked.until.hasExpired()) {
        m_askedFrames.erase(it);
        return nullptr;
    }
    return &asked;
}

// Lays the parts still awaited over the shown frame: 0,0 and 500 by 400 with an awaited size of
// 400 by 300 gives 0,0 and 400 by 300. Once the wait runs out, the shown frame is returned again.
QRect X11Connection::expectedFrame(const X11ClientInfo &info)
{
    if (m_askedFrames.empty())
        return info.frame;
    QRect frame = info.frame;
    if (const AskedFrame *asked = pendingAskedFrame(info.window, info.frame)) {
        if (asked->topLeft)
            frame.moveTopLeft(*asked->topLeft);
        if (asked->size)
            frame.setSize(*asked->size);
    }
    return frame;
}

bool X11Connection::framePending(xcb_window_t client)
{
    // Spares the read of the client where nothing was asked.
    if (!m_askedFrames.count(client))
        return false;
    const auto info = clientInfo(client);
    if (!info) {
        m_askedFrames.erase(client);
        return false;
    }
    return pendingAskedFrame(client, info->frame) != nullptr;
}

// Runs landed at once, inside this call, if nothing is in flight. Otherwise it is kept until
// m_movesInFlight is empty, so a waiter also waits for moves noted after it joined.
void X11Connection::whenMovesLanded(QObject *context, std::function<void()> landed, int timeoutMs)
{
    if (m_movesInFlight.empty()) {
        landed();
        return;
    }
    m_landedWaiters.emplace_back(context, std::move(landed));
    if (!m_landedTimeout) {
        m_landedTimeout = new QTimer(this);
        m_landedTimeout->setSingleShot(true);
        connect(m_landedTimeout, &QTimer::timeout, this, [this] {
            // Giving up forgets the moves as well, so that the next caller does not wait for them
            // again.
            m_movesInFlight.clear();
            movesLanded();
        });
    }
    // The first waiter sets the deadline for all: if it started 300 ms, one that joins after 200
    // ms waits at most about 100 more.
    if (!m_landedTimeout->isActive())
        m_landedTimeout->start(timeoutMs);
}

void X11Connection::checkMovesLanded()
{
    // Cleared first, so that a configure event handled from here on can post a new check.
    m_landedCheckPosted = false;
    for (auto it = m_movesInFlight.begin(); it != m_movesInFlight.end();) {
        const auto info = clientInfo(it->first);
        const MoveInFlight &move = it->second;
        // Moved at all counts: the window manager may round a size to the
        // window's own steps, or keep it on screen.
        const bool landed = !info || info->frame != move.before ||
                            ((!move.topLeft || *move.topLeft == info->frame.topLeft()) &&
                             (!move.size || *move.size == info->frame.size()));
        it = landed ? m_movesInFlight.erase(it) : std::next(it);
    }
    if (m_movesInFlight.empty())
        movesLanded();
}

void X11Connection::movesLanded()
{
    // The timer is stopped and the list emptied before the calls, so that a waiter that calls
    // whenMovesLanded() again joins a new list and can start the timer anew.
    if (m_landedTimeout)
        m_landedTimeout->stop();
    const auto waiters = std::exchange(m_landedWaiters, {});
    for (const auto &[context, landed] : waiters)
        if (context)
            landed();
}

// Returns the window as noteRaised() stored it, without checking that it still exists. Only the
// last raise for a pid is known.
std::optional<xcb_window_t> X11Connection::recentlyRaised(qint64 pid)
{
    const auto it = m_raised.constFind(pid);
    if (it == m_raised.constEnd() || QDateTime::currentMSecsSinceEpoch() - it->atMs > 1500)
        return std::nullopt;
    return it->window;
}

} // namespace tilvane
