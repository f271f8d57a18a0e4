#pragma once

#include <QRectF>

namespace tilvane {

class MainController;

// Move/resize mode: the frontmost window is selected and moved, resized,
// snapped, cycled and minimized with a handful of keys.
class MoveResizeMode final
{
public:
    explicit MoveResizeMode(MainController &controller) : m_controller(controller) {}

    // Leaves the overlay or switcher first; then leaves the mode when it is
    // on, or starts it on the frontmost window.
    void toggleMoveResizeMode();
    // Shows the snap-target frame around an Accessibility rectangle.
    void showSnapTargetOverlay(const QRectF &frame);

private:
    void start();

    MainController &m_controller;
};

} // namespace tilvane
