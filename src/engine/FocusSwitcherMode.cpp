/*
 * Labels windows with letters and focuses the one whose letter is typed. showFocusSwitcher()
 * collects the windows, deals out the letters, draws labels or list panels, then takes over the
 * keyboard and watches for mouse clicks. The letters and toggle codes of one session travel in a
 * KeyContext copied into the key callback, while the panels and their visibility flags are
 * members. focusSwitcherKeyHandler() either flips a flag and refreshes, or dismisses the switcher
 * and focuses a match. endSwitcher() drops this object's own session state; dismissFocusSwitcher()
 * also clears the labels, the key blocking and the controller's state.
 */
#include "engine/FocusSwitcherMode.h"

#include "engine/MainController.h"
#include "overlay/LabelText.h"
#include "overlay/OverlayWindowManager.h"
#include "overlay/SwitcherPanelWindow.h"
#include "overlay/VisibleWindowInfo.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeys.h"
#include "settings/FocusSwitcherDisplayMode.h"
#include "settings/ShortcutSettings.h"
#include "settings/WindowSwitcherAppearanceKeys.h"
#include "system/FirstCharacter.h"
#include "system/GlobalEventBlocker.h"
#include "system/ScreensModel.h"
#include "system/WindowElementModel.h"

#include <QHash>
#include <QPointer>
#include <limits>

namespace tilvane {

// Letters are dealt in this order, so its length caps a session at 26 labelled windows, fewer when
// toggle keys take letters away.
const QString FocusSwitcherMode::kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

namespace {

const QString kMinimizedTitle = QStringLiteral("Minimized Windows");
const QString kAllWindowsTitle = QStringLiteral("All Windows");
const QString kUnknownApp = QStringLiteral("Unknown");

// A toggle's stored key code; its QWERTY default when 0 (not set), absent or
// beyond an int.
int storedToggleKeyCode(ShortcutSettings::Id id)
{
    // The row supplies both the storage key and the default, so the two belong to the same
    // shortcut.
    const ShortcutSettings::Row row = ShortcutSettings::row(id, KeyboardLayoutProfile::qwerty);
    const int defaultKeyCode = row.defaultKeyCode;
    // Read as 64 bits and checked before narrowing: a stored 4294967297 would otherwise turn into
    // key code 1.
    const qint64 stored = UserDefaults::standard().integerForKey(row.keyCodeKey);
    if (stored == 0 || stored < std::numeric_limits<int>::min() ||
        stored > std::numeric_limits<int>::max())
        return defaultKeyCode;
    return int(stored);
}

// A failed read and a value of another type both give nullopt, so callers handle a single "not
// available" case.
template <typename T>
std::optional<T> read(WindowAccess &ax, const AXElement &element, const QString &attribute)
{
    AXValue value;
    if (ax.copyAttribute(element, attribute, value) != AXError::Success)
        return std::nullopt;
    if (const T *typed = std::get_if<T>(&value))
        return *typed;
    return std::nullopt;
}

// One application's Accessibility windows, read once per build; each
// window's frame and title are read at most once, when first needed.
class AppWindows
{
public:
    // The window list is read right here, while frames and titles wait. If the read fails, both
    // caches stay empty and must not be indexed.
    AppWindows(WindowAccess &ax, qint64 pid)
        : m_ax(ax),
          m_elements(read<QList<AXElement>>(ax, ax.applicationElement(pid), AXName::Windows))
    {
        if (m_elements) {
            // One slot per window, so an index means the same window in the element list and in
            // both caches.
            m_frames.resize(size_t(m_elements->size()));
            m_titles.resize(size_t(m_elements->size()));
        }
    }

    // nullopt when "AXWindows" could not be read as a list of elements.
    const std::optional<QList<AXElement>> &elements() const { return m_elements; }

    // The title of the first window whose frame matches `bounds`; empty when
    // none matches or its title cannot be read.
    QString titleMatching(const QRectF &bounds)
    {
        if (!m_elements)
            return {};
        // Stops at the first match, which leaves the frames of later windows unread.
        for (qsizetype i = 0; i < m_elements->size(); ++i) {
            const std::optional<QRectF> &frame = this->frame(i);
            if (frame && WindowElementModel::framesMatch(*frame, bounds))
                return title(i);
        }
        return {};
    }

    // Needs elements() to hold a list and i to be inside it. A title that cannot be read is cached
    // as an empty string, so it is not asked for again.
    QString title(qsizetype i)
    {
        auto &title = m_titles[size_t(i)];
        if (!title)
            title = boundedLabelText(read<QString>(m_ax, m_elements->at(i), AXName::Title).value_or(QString()));
        return *title;
    }

private:
    const std::optional<QRectF> &frame(qsizetype i)
    {
        auto &slot = m_frames[size_t(i)];
        if (!slot) {
            const AXElement &element = m_elements->at(i);
            const auto position = read<QPointF>(m_ax, element, AXName::Position);
            // The size is not asked for when the position failed, since a frame needs both.
            const auto size = position ? read<QSizeF>(m_ax, element, AXName::Size) : std::nullopt;
            slot =
                (position && size) ? std::optional<QRectF>(QRectF(*position, *size)) : std::nullopt;
        }
        return *slot;
    }

    // Held by reference, so an AppWindows must not outlive the platform's window access;
    // enumerateWindows() keeps them as locals.
    WindowAccess &m_ax;
    std::optional<QList<AXElement>> m_elements;
    // Two levels of optional: an empty outer one means not read yet, an empty inner one means read
    // without getting a frame. With a single level, a failing window would be queried again at
    // each comparison.
    std::vector<std::optional<std::optional<QRectF>>> m_frames;
    std::vector<std::optional<QString>> m_titles;
};

// An application that is not found and one with an empty name both become "Unknown".
QString nameOrUnknown(const std::optional<RunningApplication> &app)
{
    return app && !app->localizedName.isEmpty() ? boundedLabelText(app->localizedName) : kUnknownApp;
}

} // namespace

// What one build found. The order within each list matters, because letters are dealt in it.
struct FocusSwitcherMode::Windows
{
    QList<FocusWindowInfo> visible;
    QList<MinimizedWindowInfo> minimized;
};

FocusSwitcherMode::FocusSwitcherMode(MainController &controller) : m_controller(controller) {}

FocusSwitcherMode::~FocusSwitcherMode()
{
    // Panels and the mouse monitor are released here; the controller's overlays, key blocker and
    // state are left to dismissFocusSwitcher().
    endSwitcher();
}

// --- settings and letters -----------------------------------------------------

int FocusSwitcherMode::toggleMinimizedKeyCode()
{
    return storedToggleKeyCode(ShortcutSettings::Id::fsToggleMinimized);
}

int FocusSwitcherMode::toggleAllWindowsKeyCode()
{
    return storedToggleKeyCode(ShortcutSettings::Id::fsToggleAllWindows);
}

LabelPosition FocusSwitcherMode::popupPosition()
{
    // Two fallbacks: an absent setting takes the default name, and a name that matches no position
    // gives center.
    const QString raw = UserDefaults::standard()
                            .string(ShortcutSettings::fsPopupPositionKey)
                            .value_or(ShortcutSettings::fsPopupPositionDefault);
    return labelPositionFromRawValue(raw).value_or(LabelPosition::center);
}

std::optional<QString> FocusSwitcherMode::character(int keyCode)
{
    // The layout translates 16-bit key codes; any other code types nothing.
    if (keyCode < 0 || keyCode > 0xFFFF)
        return std::nullopt;
    const std::optional<QString> typed = Platform::current().keyboardLayout().character(keyCode);
    if (!typed || typed->isEmpty())
        return std::nullopt;
    // Uppercasing can lengthen the text ("ß" becomes "SS"), so the first character is taken
    // afterwards, giving "S".
    return firstCharacter(typed->toUpper());
}

// Takes out the letters the two toggle keys type in the current keyboard layout, because the key
// handler checks toggles before letters and such a label could not be reached. Toggles typing M
// and A leave 24 letters starting at B; a toggle that types no letter removes nothing.
QString FocusSwitcherMode::alphabet(int toggleMinimizedKeyCode, int toggleAllWindowsKeyCode)
{
    QString letters = kAlphabet;
    for (int keyCode : {toggleMinimizedKeyCode, toggleAllWindowsKeyCode}) {
        // A character made of several QChars cannot occur in the alphabet, and at(0) would be just
        // a part of it.
        if (const auto c = character(keyCode); c && c->size() == 1)
            letters.remove(c->at(0));
    }
    return letters;
}

// A fixed dark scheme that does not depend on the appearance settings: white at various opacities
// on a nearly opaque grey.
MinimizedWindowsListView::Colors FocusSwitcherMode::panelColors()
{
    auto white = [](double opacity) { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, float(opacity)); };
    MinimizedWindowsListView::Colors colors;
    colors.bgColor = QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.92f);
    colors.borderColor = white(0.25);
    colors.titleColor = white(1.0);
    colors.labelColor = white(1.0);
    colors.labelBorderColor = white(0.5);
    colors.appNameColor = white(0.95);
    colors.windowTitleColor = white(0.55);
    return colors;
}

QList<MinimizedWindowEntry> FocusSwitcherMode::allWindowsEntries(const VisibleLetterMap &labels)
{
    // The map is ordered by letter already.
    QList<MinimizedWindowEntry> entries;
    entries.reserve(qsizetype(labels.size()));
    for (const auto &[letter, window] : labels)
        entries.append(MinimizedWindowEntry(QString(letter), window.appName, window.windowTitle));
    return entries;
}

QPointF FocusSwitcherMode::panelOrigin(LabelPosition position, const QRectF &visibleFrame,
                                       const QSizeF &size)
{
    // kPanelMargin is in points and the frame in pixels, so on a screen with ratio 2 the margin
    // doubles.
    const double margin = kPanelMargin * ScreensModel::pixelRatio(visibleFrame);
    return OverlayWindowManager::labelBox(position, visibleFrame, margin, size).topLeft();
}

// --- the build --------------------------------------------------------------------

FocusSwitcherMode::Windows FocusSwitcherMode::enumerateWindows()
{
    Platform &platform = Platform::current();
    Workspace &workspace = platform.workspace();
    WindowAccess &ax = platform.windowAccess();
    const qint64 ownPid = workspace.ownPid();

    // Every application's windows are read at most once in a build.
    std::map<qint64, AppWindows> appWindows;
    // Creates an application's entry on first use. The returned reference stays valid while others
    // are added, because std::map does not move its elements.
    auto windowsOf = [&](qint64 pid) -> AppWindows & {
        auto it = appWindows.find(pid);
        if (it == appWindows.end())
            it = appWindows.try_emplace(pid, ax, pid).first;
        return it->second;
    };
    QHash<qint64, QString> appNames;
    auto appNameOf = [&](qint64 pid) {
        auto it = appNames.constFind(pid);
        if (it == appNames.cend())
            it = appNames.insert(pid, nameOrUnknown(workspace.application(pid)));
        return it.value();
    };

    Windows found;
    // First pass: windows on screen, in the order the platform lists them. The pid check comes
    // before the cast to qint32, so an outsized pid is skipped and does not wrap round to another
    // process.
    for (const WindowListEntry &entry : platform.windowList().onScreenWindows()) {
        if (entry.pid < std::numeric_limits<qint32>::min() ||
            entry.pid > std::numeric_limits<qint32>::max())
            continue;
        if (entry.layer != 0 || entry.pid == ownPid)
            continue;
        // Written as "not greater than", which also drops a NaN size. A window 50 wide is left
        // out, one 51 by 51 is kept.
        if (!(entry.bounds.width() > 50) || !(entry.bounds.height() > 50))
            continue;
        FocusWindowInfo window;
        window.pid = qint32(entry.pid);
        window.bounds = entry.bounds;
        window.appName = appNameOf(entry.pid);
        // The window list and the Accessibility windows are matched by frame. Without a match the
        // title is empty, but the window still gets its place in the list.
        window.windowTitle = windowsOf(entry.pid).titleMatching(entry.bounds);
        found.visible.append(window);
    }

    // Second pass: minimized windows are looked for among the Accessibility windows of regular
    // applications, reusing what the first pass already read.
    for (const RunningApplication &app : workspace.runningApplications()) {
        if (app.activationPolicy != RunningApplication::ActivationPolicy::Regular ||
            app.pid == ownPid)
            continue;
        if (app.pid < std::numeric_limits<qint32>::min() ||
            app.pid > std::numeric_limits<qint32>::max())
            continue;
        AppWindows &windows = windowsOf(app.pid);
        if (!windows.elements())
            continue;
        const QList<AXElement> &elements = *windows.elements();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // The comparison is with an optional, so a window whose minimized state cannot be read
            // is skipped like one that is not minimized.
            if (read<bool>(ax, elements[i], AXName::Minimized) != true)
                continue;
            MinimizedWindowInfo window;
            window.pid = qint32(app.pid);
            // The element itself is kept because focusMinimizedWindow() restores the window
            // through it; a visible window is found again by pid and bounds.
            window.axWindow = elements[i];
            window.appName = nameOrUnknown(app);
            window.windowTitle = windows.title(i);
            found.minimized.append(window);
        }
    }
    return found;
}

void FocusSwitcherMode::drawLabel(QChar letter, const FocusWindowInfo &window, double primaryHeight)
{
    // Turns the window list's coordinates into those of the overlays. The height is passed in so
    // that a loop over many windows looks it up once.
    const QRectF frame = ScreensModel::flipped(window.bounds, primaryHeight);
    m_controller.m_overlayWindowManager.showWindowLabel(
        QString(letter), VisibleWindowInfo{frame, window.appName, window.windowTitle}, frame);
}

// Makes one panel per screen, in screen order, which positionMinimizedPanels() relies on to pair
// them by index. The panels are not shown here.
std::vector<std::unique_ptr<SwitcherPanelWindow>>
FocusSwitcherMode::makePanels(const QList<MinimizedWindowEntry> &entries, const QString &title)
{
    // Measured once in points and scaled per screen below: 200 by 100 points become 400 by 200
    // pixels at ratio 2.
    const QSizeF points = SwitcherPanelWindow::fittingSize(entries, title);
    const LabelPosition position = popupPosition();
    const MinimizedWindowsListView::Colors colors = panelColors();
    std::vector<std::unique_ptr<SwitcherPanelWindow>> panels;
    for (const ScreenInfo &screen : Platform::current().screens().screens()) {
        // Points of the panel's drawing, as pixels of its screen.
        const QSizeF size = points * ScreensModel::pixelRatio(screen.visibleFrame);
        const QPointF origin = panelOrigin(position, screen.visibleFrame, size);
        panels.push_back(
            std::make_unique<SwitcherPanelWindow>(entries, title, colors, QRectF(origin, size)));
    }
    return panels;
}

void FocusSwitcherMode::showFocusSwitcher()
{
    MainController &controller = m_controller;
    // The windows are collected before anything is changed, so finding none returns with state,
    // panels and key blocking as they were.
    const Windows windows = enumerateWindows();
    if (windows.visible.isEmpty() && windows.minimized.isEmpty()) {
        printLine(QStringLiteral("No windows found for focus switcher"));
        return;
    }

    // Fixes letters and toggle codes for the whole session; a shortcut changed meanwhile takes
    // effect at the next showing.
    KeyContext context;
    context.toggleMinimizedKeyCode = toggleMinimizedKeyCode();
    context.toggleAllWindowsKeyCode = toggleAllWindowsKeyCode();
    const QString letters =
        alphabet(context.toggleMinimizedKeyCode, context.toggleAllWindowsKeyCode);
    // An absent or different value compares unequal, so labels over the windows are what appears
    // unless the list was chosen.
    const bool listMode =
        UserDefaults::standard().string(QString::fromLatin1(WindowSwitcherAppearanceKeys::defaultDisplayMode)) ==
        rawValue(FocusSwitcherDisplayMode::windowList);

    // Visible windows take the first letters, minimized windows the rest.
    auto visibleLetters = std::make_shared<VisibleLetterMap>();
    const double primaryHeight = ScreensModel::primaryScreenHeight();
    // Runs on across both loops, so no letter is given twice. With letters B, C, D and so on, two
    // visible windows take B and C and the first minimized one takes D. Windows left over when the
    // letters run out get neither a label nor a list entry.
    qsizetype counter = 0;
    for (const FocusWindowInfo &window : windows.visible) {
        if (counter >= letters.size())
            break;
        const QChar letter = letters.at(counter++);
        visibleLetters->emplace(letter, window);
        // In list mode the letters appear in the panel instead, and labels are drawn later if the
        // user toggles the list off.
        if (!listMode) {
            printLine(QStringLiteral("🔍 Focus Switcher: Label ") + letter + QStringLiteral(" → ") +
                      window.appName + QStringLiteral(" - ") + window.windowTitle);
            drawLabel(letter, window, primaryHeight);
        }
    }
    QList<MinimizedWindowEntry> minimizedEntries;
    for (const MinimizedWindowInfo &window : windows.minimized) {
        if (counter >= letters.size())
            break;
        const QChar letter = letters.at(counter++);
        context.minimizedLetters.emplace(letter, window);
        minimizedEntries.append(
            MinimizedWindowEntry(QString(letter), window.appName, window.windowTitle));
    }
    // Shared, so copies of the context refer to one map of visible windows and do not duplicate
    // it.
    context.visibleLetters = visibleLetters;

    // Clears an earlier session's panels, flags and monitor. It has to run before the new panels
    // are made, or it would close them too; the labels drawn above are not affected.
    endSwitcher();
    if (!minimizedEntries.isEmpty()) {
        printLine(QStringLiteral("🔧 Minimized panel positioning: visible windows=%1, minimized=%2")
                      .arg(windows.visible.size())
                      .arg(minimizedEntries.size()));
        // Made now but left hidden until the toggle key asks for them.
        m_minimizedWindowsPanels = makePanels(minimizedEntries, kMinimizedTitle);
    }
    if (!windows.visible.isEmpty()) {
        // Built in both modes, so that the toggle key has panels to show even when the session
        // starts with labels.
        m_allWindowsListPanels = makePanels(allWindowsEntries(*visibleLetters), kAllWindowsTitle);
        if (listMode) {
            for (const auto &panel : m_allWindowsListPanels)
                panel->orderFrontRegardless();
            m_isAllWindowsPanelVisible = true;
        }
    }

    controller.m_stateManager.currentState = States::overlayOn;
    // Both callbacks hold a weak pointer and do nothing once the controller is gone.
    QPointer<MainController> weak(&controller);
    if (GlobalEventBlocker *blocker = controller.m_eventBlocker.get()) {
        // Starts from an empty set, then blocks codes 0 to 255, so typing goes to the switcher and
        // not to the active application. With no blocker there is no key handling, but the mouse
        // monitor below is still installed.
        blocker->unblockAll();
        for (int code = 0; code < 256; ++code)
            blocker->block(code);
        blocker->applyBlockedKeys();
        // The context is captured by value because the local one ends with this function while the
        // callback lives on.
        blocker->setOnBlockKey(
            [weak, context](int keyCode, const QString &character, quint64 modifierFlags) {
                if (weak)
                    weak->focusSwitcherMode().focusSwitcherKeyHandler(context, keyCode, character,
                                                                      modifierFlags);
            });
    }
    // A mouse press dismisses the switcher. The returned id is kept because endSwitcher() needs it
    // to remove the monitor.
    m_focusSwitcherMouseMonitor = Platform::current().globalMouse().addMouseDownMonitor([weak] {
        if (weak)
            weak->dismissFocusSwitcher();
    });
}

// --- keys, toggles and panels ---------------------------------------------------------

void FocusSwitcherMode::focusSwitcherKeyHandler(const KeyContext &context, int keyCode,
                                                const QString &character, quint64)
{
    // The order of the checks is the priority: Escape, the two toggles, then letters. If both
    // toggles share a key code, the minimized one wins.
    if (keyCode == VirtualKey::Escape) {
        dismissFocusSwitcher();
        return;
    }
    if (keyCode == context.toggleMinimizedKeyCode) {
        // With nothing to toggle the key is still used up here; falling through would treat it as
        // a letter and dismiss the switcher.
        if (m_minimizedWindowsPanels.empty())
            return;
        m_isMinimizedPanelVisible = !m_isMinimizedPanelVisible;
        refreshFocusSwitcherPanels(*context.visibleLetters);
        return;
    }
    if (keyCode == context.toggleAllWindowsKeyCode) {
        if (m_allWindowsListPanels.empty())
            return;
        m_isAllWindowsPanelVisible = !m_isAllWindowsPanelVisible;
        refreshFocusSwitcherPanels(*context.visibleLetters);
        return;
    }

    const QString letter = firstCharacter(character.toUpper());
    // Anything but a single QChar becomes the null character, which matches no label. An unknown
    // key therefore closes the switcher without focusing a window.
    const QChar key = letter.size() == 1 ? letter.at(0) : QChar();
    // The switcher goes first: without a key tap, taking it down hands the
    // keyboard back to the application that was active before, which must
    // not undo the activation below.
    const auto visible = context.visibleLetters->find(key);
    const auto minimized = context.minimizedLetters.find(key);
    dismissFocusSwitcher();
    if (visible != context.visibleLetters->end())
        focusVisibleWindow(visible->second);
    else if (minimized != context.minimizedLetters.end())
        focusMinimizedWindow(minimized->second);
}

void FocusSwitcherMode::focusVisibleWindow(const FocusWindowInfo &window)
{
    // Activating brings the application forward; the window is then picked out of it by its
    // bounds.
    Platform::current().workspace().activate(window.pid);
    // Finding the window raises it; the model itself is not needed.
    WindowElementModel::find(window.pid, window.bounds);
}

void FocusSwitcherMode::focusMinimizedWindow(const MinimizedWindowInfo &window)
{
    Platform &platform = Platform::current();
    WindowAccess &ax = platform.windowAccess();
    // The window is restored before it is raised and its application activated. The results are
    // not checked, so a failed step does not stop the next.
    ax.setAttribute(window.axWindow, AXName::Minimized, false);
    ax.performAction(window.axWindow, AXName::Raise);
    platform.workspace().activate(window.pid);
}

void FocusSwitcherMode::refreshFocusSwitcherPanels(const VisibleLetterMap &labels)
{
    // Redraws from the two flags rather than from what was on screen: labels are cleared first and
    // come back when the all-windows list is off, so the two take turns.
    m_controller.m_overlayWindowManager.hideOverlays();
    if (!m_isAllWindowsPanelVisible) {
        const double primaryHeight = ScreensModel::primaryScreenHeight();
        for (const auto &[letter, window] : labels)
            drawLabel(letter, window, primaryHeight);
    }
    for (const auto &panel : m_allWindowsListPanels) {
        if (m_isAllWindowsPanelVisible)
            panel->orderFrontRegardless();
        else
            panel->orderOut();
    }
    if (m_isMinimizedPanelVisible && !m_minimizedWindowsPanels.empty()) {
        // Placed anew on each refresh, because the position depends on whether the all-windows
        // list is showing.
        positionMinimizedPanels(m_isAllWindowsPanelVisible);
        for (const auto &panel : m_minimizedWindowsPanels)
            panel->orderFrontRegardless();
    } else {
        for (const auto &panel : m_minimizedWindowsPanels)
            panel->orderOut();
    }
}

void FocusSwitcherMode::positionMinimizedPanels(bool allWindowsPanelsShown)
{
    if (m_minimizedWindowsPanels.empty())
        return;
    const LabelPosition position = popupPosition();
    const QList<ScreenInfo> screens = Platform::current().screens().screens();
    // Panels and screens are paired by index. The second bound covers a screen that was unplugged
    // since the panels were made; a panel without a screen keeps its frame.
    for (size_t i = 0; i < m_minimizedWindowsPanels.size() && qsizetype(i) < screens.size(); ++i) {
        SwitcherPanelWindow &panel = *m_minimizedWindowsPanels[i];
        const QRectF visibleFrame = screens[qsizetype(i)].visibleFrame;
        // Already in pixels from makePanels(), so it must not be scaled again.
        const QSizeF size = panel.frame().size();
        QPointF origin = panelOrigin(position, visibleFrame, size);
        // Clear of the all-windows panel on the same screen, by a gap in points.
        double offset = 0.0;
        if (allWindowsPanelsShown && !m_allWindowsListPanels.empty()) {
            // Uses the list panel of the same screen, or the first one when there are fewer lists
            // than minimized panels.
            const size_t list = i < m_allWindowsListPanels.size() ? i : 0;
            offset = m_allWindowsListPanels[list]->frame().height();
        }
        const double gap = 10.0 * ScreensModel::pixelRatio(visibleFrame);
        if (offset > 0) {
            switch (position) {
            case LabelPosition::topLeft:
            case LabelPosition::top:
            case LabelPosition::topRight:
                // y grows upward in these frames, so subtracting moves the panel down from the top
                // edge. Below a list 300 high at ratio 1 it drops by 310.
                origin.ry() -= offset + gap;
                break;
            case LabelPosition::leading:
            case LabelPosition::center:
            case LabelPosition::trailing:
                origin.ry() -= offset / 2.0 + gap;
                break;
            case LabelPosition::bottomLeft:
            case LabelPosition::bottom:
            case LabelPosition::bottomRight:
                // At the bottom edge the panel goes above the list, so the same distance is added.
                origin.ry() += offset + gap;
                break;
            }
        }
        panel.setFrame(QRectF(origin, size));
    }
}

// --- dismissal --------------------------------------------------------------------

void FocusSwitcherMode::dismissFocusSwitcher()
{
    MainController &controller = m_controller;
    // Undoes what showFocusSwitcher() set up: labels, blocked keys, panels and monitor, and last
    // the controller's state. Used by Escape, letter keys and mouse clicks alike.
    controller.m_overlayWindowManager.hideOverlays();
    if (controller.m_eventBlocker)
        controller.m_eventBlocker->unblockAll();
    endSwitcher();
    controller.m_stateManager.currentState = States::normal;
}

void FocusSwitcherMode::endSwitcher()
{
    // An id of 0 means no monitor. Together with the emptied panel lists this makes a second call
    // harmless, which matters because showing, dismissing and destruction all come through here.
    if (m_focusSwitcherMouseMonitor != 0) {
        // The destructor may run when there is no current platform any more; the id is then just
        // forgotten.
        if (Platform::hasCurrent())
            Platform::current().globalMouse().removeMonitor(m_focusSwitcherMouseMonitor);
        m_focusSwitcherMouseMonitor = 0;
    }
    // Panels are closed before clear() destroys them.
    for (const auto &panel : m_minimizedWindowsPanels)
        panel->close();
    m_minimizedWindowsPanels.clear();
    for (const auto &panel : m_allWindowsListPanels)
        panel->close();
    m_allWindowsListPanels.clear();
    // Both flags go back to hidden, so the first toggle of the next session shows its panel.
    m_isMinimizedPanelVisible = false;
    m_isAllWindowsPanelVisible = false;
}

} // namespace tilvane
