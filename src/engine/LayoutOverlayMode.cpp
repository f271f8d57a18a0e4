/*
 * Draws the current layout's cells with their letters on the current screen and turns the key
 * presses that follow into controller actions. showOverlay settles the target window and screen,
 * draws the cells and the legend, then installs a key handler and blocks the keys it listens for.
 * The handler moves nothing itself: it passes the window along in the action arguments, so a
 * layout or screen change keeps the same target. moveClientWindow turns a chosen cell into a
 * window frame. Cells travel as QRectF values whose width and height slots hold the top-right
 * corner, not a size.
 */
#include "engine/LayoutOverlayMode.h"

#include "engine/MainController.h"
#include "overlay/LegendRow.h"
#include "platform/KeyTap.h"
#include "platform/Log.h"
#include "platform/ModifierKeys.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeys.h"
#include "settings/ShortcutSettings.h"
#include "system/GeometryText.h"
#include "system/GlobalEventBlocker.h"
#include "system/WindowElementModel.h"

#include <QPointer>

#include <limits>

namespace tilvane {

// Indexed by a window's position in the layout without a range check, so kMaxCells must not exceed
// these 26 letters.
const QString LayoutOverlayMode::kCellLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

namespace {

struct OverlayKey
{
    ShortcutSettings::Id id;
    int arrowKeyCode;
};

// The layout and screen keys, in the order they are tried.
constexpr OverlayKey kNextLayout{ShortcutSettings::Id::nextLayout, VirtualKey::DownArrow};
constexpr OverlayKey kPreviousLayout{ShortcutSettings::Id::previousLayout, VirtualKey::UpArrow};
constexpr OverlayKey kNextScreen{ShortcutSettings::Id::nextScreen, VirtualKey::RightArrow};
constexpr OverlayKey kPreviousScreen{ShortcutSettings::Id::previousScreen, VirtualKey::LeftArrow};

// Whether a key press is the stored shortcut of an overlay key, or its arrow
// when none is stored. Key codes compare as 16-bit and masks as 32-bit
// unsigned values; a stored value outside those ranges never matches.
bool matches(const OverlayKey &key, int keyCode, quint32 mask)
{
    UserDefaults &defaults = UserDefaults::standard();
    const qint64 storedKeyCode = defaults.integerForKey(ShortcutSettings::keyCodeKey(key.id));
    const qint64 storedMask = defaults.integerForKey(ShortcutSettings::modifiersKey(key.id));
    // A stored key code of 0 reads as unset, whatever mask is stored with it, and the arrow then
    // counts only without modifiers.
    if (storedKeyCode == 0)
        return keyCode == key.arrowKeyCode && mask == 0;
    // The range check has to come before the cast: a stored mask of 4294967296 would wrap to 0 and
    // match the key pressed without modifiers.
    if (storedKeyCode < 0 || storedKeyCode > 0xFFFF || storedMask < 0 ||
        storedMask > qint64(std::numeric_limits<quint32>::max()))
        return false;
    return keyCode == storedKeyCode && mask == quint32(storedMask);
}

// Whether typed text starts with a numeric character (by code point, so
// digits outside the basic plane count too).
bool isNumeric(const QString &character)
{
    // Two UTF-16 units are enough for one surrogate pair. Of a text like "12" only the first code
    // point is tested.
    const QList<uint> codePoints = character.left(2).toUcs4();
    return !codePoints.isEmpty() && QChar::isNumber(char32_t(codePoints.first()));
}

std::any screensValue(const std::optional<ScreensModel> &screens)
{
    // A missing screen becomes an empty value instead of being dropped, so the window stays the
    // second argument.
    return screens ? std::any(*screens) : std::any();
}

} // namespace

// Either argument may be absent: a null window is captured afresh, and absent screens are worked
// out from the window's rectangle. Every early return comes before anything is drawn or any key is
// blocked.
void LayoutOverlayMode::showOverlay(std::optional<ScreensModel> screens, std::shared_ptr<WindowElementModel> window)
{
    MainController &controller = m_controller;
    if (controller.m_shortcutsPaused) {
        printLine(QStringLiteral("Overlay suppressed: shortcuts paused"));
        return;
    }
    if (!window) {
        // Only a fresh capture is checked: the window that a layout or screen
        // key hands back is the one the overlay opened for, and stays so.
        window = WindowElementModel::create();
        if (!window->hasWindowElement()) {
            printLine(QStringLiteral("Frontmost element invalid; cannot show overlay"));
            return;
        }
    }
    // Must run before currentScreen() is read below, because the cells are drawn on the screen it
    // returns. When the caller passes screens, the current screen is left as it was already set.
    if (!screens) {
        const auto rect = window->windowRect();
        if (!rect)
            return;
        if (!ScreensModel::updateCurrentScreen(*rect)) {
            printLine(QStringLiteral("No screens model; cannot show overlay"));
            return;
        }
        screens = ScreensModel();
    }

    const auto layout = controller.m_layoutsManager.currentLayout();
    // Without a current layout the list is empty: no cells and no letters, but the legend and the
    // key handler are still set up.
    const QList<WindowModel> rects = layout ? layout->windows : QList<WindowModel>();
    // Windows beyond kMaxCells are neither drawn nor reachable by a letter.
    const qsizetype cellCount = std::min<qsizetype>(rects.size(), kMaxCells);

    QHash<QChar, QRectF> letterToCell;
    letterToCell.reserve(cellCount);
    QList<QRectF> cells;
    for (qsizetype i = 0; i < cellCount; ++i) {
        const WindowModel &w = rects[i];
        // Stores corners, not a size: a cell from 0.5 to 1 across has x 0.5 and width 1, not 0.5.
        // cellFrame reads it back the same way.
        cells.append(QRectF(w.bottom_left_x, w.bottom_left_y, w.top_right_x, w.top_right_y));
        letterToCell.insert(kCellLetters[i], cells.last());
    }
    // A cell shows the letter of the last rectangle equal to it (exactly:
    // QRectF's own comparison is fuzzy).
    auto drawnLetter = [&cells](qsizetype i) {
        const auto same = [](const QRectF &a, const QRectF &b) {
            return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() &&
                   a.height() == b.height();
        };
        // Searches from the end so that the last equal cell wins. If cells A and C are equal, both
        // are drawn as C, while letterToCell keeps both letters, so either key leads to the same
        // place.
        for (qsizetype j = cells.size() - 1; j > i; --j)
            if (same(cells[j], cells[i]))
                return kCellLetters[j];
        return kCellLetters[i];
    };

    const auto current = ScreensModel::currentScreen();
    OverlayWindowManager &overlays = controller.m_overlayWindowManager;
    if (current) {
        for (qsizetype i = 0; i < cellCount; ++i) {
            const WindowModel &w = rects[i];
            overlays.showZoneOverlay(QString(drawnLetter(i)), w.bottom_left_x, w.bottom_left_y,
                                     w.top_right_x, w.top_right_y, current->visibleFrame);
        }
        QList<LegendRow> rows;
        for (const ShortcutLegendEntry &entry : controller.m_layoutsManager.shortcutLegendEntries())
            rows.append({entry.digit, entry.name, entry.isActive});
        overlays.showShortcutsLegend(rows, current->visibleFrame);
    }

    if (GlobalEventBlocker *blocker = controller.m_eventBlocker.get()) {
        // The handler runs after this function has returned, so it watches the controller through
        // a QPointer and holds everything else by value. Its shared pointer keeps the window model
        // alive as long as the handler exists.
        QPointer<MainController> weak(&controller);
        const ScreensModel token = *screens;
        blocker->setOnBlockKey([weak, token, window, letterToCell](int keyCode, const QString &character,
                                                                  quint64 modifierFlags) {
            if (!weak)
                return;
            MainController &c = *weak;
            const quint32 mask = carbonMaskForFlags(modifierFlags);
            using Args = MainController::Arguments;
            // Stored shortcuts are tried before Escape, digits and letters, so a shortcut placed
            // on a cell's letter takes that key away from the cell.
            if (matches(kNextLayout, keyCode, mask)) {
                c.handle(Action::nextLayout, Args{token, window});
            } else if (matches(kPreviousLayout, keyCode, mask)) {
                c.handle(Action::previousLayout, Args{token, window});
            } else if (matches(kNextScreen, keyCode, mask)) {
                // The neighbouring screen is looked up when the key is pressed, unlike the token,
                // which was fixed when the overlay opened.
                c.handle(Action::nextScreen, Args{screensValue(ScreensModel::next()), window});
            } else if (matches(kPreviousScreen, keyCode, mask)) {
                c.handle(Action::previousScreen, Args{screensValue(ScreensModel::previous()), window});
            } else if (keyCode == VirtualKey::Escape) {
                c.handle(Action::cancel);
            } else if (isNumeric(character)) {
                // A digit that has no layout triggers no action, not even a cancel.
                if (const auto id = c.m_layoutsManager.layoutID(character))
                    c.handle(Action::jumpToLayout, Args{*id, token, window});
            } else {
                // Upper-casing lets "a" pick cell A. A key that types no text skips the lookup and
                // ends in the cancel below.
                const QString upper = character.toUpper();
                const auto it = upper.isEmpty() ? letterToCell.cend() : letterToCell.constFind(upper.at(0));
                if (it != letterToCell.cend())
                    c.handle(Action::moveClientWindow, Args{it.value(), token, window});
                // Reached by a letter that has a cell, after its move, as well as by a key that
                // matches nothing.
                c.handle(Action::cancel);
            }
            printLine(QStringLiteral("Blocker blocked key: %1 ").arg(keyCode));
        });
        // Registers key codes 0 to 255, so keys without a function here also reach the handler,
        // where they cancel. The handler is set before applyBlockedKeys is called.
        for (int code = 0; code < 256; ++code)
            blocker->block(code);
        blocker->applyBlockedKeys();
    }

    // The state follows what the overlay manager reports, so it stays unchanged when nothing
    // became visible.
    if (overlays.isOverlayVisible())
        controller.m_stateManager.currentState = States::overlayOn;
}

// Scales a unit-square cell to the visible frame and flips y, so the result is measured down from
// the top of the main frame. For a visible frame at (0, 25) of 1000 by 800, a main height of 900
// and the corners (0.5, 0) and (1, 0.5), the result is x 500, y 900 - (25 + 400) = 475, width 500,
// height 400.
QRectF LayoutOverlayMode::cellFrame(const QRectF &cell, const QRectF &visibleFrame, const QRectF &mainFrame)
{
    const double x1 = cell.x(), y1 = cell.y(), x2 = cell.width(), y2 = cell.height();
    const double width = (x2 - x1) * visibleFrame.width();
    const double height = (y2 - y1) * visibleFrame.height();
    const double x = visibleFrame.x() + x1 * visibleFrame.width();
    const double y = mainFrame.height() - (visibleFrame.y() + y2 * visibleFrame.height());
    return {x, y, width, height};
}

// Reads the current screen at the time of the move. The window must not be null, as it is used
// unchecked.
void LayoutOverlayMode::moveClientWindow(const QRectF &cell, const std::shared_ptr<WindowElementModel> &window)
{
    const auto current = ScreensModel::currentScreen();
    const QRectF screenFrame = current ? current->frame : QRectF();
    const QRectF visibleFrame = current ? current->visibleFrame : QRectF();
    // The first listed screen supplies the height for the flip, whichever screen the cell is on.
    const auto all = Platform::current().screens().screens();
    const QRectF mainFrame = all.isEmpty() ? QRectF() : all.first().frame;
    printLine(QStringLiteral("screenFrame: ") + GeometryText::rect(screenFrame));
    printLine(QStringLiteral("visibleFrame: ") + GeometryText::rect(visibleFrame));
    printLine(QStringLiteral("mainFrame: ") + GeometryText::rect(mainFrame));
    printLine(QStringLiteral("windowModel: ") + GeometryText::rect(cell));
    const QRectF frame = cellFrame(cell, visibleFrame, mainFrame);
    printLine(QStringLiteral("x: %1, y: %2, w: %3, h: db%4")
                  .arg(GeometryText::number(frame.x()), GeometryText::number(frame.y()),
                       GeometryText::number(frame.width()), GeometryText::number(frame.height())));
    window->setWindowRect(frame);
    // Sends the identical frame again, which changes nothing if the first call took full effect.
    window->setWindowRect(frame);
}

} // namespace tilvane
