#include "system/KeyCapturePanel.h"

#include "platform/ModifierKeys.h"
#include "platform/OwnWindows.h"
#include "platform/Platform.h"
#include "system/FirstCharacter.h"

#include <QKeyEvent>
#include <QPainter>

namespace tilvane {

KeyCapturePanel::KeyCapturePanel(const QRect &contentRect)
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput);
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);
    Platform::current().ownWindows().setGeometry(this, contentRect);
    create();
    Platform::current().ownWindows().prepareOverlay(this, WindowLevel::Floating,
                                                    /*acceptsFocus*/ true);
}

KeyCapturePanel::~KeyCapturePanel() = default;

void KeyCapturePanel::orderFront()
{
    // A window that is mapped anew goes on top by itself.
    if (isVisible())
        raise();
    else
        show();
}

void KeyCapturePanel::makeKey()
{
    requestActivate();
    m_shownAsKey = true;
}

void KeyCapturePanel::orderOut()
{
    m_shownAsKey = false;
    hide();
}

bool KeyCapturePanel::isKeyWindow() const
{
    return isVisible() && (isActive() || m_shownAsKey);
}

bool KeyCapturePanel::event(QEvent *event)
{
    // Every key is ours while the panel holds the keyboard: no application
    // shortcut may take it first.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QRasterWindow::event(event);
}

void KeyCapturePanel::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (!m_onKeyDown)
        return;
    const int keyCode = Platform::current().keyboardLayout().keyCodeForNativeEvent(
        event->nativeScanCode(), event->key());
    // The copy keeps the callable alive even if it replaces or clears m_onKeyDown while it runs.
    const KeyHandler handler = m_onKeyDown;
    handler(keyCode, firstCharacter(event->text()), modifierFlagsForQt(event->modifiers()));
}

void KeyCapturePanel::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

void KeyCapturePanel::focusOutEvent(QFocusEvent *event)
{
    m_shownAsKey = false;
    QRasterWindow::focusOutEvent(event);
}

void KeyCapturePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Source mode overwrites the old pixels; blending a transparent colour over them would change
    // nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
}

} // namespace tilvane
