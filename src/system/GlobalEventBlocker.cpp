#include "system/GlobalEventBlocker.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "system/FirstCharacter.h"
#include "system/ScreensModel.h"

#include <QTimer>

namespace tilvane {

namespace {

QRect keyCapturePanelRect()
{
    Screens &screens = Platform::current().screens();
    const QList<ScreenInfo> all = screens.screens();
    if (all.isEmpty())
        return QRect(0, 0, 100, 100);
    return ScreensModel::cocoaToPixels(screens.mainScreen().frame);
}

} // namespace

GlobalEventBlocker::GlobalEventBlocker() = default;

GlobalEventBlocker::~GlobalEventBlocker()
{
    // The platform object may be gone before this one at exit, so it is tested first.
    if (m_eventTap && Platform::hasCurrent()) {
        KeyTap &tap = Platform::current().keyTap();
        tap.setInterest({});
        tap.destroy();
    }
}

void GlobalEventBlocker::start()
{
    if (m_eventTap)
        return;
    KeyTap &tap = Platform::current().keyTap();
    const KeyTap::CreateResult result =
        tap.create([this](const TapEvent &event) { return handle(event); });
    if (result == KeyTap::CreateResult::NoTap) {
        printLine(
            QStringLiteral("Failed to create event tap (Accessibility permission likely missing). "
                           "Key-capture panel will be used as fallback."));
        return;
    }
    if (result == KeyTap::CreateResult::NoRunLoopSource) {
        // A tap that never runs would leave the modes deaf; the panel serves instead.
        printLine(QStringLiteral("Failed to create run loop source"));
        tap.destroy();
        return;
    }
    m_eventTap = true;
    tap.setEnabled(true);
    // Keys blocked before the tap existed are handed over here, because blockedKeysChanged()
    // ignores changes while there is no tap.
    tap.setInterest(m_blockedKeyCodes);
}

void GlobalEventBlocker::stop()
{
    if (m_eventTap) {
        KeyTap &tap = Platform::current().keyTap();
        tap.setEnabled(false);
        tap.setInterest({});
        tap.destroy();
    }
    m_eventTap = false;
    hideKeyCapturePanel();
}

void GlobalEventBlocker::block(int keyCode)
{
    const qsizetype before = m_blockedKeyCodes.size();
    m_blockedKeyCodes.insert(keyCode);
    // Blocking a key twice leaves the size unchanged and schedules no update.
    if (m_blockedKeyCodes.size() != before)
        blockedKeysChanged();
    if (m_onBlockKey && !m_eventTap)
        showKeyCapturePanel();
}

void GlobalEventBlocker::unblockAll()
{
    if (!m_blockedKeyCodes.isEmpty()) {
        // handle() consults this set itself, so keys pass again at once, even before the tap hears
        // of the change.
        m_blockedKeyCodes.clear();
        blockedKeysChanged();
    }
    hideKeyCapturePanel();
}

void GlobalEventBlocker::setOnBlockKey(KeyHandler handler)
{
    m_onBlockKey = std::move(handler);
    if (m_onBlockKey && !m_blockedKeyCodes.isEmpty() && !m_eventTap)
        showKeyCapturePanel();
}

void GlobalEventBlocker::applyBlockedKeys()
{
    // Both the timer and a direct call end up here; whichever comes first clears the flag and the
    // other finds nothing to do.
    if (!m_interestUpdateScheduled)
        return;
    m_interestUpdateScheduled = false;
    if (m_eventTap)
        Platform::current().keyTap().setInterest(m_blockedKeyCodes);
}

void GlobalEventBlocker::blockedKeysChanged()
{
    // A mode blocks its keys one by one (all 256 for the overlay): tell the
    // tap once, when the calls of this turn of the main loop are done, so the
    // backend grabs the final set instead of every intermediate one.
    if (!m_eventTap || m_interestUpdateScheduled)
        return;
    m_interestUpdateScheduled = true;
    QTimer::singleShot(0, &m_context, [this] { applyBlockedKeys(); });
}

void GlobalEventBlocker::showKeyCapturePanel()
{
    if (m_keyCapturePanel && m_keyCapturePanel->isKeyWindow())
        return;
    if (!m_keyCapturePanel) {
        m_keyCapturePanel = std::make_unique<KeyCapturePanel>(keyCapturePanelRect());
        m_keyCapturePanel->setOnKeyDown(
            [this](int keyCode, const QString &character, quint64 modifierFlags) {
                panelKeyDown(keyCode, character, modifierFlags);
            });
    }

    Workspace &workspace = Platform::current().workspace();
    // Must be read before activateSelf(), after which this process would be in front. If it
    // already is, the application remembered earlier is kept.
    const std::optional<RunningApplication> frontmost = workspace.frontmostApplication();
    if (!frontmost)
        m_previousApp.reset();
    else if (frontmost->pid != workspace.ownPid())
        m_previousApp = frontmost->pid;

    m_keyCapturePanel->orderFront();
    workspace.activateSelf();
    m_keyCapturePanel->makeKey();
}

void GlobalEventBlocker::hideKeyCapturePanel()
{
    // Without a visible panel no focus was taken, so no other application is activated.
    if (!m_keyCapturePanel || !m_keyCapturePanel->isVisible())
        return;
    m_keyCapturePanel->orderOut();
    if (m_previousApp) {
        Workspace &workspace = Platform::current().workspace();
        if (!workspace.isTerminated(*m_previousApp))
            workspace.activate(*m_previousApp);
    }
    m_previousApp.reset();
}

void GlobalEventBlocker::panelKeyDown(int keyCode, const QString &character, quint64 modifierFlags)
{
    if (!m_blockedKeyCodes.contains(keyCode))
        return;
    // Calls a copy, so the handler may replace or clear m_onBlockKey while it runs.
    if (const KeyHandler handler = m_onBlockKey)
        handler(keyCode, character, modifierFlags & ModifierFlag::DeviceIndependentMask);
}

bool GlobalEventBlocker::handle(const TapEvent &event)
{
    switch (event.type) {
    case TapEvent::TapDisabledByTimeout:
    case TapEvent::TapDisabledByUserInput:
        // The system has switched the tap off; without this, blocked keys would reach the
        // frontmost application again.
        if (m_eventTap)
            Platform::current().keyTap().setEnabled(true);
        return true;
    case TapEvent::KeyDown:
        break;
    default:
        return true;
    }

    const int keyCode = event.keyCode;
    if (!m_blockedKeyCodes.contains(keyCode))
        return true;
    const QString character =
        event.hasCharacters ? firstCharacter(event.characters) : QStringLiteral("?");
    const quint64 modifierFlags = event.modifierFlags & ModifierFlag::DeviceIndependentMask;
    // Queued so that the filter returns quickly, since macOS disables a tap whose callback takes
    // too long. The key's details are captured by value, while the handler is looked up when the
    // call runs, so one installed in between receives the key.
    QMetaObject::invokeMethod(
        &m_context,
        [this, keyCode, character, modifierFlags] {
            if (const KeyHandler handler = m_onBlockKey)
                handler(keyCode, character, modifierFlags);
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace tilvane
