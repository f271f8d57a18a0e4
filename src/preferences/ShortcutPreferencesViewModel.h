#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;

namespace tilvane {

// The recorder behind one row of the Shortcuts pane. While recording it
// watches every key press that reaches any of the application's windows
// (an application-wide event filter, installed only while recording), takes
// the first key that has a key code, hands its macOS virtual key code and
// Carbon modifier mask to the row's writers, announces the change and
// swallows the key, so no button, shortcut or other control sees it. Keys
// without a key code, and modifier keys on their own, pass on untouched.
// When several rows record at once, the one started last takes the key.
class ShortcutPreferencesViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)
public:
    // AppKit modifier flags in, Carbon mask out.
    using Converter = std::function<quint32(quint64 modifierFlags)>;

    explicit ShortcutPreferencesViewModel(QObject *parent = nullptr);
    ~ShortcutPreferencesViewModel() override;

    // True while the row waits for a key.
    bool recording() const { return m_recording; }
    void setRecording(bool recording);

    // Replaces the row's writers and its announcer (the pane binds them each
    // time it is shown). An empty callback is skipped.
    void bind(std::function<void(int keyCode)> setKeyCode,
              std::function<void(quint32 modifiers)> setModifiers,
              std::function<void()> postShortcutChanged);

    // Starts recording with `convert` turning the key's modifier flags into
    // the stored mask; does nothing while already recording.
    void startRecording(Converter convert);
    // One key press while the monitor is installed: a virtual key code (0 and
    // negative codes are not recordable) and AppKit modifier flags. Returns
    // true when the key was taken and must be swallowed, false to pass it on.
    bool handleKeyDown(int keyCode, quint64 modifierFlags);
    // Removes the key monitor. Leaves `recording` alone; callers reset it.
    void stopRecording();

    // Whether the key monitor is installed.
    bool hasEventMonitor() const { return m_eventMonitor; }

    // The virtual key code of a key press, or nullopt for a press that is
    // no key-down of its own (a modifier or lock key on its own).
    static std::optional<int> keyCode(const QKeyEvent &event);

Q_SIGNALS:
    void recordingChanged(bool recording);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_recording = false;
    bool m_eventMonitor = false;
    Converter m_convert;
    std::function<void(int)> m_setKeyCode;
    std::function<void(quint32)> m_setModifiers;
    std::function<void()> m_postShortcutChanged;
};

} // namespace tilvane
