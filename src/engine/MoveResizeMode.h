#pragma once

#include "engine/MoveResizeGeometry.h"
#include "settings/MoveResizeSettings.h"
#include "engine/WindowInfo.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>

namespace tilvane {

class MainController;
class WindowElementModel;

// Move/resize mode: the frontmost window is selected and marked with its
// selection frame; the arrow keys move it by a step, or resize it while the
// resize modifier is held, snapping onto neighbour windows and stopping at
// screen edges beyond which no screen lies; the cycle key selects the next
// (with the modifier: previous) window, the minimize key minimizes the
// selected window and selects another, the exit key leaves the mode. Only
// these seven keys are taken from the frontmost application.
//
// The mode is on exactly while the controller's moveResizeElement is set;
// it never changes the engine's state.
class MoveResizeMode final
{
public:
    // The steps of the selection frame's blink after a minimize, in ms.
    static constexpr int blinkStepMs = 50;

    explicit MoveResizeMode(MainController &controller);
    ~MoveResizeMode();
    MoveResizeMode(const MoveResizeMode &) = delete;
    MoveResizeMode &operator=(const MoveResizeMode &) = delete;

    // Leaves the overlay or switcher first; then leaves the mode when it is
    // on, or starts it on the frontmost window.
    void toggleMoveResizeMode();
    // Shows the snap-target frame, styled from the settings, around an
    // Accessibility rectangle.
    void showSnapTargetOverlay(const QRectF &frame);

    // The on-screen windows of other applications that the mode works with,
    // front to back: normal-layer windows larger than 50 points each way.
    static QList<WindowInfo> snapshotWindows();

    // The state of the running mode (or of the last one), for inspection.
    bool isOn() const;
    QList<WindowInfo> windowList() const;
    int currentIndex() const;
    QRectF currentFrame() const;
    bool isSnapped() const;
    const MoveResizeSettings *settings() const;

private:
    struct State;

    void start();
    // The blocker's key handler while the mode is on.
    void moveResizeKeyHandler(const std::shared_ptr<State> &state, int keyCode,
                              quint64 modifierFlags);
    void arrowPressed(State &state, MoveResizeGeometry::Direction direction, bool resize);
    void cycle(State &state, bool backwards);
    // Selects the window at `index` of the snapshot (kept in range by the
    // caller); the previous one stays selected when it cannot be found.
    void cycleToWindow(State &state, int index);
    // Minimizes the selected window and selects another; leaves the mode
    // when none is left.
    void minimizeCurrentWindow(const std::shared_ptr<State> &state);
    // Makes the snapshot window at `index` the selected one, when it can be
    // found; false when not.
    bool selectWindow(State &state, int index);
    // After a frame change: the entry at the recorded frame and the recorded
    // frame itself take the element's new frame.
    static void updateWindowList(State &state);
    void exitMode();
    void hideSnapTarget();
    void endSnap(State &state);
    // The selection frame's blink: hide, show, hide, show, a step apart.
    void blinkHideStep(const std::weak_ptr<State> &state, std::function<void()> then);
    void blinkShowStep(const std::weak_ptr<State> &state);
    void blinkFinalShowStep(const std::weak_ptr<State> &state);
    // The current element of `state` while that state is the running mode's.
    std::shared_ptr<WindowElementModel> activeElement(const std::weak_ptr<State> &state) const;
    bool isActive(const State &state) const;

    MainController &m_controller;
    std::shared_ptr<State> m_state;
    // The context of the delayed blink steps: they die with the mode.
    QObject m_context;
};

} // namespace tilvane
