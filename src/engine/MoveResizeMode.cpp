/*
 * Moves, resizes, cycles through and minimizes other applications' windows by keyboard while the
 * mode is on. start() picks the frontmost window, takes a snapshot of the on-screen ones and
 * installs a key handler, which sends each blocked key to a step such as arrowPressed(), cycle()
 * or minimizeCurrentWindow(). The steps share one State per run, in which windows are recognized
 * by their frames, so updateWindowList() has to record a window's new frame before the next
 * lookup. The controller's m_moveResizeElement says whether the mode is on, and late keys and
 * timers check it before they act.
 */
#include "engine/MoveResizeMode.h"

#include "engine/MainController.h"
#include "engine/SnapCalculator.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "system/GlobalEventBlocker.h"
#include "settings/HexColor.h"
#include "system/OverlayFrameView.h"
#include "system/OverlayFrameWindowController.h"
#include "system/ScreensModel.h"
#include "system/WindowElementModel.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace tilvane {

namespace {

using Keys = MoveResizeAppearanceKeys;
const QString SnapTargetColorKey = QString::fromLatin1(Keys::snapTargetColor);
const QString SnapTargetBorderWidthKey = QString::fromLatin1(Keys::snapTargetBorderWidth);
const QString CornerRadiusKey = QString::fromLatin1(Keys::cornerRadius);
const QString SnapTargetGlowKey = QString::fromLatin1(Keys::snapTargetGlow);
const QString DefaultSnapTargetColor = QString::fromLatin1(Keys::defaultSnapTargetColor);
constexpr double DefaultSnapTargetBorderWidth = Keys::defaultSnapTargetBorderWidth;
constexpr double DefaultCornerRadius = double(Keys::defaultCornerRadius);

// The system green at alpha 0.8: the snap target's colour when the stored
// one does not parse.
QColor fallbackSnapTargetColor()
{
    QColor green(52, 199, 89);
    green.setAlphaF(0.8f);
    return green;
}

// A window element's frame, read without a line on failure.
std::optional<QRectF> axFrame(WindowAccess &ax, const AXElement &window)
{
    AXValue position;
    AXValue size;
    if (ax.copyAttribute(window, AXName::Position, position) != AXError::Success ||
        ax.copyAttribute(window, AXName::Size, size) != AXError::Success)
        return std::nullopt;
    // A successful read does not settle which type the variant holds; get_if gives null for
    // another type, and the window then counts as having no frame.
    const QPointF *p = std::get_if<QPointF>(&position);
    const QSizeF *s = std::get_if<QSizeF>(&size);
    if (!p || !s)
        return std::nullopt;
    return QRectF(*p, *s);
}

// Position of the first entry whose bounds match the frame, or -1. Matching goes through
// framesMatch rather than ==, and of two windows with matching frames the earlier one is taken.
int indexOfFrame(const QList<WindowInfo> &list, const QRectF &frame)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (WindowElementModel::framesMatch(list[i].bounds, frame))
            return int(i);
    return -1;
}

} // namespace

// The state of one run of the mode, made anew at every start and shared by
// the key handler and the delayed blink steps.
struct MoveResizeMode::State
{
    // The windows that cycling steps through, taken once at the start of the run. Windows opened
    // later do not join it; entries change when the selected window's frame is recorded and go
    // when a window is minimized.
    QList<WindowInfo> windowList;
    // The same element as the controller's m_moveResizeElement while the mode is on;
    // selectWindow() replaces the two together.
    std::shared_ptr<WindowElementModel> currentElement;
    // The selected window's frame as the mode last recorded it; the snapshot
    // entry at this frame is the selected window.
    QRectF currentFrame;
    // The cycling position in windowList. It is 0 when the starting window was not found in the
    // snapshot, so it does not prove which window is selected; currentFrame does that.
    int currentIndex = 0;
    bool snapped = false;
    // Arrow presses swallowed since the window snapped; it means something only while `snapped` is
    // true.
    qint64 resistanceCount = 0;
    // Read once by start(), so a change in the settings takes effect at the next start.
    MoveResizeSettings settings;
};

MoveResizeMode::MoveResizeMode(MainController &controller) : m_controller(controller) {}

MoveResizeMode::~MoveResizeMode() = default;

// Closes a layout overlay or focus switcher that is showing, then goes by the controller's
// element: when one is set the mode ends, otherwise it starts.
void MoveResizeMode::toggleMoveResizeMode()
{
    MainController &controller = m_controller;
    if (controller.isShowingOverlay())
        controller.exitAllModes();
    if (controller.m_moveResizeElement) {
        controller.m_moveResizeElement->hideOverlay();
        controller.m_moveResizeElement.reset();
        hideSnapTarget();
        if (controller.m_eventBlocker)
            controller.m_eventBlocker->unblockAll();
        return;
    }
    start();
}

// Begins a run from a clean slate: the old snap highlight and blocked keys go first, so a start
// that finds no window leaves the mode off with no keys held. The State is filled completely
// before the key handler is installed.
void MoveResizeMode::start()
{
    MainController &controller = m_controller;
    GlobalEventBlocker *blocker = controller.m_eventBlocker.get();
    hideSnapTarget();
    if (blocker)
        blocker->unblockAll();

    auto element = WindowElementModel::create();
    if (!element->hasWindowElement()) {
        printLine(QStringLiteral("No valid frontmost window to move/resize"));
        return;
    }
    controller.m_moveResizeElement = element;
    element->showOverlay();

    auto state = std::make_shared<State>();
    state->windowList = snapshotWindows();
    state->settings = MoveResizeSettings::read(UserDefaults::standard());
    state->currentElement = element;
    const std::optional<QRectF> rect = element->windowRect();
    state->currentFrame = rect.value_or(QRectF());
    // A starting window that is missing from the snapshot, for instance one no more than 50 points
    // wide, turns -1 into 0, which keeps the index usable for cycling.
    state->currentIndex = rect ? std::max(indexOfFrame(state->windowList, *rect), 0) : 0;
    m_state = state;

    // Without a blocker the mode still counts as on and shows its frame, but no key handler is
    // installed.
    if (!blocker)
        return;
    blocker->unblockAll();
    const MoveResizeSettings &s = state->settings;
    // A set, so a key code bound to two actions is blocked once; the order of the tests in
    // moveResizeKeyHandler() then decides which action it triggers.
    const QSet<int> keys{s.moveLeftKeyCode, s.moveRightKeyCode,    s.moveDownKeyCode,
                         s.moveUpKeyCode,   s.cycleWindowsKeyCode, s.minimizeKeyCode,
                         s.exitModeKeyCode};
    for (int keyCode : keys)
        blocker->block(keyCode);
    blocker->applyBlockedKeys();
    QPointer<MainController> weakController(&controller);
    // The stored handler holds weak references, so it keeps neither the controller nor an old run
    // alive. Once the next start() replaces m_state, a handler of the earlier run finds nothing to
    // lock.
    std::weak_ptr<State> weakState = state;
    blocker->setOnBlockKey([weakController, weakState](int keyCode, const QString &,
                                                       quint64 modifierFlags) {
        const auto locked = weakState.lock();
        if (weakController && locked)
            weakController->moveResizeMode().moveResizeKeyHandler(locked, keyCode, modifierFlags);
    });
}

// Lists the ordinary windows (layer 0) of other processes in the order the platform reports them.
// Process ids outside 32 bits are skipped because the cast below would change them. Both sides
// must exceed 50, so a 50 by 400 window is left out.
QList<WindowInfo> MoveResizeMode::snapshotWindows()
{
    Platform &platform = Platform::current();
    const qint64 ownPid = platform.workspace().ownPid();
    QList<WindowInfo> list;
    for (const WindowListEntry &entry : platform.windowList().onScreenWindows()) {
        if (entry.pid < std::numeric_limits<qint32>::min() ||
            entry.pid > std::numeric_limits<qint32>::max() || entry.pid == ownPid ||
            entry.layer != 0)
            continue;
        if (entry.bounds.width() > 50 && entry.bounds.height() > 50)
            list.append({qint32(entry.pid), entry.bounds});
    }
    return list;
}

// Both tests are needed: m_state stays set after the mode ends, so the pointer alone would accept
// an ended run, and the element alone would accept a state from before a restart.
bool MoveResizeMode::isActive(const State &state) const
{
    return m_state.get() == &state && m_controller.m_moveResizeElement != nullptr;
}

void MoveResizeMode::moveResizeKeyHandler(const std::shared_ptr<State> &state, int keyCode,
                                          quint64 modifierFlags)
{
    // A key swallowed just before the mode ended arrives afterwards: drop it.
    if (!isActive(*state))
        return;
    const MoveResizeSettings &s = state->settings;
    // One modifier has two meanings: with an arrow key it resizes instead of moving, and with the
    // cycle key it steps backwards. The other keys ignore it.
    const bool modifierHeld = s.resizeModifierHeld(modifierFlags);
    using Direction = MoveResizeGeometry::Direction;
    if (keyCode == s.moveLeftKeyCode)
        arrowPressed(*state, Direction::left, modifierHeld);
    else if (keyCode == s.moveRightKeyCode)
        arrowPressed(*state, Direction::right, modifierHeld);
    else if (keyCode == s.moveDownKeyCode)
        arrowPressed(*state, Direction::down, modifierHeld);
    else if (keyCode == s.moveUpKeyCode)
        arrowPressed(*state, Direction::up, modifierHeld);
    else if (keyCode == s.cycleWindowsKeyCode)
        cycle(*state, modifierHeld);
    else if (keyCode == s.minimizeKeyCode)
        minimizeCurrentWindow(state);
    else if (keyCode == s.exitModeKeyCode)
        exitMode();
}

// Carries one press through the stages: step the frame, snap it, clamp it to the screen, apply it,
// and record what the window really took. A press that the snap resistance swallows ends before
// the first stage.
void MoveResizeMode::arrowPressed(State &state, MoveResizeGeometry::Direction direction,
                                  bool resize)
{
    // A snapped window stays put for the resistance's count of presses.
    if (state.snapped) {
        ++state.resistanceCount;
        // With a resistance of 3 the first two presses count 1 and 2 and return; the third reaches
        // 3, releases the snap and moves the window itself. A resistance of 0 or 1 holds nothing
        // back.
        if (state.resistanceCount < state.settings.snapResistance)
            return;
        endSnap(state);
    }

    const QRectF current = state.currentElement->windowRect().value_or(QRectF());
    // Snapping and the screen's edges go by the frame the window took; a
    // resize steps from the size asked for last, while the window keeps what
    // it took for it, so that a step back gives its size back.
    const QRectF from(current.topLeft(), resize ? state.currentElement->sizeToResizeFrom().value_or(current.size())
                                                : current.size());
    QRectF proposed = MoveResizeGeometry::proposedFrame(from, direction, resize, state.settings.step);
    const QList<ScreenInfo> screens = Platform::current().screens().screens();

    if (state.settings.snapEnabled) {
        QList<QRectF> screenFrames;
        screenFrames.reserve(screens.size());
        for (const ScreenInfo &screen : screens)
            screenFrames.append(screen.frame);
        // Snapping is asked for only along the axis of the pressed arrow, so a left or right press
        // cannot pull the window up or down to a neighbour.
        const bool alongX = direction == MoveResizeGeometry::Direction::left ||
                            direction == MoveResizeGeometry::Direction::right;
        const SnapCalculator::Result snap = SnapCalculator::snappedFrame(
            proposed, alongX, !alongX, current.topLeft(), state.windowList, state.currentFrame,
            state.settings.snapThreshold, screenFrames);
        if (snap.snapped) {
            proposed = snap.frame;
            state.snapped = true;
            state.resistanceCount = 0;
            if (snap.target)
                showSnapTargetOverlay(*snap.target);
        } else {
            hideSnapTarget();
        }
    }

    // The screen is chosen by the frame before the step, not the proposed one. Clamping comes
    // after snapping and so has the last word: a snapped frame that crosses an outer edge is still
    // brought back or cut.
    if (ScreensModel::updateCurrentScreen(current)) {
        if (const std::optional<ScreenInfo> screen = ScreensModel::currentScreen())
            proposed = MoveResizeGeometry::clampedFrame(proposed, resize, *screen, screens);
    }

    state.currentElement->setWindowRect(proposed);
    // Reads the frame back instead of storing `proposed`, since the window may have taken a
    // different size; a wrong record would make the next lookup by frame miss it.
    updateWindowList(state);
}

void MoveResizeMode::cycle(State &state, bool backwards)
{
    const int n = int(state.windowList.size());
    if (n == 0)
        return;
    // Adding n before the remainder keeps a backward step from going negative: with 3 windows,
    // index 0 gives (0 - 1 + 3) % 3 = 2. The index advances even if the window cannot be selected,
    // so the next press tries the one after it.
    state.currentIndex =
        backwards ? (state.currentIndex - 1 + n) % n : (state.currentIndex + 1) % n;
    cycleToWindow(state, state.currentIndex);
}

void MoveResizeMode::cycleToWindow(State &state, int index)
{
    // Must come before selectWindow(): it records the outgoing window's frame while currentElement
    // and currentFrame still refer to that window.
    updateWindowList(state);
    endSnap(state);
    selectWindow(state, index);
}

// Makes the entry at `index`, which must be in range, the selected window. The element is looked
// up before anything changes, so on false the previous selection and its frame stay as they were.
bool MoveResizeMode::selectWindow(State &state, int index)
{
    const WindowInfo entry = state.windowList.at(index);
    auto model = WindowElementModel::find(entry.pid, entry.bounds);
    if (!model || !model->hasWindowElement())
        return false;
    Platform::current().workspace().activate(entry.pid);
    // The old frame has to be hidden while currentElement still points at it; after the assignment
    // below this method could no longer reach it.
    state.currentElement->hideOverlay();
    state.currentElement = model;
    m_controller.m_moveResizeElement = model;
    state.currentFrame = entry.bounds;
    model->showOverlay();
    return true;
}

// Finds the selected window's process through its snapshot entry, then the window itself among
// that process's windows by frame, and minimizes it. A failure up to that point prints a line and
// leaves the selection alone. Afterwards the next window is selected and its frame blinks, or the
// mode ends when none is left. It takes the shared pointer because the blink timers need a weak
// one.
void MoveResizeMode::minimizeCurrentWindow(const std::shared_ptr<State> &shared)
{
    State &state = *shared;
    if (state.windowList.isEmpty())
        return;
    // The window's entry follows the frame it took since the last press
    // (a little less than asked, for a window that sizes in steps).
    updateWindowList(state);
    const std::optional<QRectF> rect = state.currentElement->windowRect();
    if (!rect) {
        printLine(QStringLiteral("Failed to get current window rect for minimization"));
        return;
    }
    const int entryIndex = indexOfFrame(state.windowList, *rect);
    if (entryIndex < 0) {
        printLine(QStringLiteral("Failed to find PID for current window"));
        return;
    }
    const qint32 pid = state.windowList.at(entryIndex).pid;

    WindowAccess &ax = Platform::current().windowAccess();
    AXValue windows;
    const int readError = ax.copyAttribute(ax.applicationElement(pid), AXName::Windows, windows);
    const QList<AXElement> *elements = std::get_if<QList<AXElement>>(&windows);
    if (readError != AXError::Success || !elements) {
        printLine(QStringLiteral("Failed to get windows for PID ") + QString::number(pid));
        return;
    }
    std::optional<AXElement> match;
    for (const AXElement &window : *elements) {
        const std::optional<QRectF> frame = axFrame(ax, window);
        if (frame && WindowElementModel::framesMatch(*frame, *rect)) {
            match = window;
            break;
        }
    }
    if (!match) {
        printLine(QStringLiteral("Failed to find matching AX window element"));
        return;
    }
    const int minimizeError = ax.setAttribute(*match, AXName::Minimized, true);
    if (minimizeError != AXError::Success) {
        printLine(QStringLiteral("Failed to minimize window: ") + QString::number(minimizeError));
        return;
    }

    const QRectF minimizedFrame = state.currentFrame;
    // The minimized window must leave the snapshot, or cycling would come back to it.
    state.windowList.removeIf([&minimizedFrame](const WindowInfo &info) {
        return WindowElementModel::framesMatch(info.bounds, minimizedFrame);
    });
    state.currentElement->hideOverlay();

    if (state.windowList.isEmpty()) {
        hideSnapTarget();
        m_controller.m_moveResizeElement.reset();
        if (m_controller.m_eventBlocker)
            m_controller.m_eventBlocker->unblockAll();
        return;
    }

    // Removing the entry at currentIndex moves the following window into its place, so the index
    // usually stays. If the last of three went, index 2 no longer fits a list of 2 and becomes 1.
    if (state.currentIndex >= state.windowList.size())
        state.currentIndex = int(state.windowList.size()) - 1;
    updateWindowList(state);
    endSnap(state);
    selectWindow(state, state.currentIndex);

    const std::weak_ptr<State> weak = shared;
    // The blink runs in steps of blinkStepMs: hidden after one, shown after two, hidden after
    // three, shown for good after four. Because m_context is the timers' context object, Qt drops
    // pending callbacks once it is destroyed, which is what lets them capture `this`.
    QTimer::singleShot(blinkStepMs, &m_context, [this, weak] {
        blinkHideStep(weak, [this, weak] { blinkShowStep(weak); });
    });
}

// Moves the selected window's entry and currentFrame together to the frame the window has now. The
// entry is found by the old currentFrame, so setting one without the other would break the link
// between them. When the frame cannot be read or no entry matches, both stay unchanged.
void MoveResizeMode::updateWindowList(State &state)
{
    const std::optional<QRectF> rect = state.currentElement->windowRect();
    if (!rect || state.windowList.isEmpty())
        return;
    const int index = indexOfFrame(state.windowList, state.currentFrame);
    if (index < 0)
        return;
    state.windowList[index].bounds = *rect;
    state.currentFrame = *rect;
}

// Ends the run but leaves m_state in place; clearing the controller's element is what makes
// isActive() refuse keys and blink steps that arrive later.
void MoveResizeMode::exitMode()
{
    if (m_state && m_state->currentElement)
        m_state->currentElement->hideOverlay();
    hideSnapTarget();
    m_controller.m_moveResizeElement.reset();
    if (m_controller.m_eventBlocker)
        m_controller.m_eventBlocker->unblockAll();
}

void MoveResizeMode::hideSnapTarget()
{
    if (m_controller.m_snapTargetOverlay)
        m_controller.m_snapTargetOverlay->hide();
}

// Clears the snap flag, its press count and the highlight together, so that the next snap starts
// counting from zero.
void MoveResizeMode::endSnap(State &state)
{
    state.snapped = false;
    state.resistanceCount = 0;
    hideSnapTarget();
}

// The element selected at this moment, or null once the run is over. Blink steps ask again each
// time, so after a change of window in mid-blink they act on the new one.
std::shared_ptr<WindowElementModel>
MoveResizeMode::activeElement(const std::weak_ptr<State> &weak) const
{
    const auto state = weak.lock();
    if (!state || !isActive(*state))
        return nullptr;
    return state->currentElement;
}

// Hides the frame and runs `then` one step later. Passing the continuation in lets the same step
// serve both hidden phases of the blink.
void MoveResizeMode::blinkHideStep(const std::weak_ptr<State> &state, std::function<void()> then)
{
    // Once the mode has ended the blink stops, so no frame is left behind.
    const auto element = activeElement(state);
    if (!element)
        return;
    element->hideOverlay();
    QTimer::singleShot(blinkStepMs, &m_context, std::move(then));
}

void MoveResizeMode::blinkShowStep(const std::weak_ptr<State> &state)
{
    const auto element = activeElement(state);
    if (!element)
        return;
    element->showOverlay();
    QTimer::singleShot(blinkStepMs, &m_context, [this, state] {
        blinkHideStep(state, [this, state] { blinkFinalShowStep(state); });
    });
}

void MoveResizeMode::blinkFinalShowStep(const std::weak_ptr<State> &state)
{
    if (const auto element = activeElement(state))
        element->showOverlay();
}

// Reads the style from the settings on each call, so a change shows at the next snap even during a
// run. The overlay is created at first use and restyled afterwards.
void MoveResizeMode::showSnapTargetOverlay(const QRectF &frame)
{
    const UserDefaults &defaults = UserDefaults::standard();
    const QString colorText = defaults.contains(SnapTargetColorKey)
                                  ? defaults.string(SnapTargetColorKey).value_or(QString())
                                  : DefaultSnapTargetColor;
    const QColor color = HexColor::fromHex(colorText, fallbackSnapTargetColor());
    const double storedWidth = defaults.doubleForKey(SnapTargetBorderWidthKey);
    // A stored width of zero or less gives way to the default; likewise the radius below needs at
    // least 1, so a stored 0 does not give square corners.
    const double width = storedWidth > 0 ? storedWidth : DefaultSnapTargetBorderWidth;
    const qint64 storedRadius = defaults.integerForKey(CornerRadiusKey);
    const double radius = storedRadius >= 1 ? double(storedRadius) : DefaultCornerRadius;
    // The type is tested first so that a stored false is respected, while a missing or non-boolean
    // value takes the default.
    const bool glow =
        defaults.isBool(SnapTargetGlowKey) ? defaults.boolForKey(SnapTargetGlowKey) : Keys::defaultSnapTargetGlow;

    std::unique_ptr<OverlayFrameWindowController> &overlay = m_controller.m_snapTargetOverlay;
    if (overlay)
        overlay->overlayView()->setStyle(color, width, radius, glow);
    else
        overlay = std::make_unique<OverlayFrameWindowController>(color, width, radius, glow);
    // The frame arrives in Accessibility coordinates, with y running down from the top, and the
    // overlay window is placed in AppKit ones, with y running up.
    overlay->setFrame(ScreensModel::axToCocoa(frame));
    overlay->orderFrontRegardless();
}

bool MoveResizeMode::isOn() const
{
    return m_controller.m_moveResizeElement != nullptr;
}

// This and the getters below read the latest run's state, which remains after the mode ends until
// the next start; their fallback values apply when no run has begun. Use isOn() to learn whether
// the mode is active.
QList<WindowInfo> MoveResizeMode::windowList() const
{
    return m_state ? m_state->windowList : QList<WindowInfo>();
}

int MoveResizeMode::currentIndex() const
{
    return m_state ? m_state->currentIndex : 0;
}

QRectF MoveResizeMode::currentFrame() const
{
    return m_state ? m_state->currentFrame : QRectF();
}

bool MoveResizeMode::isSnapped() const
{
    return m_state && m_state->snapped;
}

// Points into the run's state, so do not keep it: the next successful start replaces that state.
const MoveResizeSettings *MoveResizeMode::settings() const
{
    return m_state ? &m_state->settings : nullptr;
}

} // namespace tilvane
