#include "system/OverlayFrameWindowController.h"

#include "platform/Platform.h"
#include "system/OverlayFrameView.h"
#include "system/ScreensModel.h"

namespace tilvane {

OverlayFrameWindowController::OverlayFrameWindowController(const QColor &borderColor, double borderWidth,
                                                           double cornerRadius, bool glow)
    : m_view(std::make_unique<OverlayFrameView>())
{
    m_view->setStyle(borderColor, borderWidth, cornerRadius, glow);
    m_view->create();
    Platform::current().ownWindows().prepareOverlay(m_view.get(), WindowLevel::StatusBar, false);
}

OverlayFrameWindowController::~OverlayFrameWindowController() = default;

QWindow *OverlayFrameWindowController::window() const
{
    return m_view.get();
}

void OverlayFrameWindowController::setFrame(const QRectF &frame)
{
    m_frame = frame;
    m_geometry = ScreensModel::cocoaToPixels(ScreensModel::clippedToScreens(frame.normalized()));
    if (!m_geometry.isEmpty())
        m_view->place(m_geometry);
    applyVisibility();
}

void OverlayFrameWindowController::orderFrontRegardless()
{
    m_orderedFront = true;
    applyVisibility();
    if (m_view->isVisible())
        m_view->raise();
}

void OverlayFrameWindowController::hide()
{
    m_orderedFront = false;
    applyVisibility();
}

// A window system cannot show a window without area, so the window is on
// screen only while it is ordered front and its frame has some.
void OverlayFrameWindowController::applyVisibility()
{
    const bool visible = m_orderedFront && !m_geometry.isEmpty();
    if (visible != m_view->isVisible())
        m_view->setVisible(visible);
}

} // namespace tilvane
