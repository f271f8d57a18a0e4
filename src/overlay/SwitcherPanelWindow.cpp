/*
 * Keeps a list view as a top-level window and delays its costly native setup until the first
 * request to show it. The constructor sets flags, attributes and frame on the widget alone. The
 * first orderFrontRegardless() then creates the native window, registers it with the platform and
 * places it again from m_frame, the state setFrame() shares with that later step.
 */
#include "overlay/SwitcherPanelWindow.h"

#include "overlay/OverlayGeometry.h"
#include "platform/Platform.h"

namespace tilvane {

SwitcherPanelWindow::SwitcherPanelWindow(const QList<MinimizedWindowEntry> &entries,
                                         const QString &title,
                                         const MinimizedWindowsListView::Colors &colors,
                                         const QRectF &contentRect)
    : m_view(std::make_unique<MinimizedWindowsListView>(entries, title, colors))
{
    m_view->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    m_view->setAttribute(Qt::WA_TranslucentBackground);
    m_view->setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing a panel must not count as closing the application's last window, which could end the
    // program.
    m_view->setAttribute(Qt::WA_QuitOnClose, false);
    m_view->setWindowTitle(title);
    setFrame(contentRect);
}

void SwitcherPanelWindow::makeNativeWindow()
{
    // Made when first shown: most panels of a switcher are never shown.
    if (m_view->windowHandle())
        return;
    m_view->winId(); // the native window must exist before the desktop is told about it
    // Without a current platform the panel still shows, but at no special level.
    if (Platform::hasCurrent())
        Platform::current().ownWindows().prepareOverlay(m_view->windowHandle(), WindowLevel::StatusBar);
    OverlayGeometry::place(*m_view, OverlayGeometry::windowGeometry(m_frame));
}

SwitcherPanelWindow::~SwitcherPanelWindow() = default;

QSizeF SwitcherPanelWindow::fittingSize(const QList<MinimizedWindowEntry> &entries,
                                        const QString &title)
{
    return MinimizedWindowsListView::fittingSize(entries, title);
}

void SwitcherPanelWindow::setFrame(const QRectF &frame)
{
    m_frame = frame;
    OverlayGeometry::place(*m_view, OverlayGeometry::windowGeometry(frame));
    // A hidden panel needs no repaint request, since showing it paints it.
    if (m_view->isVisible())
        m_view->update();
}

void SwitcherPanelWindow::orderFrontRegardless()
{
    // A window that is shown comes up in front; one already shown is raised.
    makeNativeWindow();
    // This must follow makeNativeWindow(): show() would create the native window itself, and the
    // windowHandle() check would then skip prepareOverlay() for good.
    if (m_view->isVisible())
        m_view->raise();
    else
        m_view->show();
}

void SwitcherPanelWindow::orderOut()
{
    m_view->hide();
}

void SwitcherPanelWindow::close()
{
    m_view->close();
}

bool SwitcherPanelWindow::isVisible() const
{
    return m_view->isVisible();
}

} // namespace tilvane
