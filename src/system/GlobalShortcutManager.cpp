/*
 * Registers system-wide hot keys and routes each press back to the callback stored for it.
 * registerHotKey asks for the event handler to be installed, then files the callback and its
 * action under the same id that it gives to the platform; a press comes back through the installed
 * handler to handleHotKey, which looks that id up. The list of refs and the two tables are filled
 * together on success and emptied together by unregisterAll.
 */
#include "system/GlobalShortcutManager.h"

#include "platform/Log.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QThread>

namespace tilvane {

namespace {

const QString kApplicationName = QStringLiteral("Tilvane");

// With no application object there is no thread to compare with or post to, so the caller's thread
// counts as the main one.
bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

GlobalShortcutManager::GlobalShortcutManager()
{
    // Re-posted installations must run on the main thread even when the
    // manager was made elsewhere.
    if (const QCoreApplication *app = QCoreApplication::instance())
        m_context.moveToThread(app->thread());
}

GlobalShortcutManager::~GlobalShortcutManager()
{
    if (!Platform::hasCurrent())
        return;
    HotKeys &hotKeys = Platform::current().hotKeys();
    for (const HotKeys::Ref ref : std::as_const(m_hotKeyRefs))
        hotKeys.unregisterHotKey(ref);
    if (m_eventHandler)
        hotKeys.removeHandler(*m_eventHandler);
}

quint32 GlobalShortcutManager::hotKeySignature()
{
    // Each step shifts the code by one byte and the 32-bit value drops what overflows, so only the
    // last four characters remain: "Tilvane" ends as the bytes of "vane", 0x76616E65.
    quint32 code = 0;
    for (const QChar unit : kApplicationName)
        code = (code << 8) + unit.unicode();
    return code;
}

void GlobalShortcutManager::installEventHandlerIfNeeded()
{
    if (m_eventHandler)
        return;
    if (!onMainThread()) {
        // Several posts can be queued before the first one runs; each checks m_eventHandler again,
        // so those after a successful installation do nothing.
        QMetaObject::invokeMethod(
            &m_context, [this] { installEventHandlerIfNeeded(); }, Qt::QueuedConnection);
        return;
    }
    HotKeys::Ref ref = 0;
    const int status = Platform::current().hotKeys().installHandler(
        [this](EventHotKeyID hotKeyID) { handleHotKey(hotKeyID); }, ref);
    if (status != 0) {
        printLine(QStringLiteral("Failed to install event handler with status: %1").arg(status));
        return;
    }
    m_eventHandler = ref;
}

void GlobalShortcutManager::registerHotKey(quint32 keyCode, quint32 modifiers, Action action,
                                           Handler handler)
{
    if (!m_eventHandler)
        installEventHandlerIfNeeded();

    const EventHotKeyID hotKeyID{hotKeySignature(), m_nextHotKeyID};
    HotKeys::Ref ref = 0;
    const int status =
        Platform::current().hotKeys().registerHotKey(keyCode, modifiers, hotKeyID, ref);
    if (status != 0) {
        printLine(QStringLiteral("Failed to register hotkey with status: %1").arg(status));
        return;
    }
    if (ref == 0) {
        printLine(QStringLiteral("Failed to obtain hotKeyRef"));
        return;
    }

    m_hotKeyRefs.append(ref);
    const HashableHotKeyID key{hotKeyID};
    m_handlers.insert(key, std::move(handler));
    m_actions.insert(key, action);
    // An id is used up only on success: if id 2 is refused, the next attempt uses 2 again.
    ++m_nextHotKeyID;
    printLine(QStringLiteral("Registered hotkey id=%1 keyCode=%2 modifiers=%3")
                  .arg(hotKeyID.id)
                  .arg(keyCode)
                  .arg(modifiers));
}

void GlobalShortcutManager::handleHotKey(EventHotKeyID hotKeyID)
{
    const HashableHotKeyID key{hotKeyID};
    const auto handler = m_handlers.constFind(key);
    if (handler == m_handlers.cend())
        return;
    const auto action = m_actions.constFind(key);
    if (action == m_actions.cend())
        return;
    // A copy: the callback may clear the tables (pausing the shortcuts).
    const Handler callback = handler.value();
    const Action pressed = action.value();
    if (callback)
        callback(pressed);
}

void GlobalShortcutManager::unregisterAll()
{
    HotKeys &hotKeys = Platform::current().hotKeys();
    for (const HotKeys::Ref ref : std::as_const(m_hotKeyRefs)) {
        if (const int status = hotKeys.unregisterHotKey(ref); status != 0)
            printLine(QStringLiteral("UnregisterEventHotKey failed with status: %1").arg(status));
    }
    m_hotKeyRefs.clear();
    m_handlers.clear();
    m_actions.clear();
    // Starting again at 1 cannot reach an old callback, because the tables were just emptied.
    m_nextHotKeyID = 1;
}

} // namespace tilvane
