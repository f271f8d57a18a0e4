/*
 * Connects global shortcuts to the overlay, move and resize, and focus switcher modes. Stored key
 * codes and modifiers become hot keys in registerShortcuts(); their callbacks, like other callers,
 * enter through handle(), which decides what to close and what to open. The modes do the work,
 * while this class owns them and the state they share, and exitAllModes() brings that state back
 * to normal before another mode opens. While the preferences window is open, registration is
 * paused; its closing resumes it with freshly read settings.
 */
#include "engine/MainController.h"

#include "engine/FocusSwitcherMode.h"
#include "engine/LayoutOverlayMode.h"
#include "engine/MoveResizeMode.h"
#include "engine/PreferencesWindowControlling.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "settings/ShortcutSettings.h"
#include "system/GlobalEventBlocker.h"
#include "system/OverlayFrameWindowController.h"
#include "system/WindowElementModel.h"

#include <QPointer>

#include <limits>

namespace tilvane {

const QString MainController::activateOverlayKeyCodeKey = ShortcutSettings::keyCodeKey(ShortcutSettings::Id::activateOverlay);
const QString MainController::activateOverlayModifiersKey =
    ShortcutSettings::modifiersKey(ShortcutSettings::Id::activateOverlay);
const QString MainController::moveResizeKeyCodeKey = ShortcutSettings::keyCodeKey(ShortcutSettings::Id::moveResize);
const QString MainController::moveResizeModifiersKey = ShortcutSettings::modifiersKey(ShortcutSettings::Id::moveResize);
const QString MainController::focusSwitcherKeyCodeKey = ShortcutSettings::keyCodeKey(ShortcutSettings::Id::focusSwitcher);
const QString MainController::focusSwitcherModifiersKey =
    ShortcutSettings::modifiersKey(ShortcutSettings::Id::focusSwitcher);
const QString &MainController::shortcutDidChangeNotification = ShortcutSettings::shortcutDidChangeNotification;
const QString MainController::preferencesWillCloseNotification =
    QStringLiteral("preferencesWillCloseNotification");

namespace {

// A stored number that fits 32 unsigned bits, or nullopt (absent, not a
// number, fractional values truncated, out of range).
std::optional<quint32> storedUInt32(const QString &key)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!defaults.isNumber(key))
        return std::nullopt;
    const double value = defaults.doubleForKey(key);
    // The negated comparison also rejects NaN, for which every ordering test is false. The range
    // is tested before truncation: 256.9 gives 256, but -0.5 is refused rather than becoming 0.
    if (!(value >= 0.0) || value > double(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(value);
}

// The secondary shortcuts: plain integer reads, 0 when absent or out of range.
quint32 plainUInt32(const QString &key)
{
    const qint64 value = UserDefaults::standard().integerForKey(key);
    if (value < 0 || value > qint64(std::numeric_limits<quint32>::max()))
        return 0;
    return quint32(value);
}

// The pointer form of any_cast yields null on a mismatch instead of throwing, so a missing
// argument and one of another type both give nullopt. The type must match exactly; no conversion
// is tried.
template <typename T>
std::optional<T> argument(const MainController::Arguments &arguments, size_t index)
{
    if (index >= arguments.size())
        return std::nullopt;
    if (const T *value = std::any_cast<T>(&arguments[index]))
        return *value;
    return std::nullopt;
}

// Absent, mistyped and null windows all come back as null, so callers need only one test.
std::shared_ptr<WindowElementModel> windowArgument(const MainController::Arguments &arguments, size_t index)
{
    return argument<std::shared_ptr<WindowElementModel>>(arguments, index).value_or(nullptr);
}

// Callers may pass the screens plain or already wrapped in an optional. These are different types
// to any_cast, so each is tried; a wrapped nullopt comes out as nullopt.
std::optional<ScreensModel> screensArgument(const MainController::Arguments &arguments, size_t index)
{
    if (auto screens = argument<ScreensModel>(arguments, index))
        return screens;
    if (auto screens = argument<std::optional<ScreensModel>>(arguments, index))
        return *screens;
    return std::nullopt;
}

} // namespace

MainController::MainController(std::shared_ptr<GlobalEventBlocker> eventBlocker,
                               std::unique_ptr<PreferencesManaging> preferences, QObject *parent)
    : QObject(parent), m_preferencesManager(std::move(preferences)), m_eventBlocker(std::move(eventBlocker))
{
    m_layoutOverlay = std::make_unique<LayoutOverlayMode>(*this);
    m_focusSwitcher = std::make_unique<FocusSwitcherMode>(*this);
    m_moveResize = std::make_unique<MoveResizeMode>(*this);

    m_layoutsManager.loadLayouts();
    m_layoutsManager.seedDefaultLayoutsIfNeeded();

    // The callback holds a QPointer, which turns null when the controller is destroyed, so a late
    // notification does nothing.
    QPointer<MainController> self(this);
    m_shortcutChangeObservation = NotificationCenter::defaultCenter().addObserver(
        shortcutDidChangeNotification, this, [self](const Notification &) {
            if (self)
                self->registerShortcuts();
        });
    registerShortcuts();
}

MainController::~MainController()
{
    // Observers go first, so no notification can start a registration while the members are being
    // taken apart. The second one exists only if preferences were opened, and it may remain long
    // after they closed.
    if (m_shortcutChangeObservation)
        NotificationCenter::defaultCenter().removeObserver(*m_shortcutChangeObservation);
    if (m_preferencesCloseObservation)
        NotificationCenter::defaultCenter().removeObserver(*m_preferencesCloseObservation);
    // The modes refer to the controller's members: end them first.
    m_moveResize.reset();
    m_focusSwitcher.reset();
    m_layoutOverlay.reset();
}

// Key code and modifiers fall back separately, so a stored key with unusable modifiers is paired
// with the default modifiers. A stored key code of 4294967296 is out of range and leaves the
// default in place, whereas a stored 0 is kept and switches the shortcut off in
// registerShortcuts().
MainController::StoredShortcut MainController::mainShortcut(ShortcutSettings::Id id) const
{
    // The engine's fallbacks are the QWERTY defaults, whatever the profile.
    const ShortcutSettings::Row row = ShortcutSettings::row(id, KeyboardLayoutProfile::qwerty);
    const QString &keyCodeKey = row.keyCodeKey;
    const QString &modifiersKey = row.modifiersKey;
    UserDefaults &defaults = UserDefaults::standard();
    StoredShortcut shortcut{row.defaultKeyCode, row.defaultModifiers};
    if (defaults.contains(keyCodeKey)) {
        // Any stored object is read as an integer (text that is no number
        // reads as 0, "not set"); a value beyond 32 unsigned bits is absent.
        const qint64 keyCode = defaults.integerForKey(keyCodeKey);
        if (keyCode >= 0 && keyCode <= qint64(std::numeric_limits<quint32>::max()))
            shortcut.keyCode = keyCode;
    }
    if (const auto modifiers = storedUInt32(modifiersKey))
        shortcut.modifiers = *modifiers;
    return shortcut;
}

qint64 MainController::activateOverlayKeyCode() const
{
    return mainShortcut(ShortcutSettings::Id::activateOverlay).keyCode;
}

quint32 MainController::activateOverlayModifiers() const
{
    return mainShortcut(ShortcutSettings::Id::activateOverlay).modifiers;
}

qint64 MainController::moveResizeKeyCode() const
{
    return mainShortcut(ShortcutSettings::Id::moveResize).keyCode;
}

quint32 MainController::moveResizeModifiers() const
{
    return mainShortcut(ShortcutSettings::Id::moveResize).modifiers;
}

qint64 MainController::focusSwitcherKeyCode() const
{
    return mainShortcut(ShortcutSettings::Id::focusSwitcher).keyCode;
}

quint32 MainController::focusSwitcherModifiers() const
{
    return mainShortcut(ShortcutSettings::Id::focusSwitcher).modifiers;
}

// Can be called repeatedly: it drops all hot keys and registers the current settings again, so a
// changed shortcut replaces its old one. While paused it returns at once, which keeps edits in the
// preferences window from activating hot keys.
void MainController::registerShortcuts()
{
    if (m_shortcutsPaused) {
        printLine(QStringLiteral("Shortcuts paused; not registering."));
        return;
    }
    printLine(QStringLiteral("Registering shortcuts: keyCode=%1, modifiers=%2")
                  .arg(activateOverlayKeyCode())
                  .arg(activateOverlayModifiers()));
    m_shortcutManager.unregisterAll();

    // The callbacks hold a weak pointer and call handle() without arguments, so actions fired by
    // hot key see no screens, window or layout id.
    QPointer<MainController> self(this);
    auto overlayCallback = [self](Action action) {
        if (!self)
            return;
        printLine(QStringLiteral("Activate overlay shortcut fired"));
        self->handle(action);
    };
    auto commonCallback = [self](Action action) {
        if (self)
            self->handle(action);
    };

    struct Main
    {
        Action action;
        qint64 keyCode;
        quint32 modifiers;
    };
    const Main mains[] = {
        {Action::activateOverlay, activateOverlayKeyCode(), activateOverlayModifiers()},
        {Action::moveResizeFrontmost, moveResizeKeyCode(), moveResizeModifiers()},
        {Action::focusSwitcher, focusSwitcherKeyCode(), focusSwitcherModifiers()},
    };
    for (const Main &main : mains) {
        // Key code 0 stands for "not set". Modifiers are not tested, so a main shortcut may have
        // none.
        if (main.keyCode == 0)
            continue;
        if (main.action == Action::activateOverlay)
            m_shortcutManager.registerHotKey(quint32(main.keyCode), main.modifiers, main.action, overlayCallback);
        else
            m_shortcutManager.registerHotKey(quint32(main.keyCode), main.modifiers, main.action, commonCallback);
    }

    struct Secondary
    {
        Action action;
        ShortcutSettings::Id id;
    };
    const Secondary secondaries[] = {
        {Action::nextLayout, ShortcutSettings::Id::nextLayout},
        {Action::previousLayout, ShortcutSettings::Id::previousLayout},
        {Action::nextScreen, ShortcutSettings::Id::nextScreen},
        {Action::previousScreen, ShortcutSettings::Id::previousScreen},
    };
    for (const Secondary &secondary : secondaries) {
        const quint32 keyCode = plainUInt32(ShortcutSettings::keyCodeKey(secondary.id));
        const quint32 modifiers = plainUInt32(ShortcutSettings::modifiersKey(secondary.id));
        // Unlike the main shortcuts, these need modifiers too and have no defaults here: with
        // either half missing, the shortcut stays unregistered.
        if (keyCode != 0 && modifiers != 0)
            m_shortcutManager.registerHotKey(keyCode, modifiers, secondary.action, commonCallback);
    }
}

// Arguments are matched by position, and the positions depend on the action: the window is third
// for moveClientWindow and jumpToLayout, but second for the layout and screen steps. A new caller
// must keep to the order read in its case.
void MainController::handle(Action action, const Arguments &arguments)
{
    switch (action) {
    case Action::cancel:
        exitAllModes();
        break;
    case Action::activateOverlay:
        // Tested before isShowingOverlay(), whose branch only closes: from move and resize mode
        // one press goes straight on to the overlay, while a press with the overlay shown
        // dismisses it.
        if (m_moveResizeElement) {
            exitAllModes();
            showOverlay(std::nullopt, nullptr);
        } else if (isShowingOverlay()) {
            exitAllModes();
        } else {
            showOverlay(std::nullopt, nullptr);
        }
        break;
    case Action::moveResizeFrontmost:
        toggleMoveResizeMode();
        break;
    case Action::moveClientWindow: {
        if (arguments.size() < 3)
            break;
        const auto frame = argument<QRectF>(arguments, 0);
        const auto screens = screensArgument(arguments, 1);
        const auto window = windowArgument(arguments, 2);
        // The move happens only when all three arguments have their expected types and the window
        // is not null; otherwise the action is ignored.
        if (frame && screens && window)
            moveClientWindow(*frame, window);
        break;
    }
    case Action::nextLayout:
    case Action::previousLayout: {
        // The index moves before the overlay is shown again, so the new overlay is built from the
        // newly current layout.
        if (action == Action::nextLayout)
            m_layoutsManager.selectNextLayout();
        else
            m_layoutsManager.selectPreviousLayout();
        // Screens and window are copied out before exitAllModes() takes down the present overlay,
        // so the next one can open for the same window.
        const auto screens = screensArgument(arguments, 0);
        const auto window = windowArgument(arguments, 1);
        exitAllModes();
        showOverlay(screens, window);
        break;
    }
    case Action::jumpToLayout: {
        const auto id = argument<QString>(arguments, 0);
        // An absent or unoffered id leaves here, before exitAllModes(), so whatever is on screen
        // stays as it was.
        if (!id || !m_layoutsManager.selectLayout(*id))
            break;
        const auto screens = screensArgument(arguments, 1);
        const auto window = windowArgument(arguments, 2);
        exitAllModes();
        showOverlay(screens, window);
        break;
    }
    // No direction is applied here: the overlay opens with the screens passed in, or with nullopt
    // when a hot key supplied none.
    case Action::nextScreen:
    case Action::previousScreen: {
        const auto screens = screensArgument(arguments, 0);
        const auto window = windowArgument(arguments, 1);
        exitAllModes();
        showOverlay(screens, window);
        break;
    }
    case Action::focusSwitcher:
        // As with the overlay shortcut, move and resize mode gives way to the switcher, but an
        // overlay already showing is closed without opening it.
        if (m_moveResizeElement) {
            exitAllModes();
            showFocusSwitcher();
        } else if (isShowingOverlay()) {
            exitAllModes();
        } else {
            showFocusSwitcher();
        }
        break;
    }
}

bool MainController::isShowingOverlay() const
{
    // An overlay of a layout without cells leaves the state normal but still
    // shows its legend and holds the keys: it counts as shown.
    return m_stateManager.currentState != States::normal || !m_overlayWindowManager.overlayWindows().isEmpty();
}

// This and the five methods after it forward to the mode objects, which exist from the constructor
// until the destructor.
void MainController::showOverlay(std::optional<ScreensModel> screens, std::shared_ptr<WindowElementModel> window)
{
    m_layoutOverlay->showOverlay(screens, std::move(window));
}

void MainController::moveClientWindow(const QRectF &frame, const std::shared_ptr<WindowElementModel> &window)
{
    m_layoutOverlay->moveClientWindow(frame, window);
}

void MainController::showSnapTargetOverlay(const QRectF &frame)
{
    m_moveResize->showSnapTargetOverlay(frame);
}

void MainController::showFocusSwitcher()
{
    m_focusSwitcher->showFocusSwitcher();
}

void MainController::dismissFocusSwitcher()
{
    m_focusSwitcher->dismissFocusSwitcher();
}

void MainController::toggleMoveResizeMode()
{
    m_moveResize->toggleMoveResizeMode();
}

// Can be called in any state, as the optional parts are tested before use. The selected layout
// index is not touched, so an overlay opened next continues with the same layout.
void MainController::exitAllModes()
{
    m_overlayWindowManager.hideOverlays();
    if (m_eventBlocker)
        m_eventBlocker->unblockAll();
    if (m_moveResizeElement) {
        m_moveResizeElement->hideOverlay();
        // handle() takes a non-null element to mean that move and resize mode is active, so it
        // must be cleared and not just hidden.
        m_moveResizeElement.reset();
    }
    if (m_snapTargetOverlay)
        m_snapTargetOverlay->hide();
    m_focusSwitcher->endSwitcher();
    // Set last, so that normal stands whatever the calls above leave in the state.
    m_stateManager.currentState = States::normal;
}

void MainController::showPreferences()
{
    // Observers from an earlier opening are removed first, so repeated calls do not pile up
    // callbacks.
    if (m_preferencesCloseObservation) {
        NotificationCenter::defaultCenter().removeObserver(*m_preferencesCloseObservation);
        m_preferencesCloseObservation.reset();
    }
    QObject::disconnect(m_preferencesWindowCloseConnection);
    // Unregistering alone would not be enough: a shortcut change made while preferences are open
    // calls registerShortcuts(), and only this flag stops it there.
    m_shortcutsPaused = true;
    m_shortcutManager.unregisterAll();
    if (m_eventBlocker)
        m_eventBlocker->unblockAll();
    m_preferencesManager->showPreferences();

    QPointer<MainController> self(this);
    m_preferencesCloseObservation = NotificationCenter::defaultCenter().addObserver(
        preferencesWillCloseNotification, this, [self](const Notification &) {
            printLine(QStringLiteral("Preferences close notification received; resuming shortcuts"));
            if (self)
                self->resumeShortcuts();
        });
    // Asked for after showPreferences(), and both the controller and its window may still be null.
    // The close signal is a second route beside the notification. If both arrive, registration
    // runs twice with the same outcome, since each run starts by unregistering everything.
    PreferencesWindowControlling *controller = m_preferencesManager->preferencesWindowController();
    if (controller && controller->window()) {
        m_preferencesWindowCloseConnection =
            connect(controller, &PreferencesWindowControlling::windowWillClose, this, [self] {
                printLine(QStringLiteral("Preferences window will close; resuming shortcuts"));
                if (self)
                    self->resumeShortcuts();
            });
    } else {
        printLine(QStringLiteral(
            "Preferences window not available to observe; relying on notification to resume shortcuts"));
    }
}

void MainController::resumeShortcuts()
{
    // Must be cleared before the call below, which would otherwise return without registering
    // anything.
    m_shortcutsPaused = false;
    registerShortcuts();
}

} // namespace tilvane
