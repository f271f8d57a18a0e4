/*
 * Takes the next recordable key press in the application and hands it to the callbacks given to
 * bind(). startRecording() raises m_recording and installs an event filter on the application;
 * eventFilter() turns a key event into a key code and flags for handleKeyDown(), which writes
 * them, ends the recording and announces the change. m_recording is the state the row shows,
 * m_eventMonitor tells whether the filter is installed. stopRecording() clears only the latter, so
 * its callers lower m_recording first.
 */
#include "preferences/ShortcutPreferencesViewModel.h"

#include "platform/KeyTap.h"
#include "platform/ModifierKeys.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tilvane {

namespace {

// Keys that only change the modifier state: they produce no key-down of
// their own and are never recorded.
bool isModifierOnlyKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
    // A key Qt cannot identify is passed over like a lone modifier.
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

ShortcutPreferencesViewModel::ShortcutPreferencesViewModel(QObject *parent) : QObject(parent) {}

ShortcutPreferencesViewModel::~ShortcutPreferencesViewModel()
{
    // Takes the filter off the application without emitting recordingChanged.
    stopRecording();
}

void ShortcutPreferencesViewModel::setRecording(bool recording)
{
    // Setting the same value again emits nothing.
    if (m_recording == recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged(recording);
}

void ShortcutPreferencesViewModel::bind(std::function<void(int)> setKeyCode,
                                        std::function<void(quint32)> setModifiers,
                                        std::function<void()> postShortcutChanged)
{
    m_setKeyCode = std::move(setKeyCode);
    m_setModifiers = std::move(setModifiers);
    m_postShortcutChanged = std::move(postShortcutChanged);
}

void ShortcutPreferencesViewModel::startRecording(Converter convert)
{
    if (m_recording)
        return;
    setRecording(true);
    m_convert = std::move(convert);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        m_eventMonitor = true;
    }
}

bool ShortcutPreferencesViewModel::handleKeyDown(int keyCode, quint64 modifierFlags)
{
    if (!m_recording || keyCode <= 0)
        return false;
    // Drops the flag bits outside the device-independent mask before the conversion. Without a
    // converter the stored mask is 0.
    const quint64 deviceIndependent = modifierFlags & ModifierFlag::DeviceIndependentMask;
    const quint32 mask = m_convert ? m_convert(deviceIndependent) : 0;
    if (m_setKeyCode)
        m_setKeyCode(keyCode);
    if (m_setModifiers)
        m_setModifiers(mask);
    // Recording ends before the announcement, so observers called by the post find this recorder
    // idle and its filter removed.
    setRecording(false);
    stopRecording();
    if (m_postShortcutChanged)
        m_postShortcutChanged();
    return true;
}

void ShortcutPreferencesViewModel::stopRecording()
{
    // Makes repeated calls harmless, such as the destructor's after a finished recording.
    if (!m_eventMonitor)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_eventMonitor = false;
}

std::optional<int> ShortcutPreferencesViewModel::keyCode(const QKeyEvent &event)
{
    int qtKey = event.key();
    if (isModifierOnlyKey(qtKey))
        return std::nullopt;
    // Shift+Tab arrives as its own key; it is the Tab key with Shift held.
    if (qtKey == Qt::Key_Backtab)
        qtKey = Qt::Key_Tab;
    return Platform::current().keyboardLayout().keyCodeForNativeEvent(event.nativeScanCode(),
                                                                      qtKey);
}

bool ShortcutPreferencesViewModel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!m_recording || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);

    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const std::optional<int> code = keyCode(*keyEvent);
    // The key goes on to its usual receiver and the recorder keeps waiting.
    if (!code || *code <= 0)
        return QObject::eventFilter(watched, event);

    if (type == QEvent::ShortcutOverride) {
        // A key we are about to record must not trigger a shortcut first
        // (Escape would close the window): claim it, so it arrives as a key press.
        event->accept();
        return true;
    }
    // Reached only for a KeyPress. A claimed ShortcutOverride has stored nothing and left
    // m_recording set, so the press that follows it is still recorded here.
    const quint64 flags = modifierFlagsForQt(keyEvent->modifiers());
    if (!handleKeyDown(*code, flags))
        return QObject::eventFilter(watched, event);
    event->accept();
    return true;
}

} // namespace tilvane
