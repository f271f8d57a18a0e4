#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>

#include <memory>

class QWindow;

namespace tilvane {

class OverlayFrameView;

// The click-through frame window of move/resize mode (the selection frame
// and the snap-target frame): a borderless, transparent window kept above
// ordinary windows on every desktop, whose content is one OverlayFrameView.
// The owner places it over a rectangle, orders it front, restyles it through
// overlayView() and hides it; the window has no behaviour of its own.
class OverlayFrameWindowController final
{
public:
    // Builds the window and its view with the given style. The window starts
    // with an empty frame and is not shown.
    OverlayFrameWindowController(const QColor &borderColor, double borderWidth, double cornerRadius, bool glow);
    ~OverlayFrameWindowController();
    OverlayFrameWindowController(const OverlayFrameWindowController &) = delete;
    OverlayFrameWindowController &operator=(const OverlayFrameWindowController &) = delete;

    // The view, for restyling; never null.
    OverlayFrameView *overlayView() const { return m_view.get(); }
    // The window itself (the view is its whole content); never null.
    QWindow *window() const;

    // Places the window over a rectangle in AppKit (bottom-left) coordinates
    // and repaints it. An empty rectangle keeps the window off screen until a
    // non-empty one is given.
    void setFrame(const QRectF &frame);
    // The last rectangle given to setFrame() (AppKit coordinates).
    QRectF frame() const { return m_frame; }
    // Shows the window above the others without activating anything.
    void orderFrontRegardless();
    // Orders the window out; nothing happens when it is not shown.
    void hide();
    // Whether the window was ordered front and not out since.
    bool isOrderedFront() const { return m_orderedFront; }

private:
    void applyVisibility();

    std::unique_ptr<OverlayFrameView> m_view;
    QRectF m_frame;
    QRect m_geometry; // m_frame in the desktop's device pixels
    bool m_orderedFront = false;
};

} // namespace tilvane
