#pragma once

#include <QRasterWindow>
#include <functional>

namespace tilvane {

// A transparent, frameless window that takes the keyboard so that key
// presses reach this application when no key tap exists. Every key-down is
// handed to onKeyDown and goes no further.
class KeyCapturePanel final : public QRasterWindow
{
    Q_OBJECT
public:
    // Key code (virtual key code), the first character typed ("?" for none)
    // and the device-independent modifier flags.
    using KeyHandler =
        std::function<void(int keyCode, const QString &character, quint64 modifierFlags)>;

    // `contentRect` in the desktop's device pixels (ScreensModel::cocoaToPixels).
    explicit KeyCapturePanel(const QRect &contentRect);
    ~KeyCapturePanel() override;

    void setOnKeyDown(KeyHandler handler) { m_onKeyDown = std::move(handler); }

    // Shows the panel in front of every window.
    void orderFront();
    // Asks for the keyboard.
    void makeKey();
    // Hides the panel.
    void orderOut();
    // Shown and holding the keyboard (or asked for it and not lost it since).
    bool isKeyWindow() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    KeyHandler m_onKeyDown;
    // Set when the panel asks for the keyboard, cleared when it is hidden or
    // loses focus: platforms may grant activation late or (offscreen) never.
    bool m_shownAsKey = false;
};

} // namespace tilvane
