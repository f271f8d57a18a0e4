/*
 * Drives the focus switcher end to end on a fake desktop: each test lays out applications,
 * windows, screens and stored preferences, opens the switcher with its global shortcut, types
 * keys, and then checks what was logged, drawn and done to the windows. Setup has to come before
 * the opening, because letters, labels and panels are built at that moment from the window list
 * and the Accessibility data. The results are read from the log, the controller's overlay windows,
 * the mode's two sets of panels and the desktop's record of operations. Parameterised suites cover
 * title matching, the alphabet, panel positions and the ways to dismiss.
 */
#include "engine/FocusSwitcherMode.h"

#include "engine/MainController.h"
#include "preferences/PreferencesManager.h"
#include "overlay/CompactLabelView.h"
#include "overlay/LabelText.h"
#include "overlay/OverlayGeometry.h"
#include "overlay/SwitcherPanelWindow.h"
#include "overlay/WindowBorderOverlay.h"
#include "platform/DevicePixels.h"
#include "platform/VirtualKeys.h"
#include "support/FakePlatformTest.h"
#include "system/GlobalEventBlocker.h"
#include "system/KeyCapturePanel.h"
#include "system/ScreensModel.h"

#include <QElapsedTimer>
#include <QTest>
#include <ostream>

// Has to stand in the global namespace, where QString lives: GoogleTest finds PrintTo by
// argument-dependent lookup, and an overload inside the unnamed namespace below would not be found
// that way.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace tilvane;
using namespace tilvane::test;

namespace {

// The process ids matter only as distinct values. The expected order of applications comes from
// the order in which the fixture adds them.
constexpr qint64 kEditor = 100;
constexpr qint64 kBrowser = 200;
constexpr qint64 kTerminal = 300;
// The start of the line logged for each labelled window. The letter follows directly, which is
// what printedLetters() relies on when it takes the one character after the prefix.
const QString kLabelPrefix = QStringLiteral("🔍 Focus Switcher: Label ");

// The key that types `letter` on the fake's US layout.
int keyCodeOf(QChar letter)
{
    for (int code = 0; code < 128; ++code)
        if (qwertyCharacter(code) == QString(letter.toLower()))
            return code;
    return -1;
}

// Base of all the suites here: three regular applications without windows, the editor in front, a
// started key blocker and a complete controller. Tests add their own windows and preferences
// before calling open().
class FocusSwitcherModeTest : public FakePlatformTest
{
protected:
    // The members declared at the end of the class already exist when this body runs, so the
    // controller is built on a blocker that starts only here.
    FocusSwitcherModeTest()
    {
        // The order of these calls is the workspace order, which decides how minimized windows are
        // listed: the editor's come before the browser's even when the browser's were added first.
        desktop().addApp(kEditor, QStringLiteral("Editor"));
        desktop().addApp(kBrowser, QStringLiteral("Browser"));
        desktop().addApp(kTerminal, QStringLiteral("Terminal"));
        desktop().setFrontmost(kEditor);
        blocker->start();
    }

    FocusSwitcherMode &mode() { return controller.focusSwitcherMode(); }

    // Adds windows so that the first of the list is the frontmost.
    QList<quint64> addFrontToBack(const QList<std::tuple<qint64, QString, QRectF>> &windows)
    {
        // Sized in advance so that ids[i] belongs to windows[i], although the windows are created
        // in reverse.
        QList<quint64> ids(windows.size());
        // A new window lands in front of the existing ones, so the list is added from its end.
        // With two windows on an empty desktop, windows[1] is added first and gets id 1, then
        // windows[0] gets id 2 and ends up in front.
        for (qsizetype i = windows.size() - 1; i >= 0; --i) {
            const auto &[pid, title, frame] = windows[i];
            ids[i] = desktop().addWindow(pid, title, frame);
        }
        return ids;
    }
    // The window is created like a visible one and only then marked minimized. As the newest it
    // also comes first among its application's windows, which is why later minimized windows are
    // listed before earlier ones.
    quint64 addMinimized(qint64 pid, const QString &title)
    {
        const quint64 id = desktop().addWindow(pid, title, QRectF(300, 300, 500, 400));
        desktop().window(id)->minimized = true;
        return id;
    }
    // `count` visible windows of the editor, "Window 1" in front.
    QList<quint64> addVisible(int count)
    {
        // Each frame is shifted by 10 points from the one before, (10, 10), (20, 20) and so on.
        // Titles are matched by frame with a tolerance just under two points, so closer frames
        // would let windows take each other's titles.
        QList<std::tuple<qint64, QString, QRectF>> windows;
        for (int i = 1; i <= count; ++i)
            windows.append(
                {kEditor, QStringLiteral("Window %1").arg(i), QRectF(10 * i, 10 * i, 400, 300)});
        return addFrontToBack(windows);
    }

    // Presses the global shortcut and fails when nothing was registered for it. The failed
    // assertion leaves only this helper, not the calling test. Events are not drained here, so
    // tests that look right after open() rely on the switcher being built within the key press.
    void open() { ASSERT_TRUE(desktop().pressHotKey(3, 0x300)); }
    // Draining the events after the press lets queued work finish, so a test can check the outcome
    // on its next line.
    void type(int keyCode, quint64 flags = 0)
    {
        desktop().pressKey(keyCode, flags);
        drainEvents();
    }
    void type(QChar letter) { type(keyCodeOf(letter)); }

    QStringList labelLines() const { return log.startingWith(kLabelPrefix); }
    // The letters printed at the build, in order.
    QString printedLetters() const
    {
        // Windows left without a letter log no such line, so the length of the result is also the
        // number of labelled windows. Lines from an earlier opening count too unless the log is
        // cleared in between.
        QString letters;
        for (const QString &line : labelLines())
            letters += line.mid(kLabelPrefix.size(), 1);
        return letters;
    }
    // Labels and borders share one list of overlay windows. The cast picks out the labels and
    // keeps the order in which they were drawn.
    QList<CompactLabelView *> chips()
    {
        QList<CompactLabelView *> out;
        for (QWidget *window : controller.overlayWindowManager().overlayWindows())
            if (auto *chip = qobject_cast<CompactLabelView *>(window))
                out.append(chip);
        return out;
    }
    QList<QRectF> borderFrames()
    {
        QList<QRectF> out;
        for (QWidget *window : controller.overlayWindowManager().overlayWindows())
            if (qobject_cast<WindowBorderOverlay *>(window))
                out.append(ScreensModel::axToCocoa(QRectF(pixelGeometry(window))));
        // Turns the frame drawn on screen back into AppKit coordinates, where y grows upwards. On
        // the 900-point-high main screen a window at y 25 with height 600 comes out at y 900 - 25
        // - 600 = 275.
        return out;
    }
    QStringList chipLetters()
    {
        QStringList out;
        for (CompactLabelView *chip : chips())
            out.append(chip->label());
        return out;
    }
    static QStringList entryLabels(const SwitcherPanelWindow &panel)
    {
        QStringList out;
        for (const MinimizedWindowEntry &entry : panel.contentView()->entries())
            out.append(entry.label);
        return out;
    }
    static bool allVisible(const std::vector<std::unique_ptr<SwitcherPanelWindow>> &panels)
    {
        // std::all_of holds for an empty range, so the check for emptiness keeps a switcher
        // without panels from passing as one that shows them. noneVisible() has no such check and
        // does hold when there are no panels.
        return !panels.empty() && std::all_of(panels.begin(), panels.end(),
                                              [](const auto &p) { return p->isVisible(); });
    }
    static bool noneVisible(const std::vector<std::unique_ptr<SwitcherPanelWindow>> &panels)
    {
        return std::none_of(panels.begin(), panels.end(),
                            [](const auto &p) { return p->isVisible(); });
    }

    // True only when everything that opening sets up is in place together: the state, the full set
    // of 256 blocked key codes and the mouse monitor. Requiring exactly one monitor on the desktop
    // also catches a second one left over from an earlier opening.
    bool isOpen()
    {
        return controller.stateManager().currentState == States::overlayOn &&
               blocker->blockedKeyCodes().size() == 256 && mode().hasMouseMonitor() &&
               desktop().mouseMonitors.size() == 1;
    }
    // Looks at both sides of each resource, the mode's own flags and what the blocker and the
    // desktop still hold, so a flag reset without releasing the resource is noticed. The checks
    // don't stop at the first failure, so one run shows everything left behind.
    void expectClosed()
    {
        EXPECT_EQ(controller.stateManager().currentState, States::normal);
        EXPECT_TRUE(blocker->blockedKeyCodes().isEmpty());
        EXPECT_FALSE(mode().hasMouseMonitor());
        EXPECT_TRUE(desktop().mouseMonitors.empty());
        EXPECT_TRUE(mode().minimizedWindowsPanels().empty());
        EXPECT_TRUE(mode().allWindowsListPanels().empty());
        EXPECT_FALSE(mode().isMinimizedPanelVisible());
        EXPECT_FALSE(mode().isAllWindowsPanelVisible());
        EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
    }

    // Declared before the controller because members are initialised in declaration order and the
    // controller takes the blocker in its initialiser. The test keeps a share of it to inspect the
    // blocked keys and to stop it.
    std::shared_ptr<GlobalEventBlocker> blocker = std::make_shared<GlobalEventBlocker>();
    MainController controller{blocker, std::make_unique<PreferencesManager>()};
};

// --- which windows get letters ------------------------------------------------------

TEST_F(FocusSwitcherModeTest, VisibleWindowsOfOtherApplicationsAreLetteredFrontToBack)
{
    // Only three of these qualify. The application's own window is skipped, and so are the ones 50
    // points wide or high, while 51 by 51 is enough. Skipped windows use up no letter, so
    // notes.txt gets B although it is third from the front.
    addFrontToBack({
        {kBrowser, "News", QRectF(0, 25, 800, 600)},
        {desktop().ownPid, "Preferences", QRectF(100, 100, 600, 400)},
        {kEditor, "notes.txt", QRectF(200, 200, 700, 500)},
        {kTerminal, "narrow", QRectF(0, 0, 50, 400)},
        {kTerminal, "flat", QRectF(0, 0, 400, 50)},
        {kTerminal, "just big enough", QRectF(0, 0, 51, 51)},
    });
    // Its size would qualify and its process owns a lettered window, so the extra last argument is
    // what sets it apart. Raising it to the very front shows that it is left out without shifting
    // the other letters.
    const quint64 dock = desktop().addWindow(kTerminal, "Dock", QRectF(0, 800, 1440, 100), 20);
    desktop().raise(dock);

    open();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(labelLines(), QStringList({
                                kLabelPrefix + "A → Browser - News",
                                kLabelPrefix + "B → Editor - notes.txt",
                                kLabelPrefix + "C → Terminal - just big enough",
                            }));
    EXPECT_EQ(chipLetters(), QStringList({"A", "B", "C"}));
    // Each border lies over its window, in AppKit coordinates.
    EXPECT_EQ(borderFrames(), QList<QRectF>({QRectF(0, 275, 800, 600), QRectF(200, 200, 700, 500),
                                             QRectF(0, 849, 51, 51)}));
}

// Guards the time to open as well as the text: both the application name and the window title hold
// 1,048,576 characters, and each has to be cut before any text layout sees it.
TEST_F(FocusSwitcherModeTest, AMegabyteTitleIsCutBeforeItIsLaidOutAndTheSwitcherOpensAtOnce)
{
    const QString huge(1 << 20, u'W');
    desktop().addApp(400, huge);
    // The first window is far larger than the screen, which puts the bounds check at the end to
    // work. The second title has exactly the permitted length and so must stay whole, without an
    // ellipsis.
    addFrontToBack({
        {400, huge, QRectF(0, 25, 32767, 32767)},
        {kEditor, QString(kMaxLabelTextLength, u'x'), QRectF(100, 100, 400, 300)},
    });
    QElapsedTimer clock;
    clock.start();
    open();
    EXPECT_TRUE(isOpen());
    EXPECT_LT(clock.elapsed(), 3000); // seconds before, even on a loaded machine
    // The ellipsis is added to the permitted characters and does not replace one, so a cut text is
    // one character longer than the limit.
    const QString cut = QString(kMaxLabelTextLength, u'W') + QChar(0x2026);
    EXPECT_EQ(labelLines(), QStringList({kLabelPrefix + "A → " + cut + " - " + cut,
                                         kLabelPrefix + "B → Editor - " + QString(kMaxLabelTextLength, u'x')}));
    // Every overlay window stays within the screen and its margin.
    const int margin = int(ScreensModel::kOverlayMargin);
    // The margin is added after the conversion, so it counts in pixels, like the window geometry
    // it is compared with.
    const QRect desktopBounds =
        ScreensModel::cocoaToPixels(QRectF(0, 0, 1440, 900)).adjusted(-margin, -margin, margin, margin);
    for (QWidget *window : controller.overlayWindowManager().overlayWindows())
        EXPECT_TRUE(desktopBounds.contains(pixelGeometry(window))) << window->metaObject()->className();
}

// Letters come from the window list, while titles come from Accessibility. Each failure here
// therefore costs a window its title but not its letter.
TEST_F(FocusSwitcherModeTest, TitlesComeFromTheMatchingAccessibilityWindow)
{
    const QList<quint64> ids = addFrontToBack({
        {kEditor, "exact", QRectF(100, 100, 400, 300)},
        {kBrowser, "unreadable app", QRectF(150, 150, 400, 300)},
        {kTerminal, "no title read", QRectF(200, 200, 400, 300)},
    });
    // The whole application refuses to list its windows, whereas on the next line a single window
    // refuses only its title. Both have to end in the same empty title after the application's
    // name.
    desktop().app(kBrowser)->readErrors.insert(AXName::Windows, AXError::CannotComplete);
    desktop().window(ids[2])->readErrors.insert(AXName::Title, AXError::NoValue);
    // An application the workspace does not know has no name.
    const quint64 stray = desktop().addWindow(999, "stray", QRectF(300, 300, 400, 300));
    // The window stays in the window list after its application's record is gone. It still takes
    // letter A, with "Unknown" in place of the name and no title.
    desktop().apps.erase(999);
    desktop().raise(stray);

    open();
    EXPECT_EQ(labelLines(), QStringList({
                                kLabelPrefix + "A → Unknown - ",
                                kLabelPrefix + "B → Editor - exact",
                                kLabelPrefix + "C → Browser - ",
                                kLabelPrefix + "D → Terminal - ",
                            }));
}

struct FrameMatchCase
{
    // Becomes part of the generated test's name, so it has to be unique within the suite and free
    // of spaces and punctuation.
    const char *name;
    QRectF listed; // what the window list reports for the Accessibility frame (100, 100, 400, 300)
    bool matches;
};

// Combines the fixture with a parameter, so each case runs on a fresh desktop and reads its values
// through GetParam().
class TitleFrameMatch : public FocusSwitcherModeTest,
                        public ::testing::WithParamInterface<FrameMatchCase>
{
};

TEST_P(TitleFrameMatch, FramesWithinTwoPointsDenoteTheSameWindow)
{
    const quint64 id = desktop().addWindow(kEditor, "report", QRectF(100, 100, 400, 300));
    // Only the window list's version of the frame changes; the Accessibility frame stays at (100,
    // 100, 400, 300). The two sources then disagree by exactly the amount under test.
    desktop().window(id)->listBounds = GetParam().listed;
    open();
    EXPECT_EQ(labelLines(), QStringList({kLabelPrefix + (GetParam().matches ? "A → Editor - report"
                                                                            : "A → Editor - ")}));
}

// Position and size are each compared by absolute difference, which has to stay below two. X at
// 101.9 is off by 1.9 and matches, 102 is off by 2 and does not; a y of 98.5, off by 1.5 the other
// way, matches as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleFrameMatch,
    ::testing::Values(FrameMatchCase{"Exact", QRectF(100, 100, 400, 300), true},
                      FrameMatchCase{"XJustWithin", QRectF(101.9, 100, 400, 300), true},
                      FrameMatchCase{"XTwoPointsOff", QRectF(102, 100, 400, 300), false},
                      FrameMatchCase{"YBelow", QRectF(100, 98.5, 400, 300), true},
                      FrameMatchCase{"WidthTwoPointsOff", QRectF(100, 100, 402, 300), false},
                      FrameMatchCase{"HeightJustWithin", QRectF(100, 100, 400, 301.99), true},
                      FrameMatchCase{"HeightTwoPointsShort", QRectF(100, 100, 400, 298), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FocusSwitcherModeTest, AWindowWhoseFrameCannotBeReadGivesNoTitleButKeepsItsLetter)
{
    const QList<quint64> ids = addFrontToBack({
        {kEditor, "first", QRectF(100, 100, 400, 300)},
        {kEditor, "second", QRectF(100, 100, 400, 300)},
    });
    // The front window's frame cannot be read: both list entries match the second element.
    desktop().window(ids[0])->readErrors.insert(AXName::Size, AXError::CannotComplete);
    open();
    // A matched element is not used up, so both list entries may take the title "second". The
    // element without a readable frame is passed over and does not end the search.
    EXPECT_EQ(labelLines(), QStringList({kLabelPrefix + "A → Editor - second",
                                         kLabelPrefix + "B → Editor - second"}));
}

// --- the alphabet -------------------------------------------------------------------

struct AlphabetCase
{
    const char *name;
    // An empty optional leaves the preference unset. That differs from a stored 0, which has a
    // case of its own.
    std::optional<int> toggleMinimized; // stored "fsToggleMinimizedKeyCode"
    std::optional<int> toggleAllWindows;
    QHash<int, QString> keyCharacters; // the keyboard layout's differences from US QWERTY
    QString expected;
};

class Alphabets : public FocusSwitcherModeTest, public ::testing::WithParamInterface<AlphabetCase>
{
};

// Checks the alphabet twice, first as computed directly from the two toggle keys and then as the
// opened switcher hands it out, so the two cannot drift apart.
TEST_P(Alphabets, ToggleKeysTakeTheirCharactersOutOfTheLetters)
{
    const AlphabetCase &c = GetParam();
    if (c.toggleMinimized)
        defaults().setInteger("fsToggleMinimizedKeyCode", *c.toggleMinimized);
    if (c.toggleAllWindows)
        defaults().setInteger("fsToggleAllWindowsKeyCode", *c.toggleAllWindows);
    // Has to be set before the alphabet is computed, because a toggle key removes the character it
    // types on the current layout, not a letter tied to its key code.
    desktop().keyCharacters = c.keyCharacters;
    EXPECT_EQ(FocusSwitcherMode::alphabet(FocusSwitcherMode::toggleMinimizedKeyCode(),
                                          FocusSwitcherMode::toggleAllWindowsKeyCode()),
              c.expected);

    // 27 windows: every letter is used and the rest go without.
    addVisible(27);
    open();
    EXPECT_EQ(printedLetters(), c.expected);
    // The list panel holds only windows that got a letter. With 25 letters for 27 windows it has
    // 25 entries.
    EXPECT_EQ(mode().allWindowsListPanels().front()->contentView()->entries().size(),
              c.expected.size());
}

// The alphabet under the default toggles, 25 letters long. The minimized toggle's M is taken out,
// while the list toggle, Tab, types no letter and costs nothing.
const QString kNoM = QStringLiteral("ABCDEFGHIJKLNOPQRSTUVWXYZ");

// Moving the minimized toggle to X frees M and removes X, and one key for both toggles removes a
// single letter. A stored 0 counts as unset, so M still goes. A key code of 70000 is neither cut
// down to 16 bits nor replaced by the default: it removes nothing, and all 26 letters remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, Alphabets,
    ::testing::Values(
        AlphabetCase{"Defaults", std::nullopt, std::nullopt, {}, kNoM},
        AlphabetCase{"StoredZerosMeanTheDefaults", 0, 0, {}, kNoM},
        AlphabetCase{"ToggleOnX", VirtualKey::X, std::nullopt, {}, "ABCDEFGHIJKLMNOPQRSTUVWYZ"},
        AlphabetCase{"BothOnLetters", VirtualKey::X, VirtualKey::C, {}, "ABDEFGHIJKLMNOPQRSTUVWYZ"},
        AlphabetCase{"BothOnTheSameLetter", VirtualKey::M, VirtualKey::M, {}, kNoM},
        AlphabetCase{"KeysThatTypeNoLetter",
                     VirtualKey::LeftArrow,
                     VirtualKey::Space,
                     {},
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        AlphabetCase{"LayoutWhereTabTypesALetter",
                     std::nullopt,
                     std::nullopt,
                     {{VirtualKey::Tab, "q"}},
                     "ABCDEFGHIJKLNOPRSTUVWXYZ"},
        AlphabetCase{"LayoutWhereTheMKeyTypesAnAccent",
                     std::nullopt,
                     std::nullopt,
                     {{VirtualKey::M, "é"}},
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        AlphabetCase{
            "KeyCodeBeyondSixteenBits", 70000, std::nullopt, {}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FocusSwitcherModeTest, MinimizedWindowsGetNoLetterOnceTheVisibleOnesTakeThemAll)
{
    addMinimized(kBrowser, "downloads");
    // With 26 visible windows for 25 letters, one visible window goes without, and nothing is left
    // for the minimized one.
    addVisible(26);
    open();
    EXPECT_EQ(printedLetters(), kNoM);
    EXPECT_TRUE(mode().minimizedWindowsPanels().empty());
    EXPECT_TRUE(log.startingWith("🔧").isEmpty());
    // Without a minimized panel the toggle does nothing at all.
    type(VirtualKey::M);
    // M must not be taken for a letter without a window, which would dismiss the switcher. It
    // remains a toggle key even when there is nothing to toggle.
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(mode().isMinimizedPanelVisible());
    EXPECT_EQ(chips().size(), 25);
}

// --- minimized windows --------------------------------------------------------------

TEST_F(FocusSwitcherModeTest, MinimizedWindowsOfRegularApplicationsFollowTheVisibleOnes)
{
    addFrontToBack({{kBrowser, "News", QRectF(0, 25, 800, 600)},
                    {kEditor, "notes.txt", QRectF(20, 40, 800, 600)}});
    addMinimized(kBrowser, "downloads");
    addMinimized(kEditor, "draft");
    const quint64 untitled = addMinimized(kEditor, "untitled");
    // An unreadable title keeps the window, listed with an empty title. An unreadable minimized
    // state, two lines below, drops the window altogether, since it cannot be known to be
    // minimized.
    desktop().window(untitled)->readErrors.insert(AXName::Title, AXError::NoValue);
    const quint64 unreadable = addMinimized(kEditor, "unreadable");
    desktop().window(unreadable)->readErrors.insert(AXName::Minimized, AXError::CannotComplete);
    // From here on come windows that must not be listed: the application's own, one of an
    // accessory application, and one whose application does not hand out its windows. That leaves
    // three of the seven: downloads, draft and untitled.
    addMinimized(desktop().ownPid, "own");
    desktop().addApp(400, "Helper", RunningApplication::ActivationPolicy::Accessory);
    addMinimized(400, "helper window");
    addMinimized(kTerminal, "hidden shell");
    desktop().app(kTerminal)->readErrors.insert(AXName::Windows, AXError::CannotComplete);

    open();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(printedLetters(), "AB");
    EXPECT_TRUE(log.contains("🔧 Minimized panel positioning: visible windows=2, minimized=3"));
    ASSERT_EQ(mode().minimizedWindowsPanels().size(), 1u);
    const SwitcherPanelWindow &panel = *mode().minimizedWindowsPanels().front();
    EXPECT_EQ(panel.contentView()->title(), "Minimized Windows");
    // Applications in the workspace's order, each application's windows in its own order.
    const QList<MinimizedWindowEntry> entries = panel.contentView()->entries();
    // Stops the test here on a wrong count, because the checks below index into the list.
    ASSERT_EQ(entries.size(), 3);
    // Letters carry on after the visible windows' A and B. The editor comes first in the
    // workspace, and within it the newer untitled window precedes draft.
    EXPECT_EQ(entryLabels(panel), QStringList({"C", "D", "E"}));
    EXPECT_EQ(entries[0].appName, "Editor");
    EXPECT_EQ(entries[0].windowTitle, "");
    EXPECT_EQ(entries[1].windowTitle, "draft");
    EXPECT_EQ(entries[2].appName, "Browser");
    EXPECT_EQ(entries[2].windowTitle, "downloads");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(mode().isMinimizedPanelVisible());

    const SwitcherPanelWindow &all = *mode().allWindowsListPanels().front();
    EXPECT_EQ(all.contentView()->title(), "All Windows");
    EXPECT_EQ(entryLabels(all), QStringList({"A", "B"}));
    EXPECT_EQ(all.contentView()->entries()[1].windowTitle, "notes.txt");
}

TEST_F(FocusSwitcherModeTest, EachApplicationIsAskedForItsWindowsOncePerBuild)
{
    for (qint64 pid = 500; pid < 505; ++pid)
        desktop().addApp(pid, QStringLiteral("App %1").arg(pid));
    // i % 5 deals the 25 windows out to the five applications, five each, with frames far enough
    // apart that none matches another. The three minimized ones below bring the total to 28, the
    // ceiling for the position and title reads.
    for (int i = 0; i < 25; ++i)
        desktop().addWindow(500 + i % 5, QStringLiteral("W%1").arg(i),
                            QRectF(i * 20, i * 15, 600, 400));
    for (qint64 pid = 500; pid < 503; ++pid)
        addMinimized(pid, "min");

    QElapsedTimer timer;
    timer.start();
    open();
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(printedLetters(), kNoM);
    // Five applications with windows and the three fixture applications.
    EXPECT_EQ(desktop().attributeReads.value(AXName::Windows), 8);
    // No window's frame is read twice.
    EXPECT_LE(desktop().attributeReads.value(AXName::Position), 28);
    EXPECT_LE(desktop().attributeReads.value(AXName::Title), 28);
    // Generous for sanitizer builds on a loaded machine (about 0.5 s alone, twice that with
    // the whole suite running beside it); per-window re-reads or per-toggle panel builds take
    // far longer, and the counts above catch re-reads exactly.
    EXPECT_LT(elapsed, 2500);
    // Both toggles have to work from what the build collected. The count of window list reads,
    // still 8 afterwards, shows that no application was asked again.
    timer.restart();
    type(VirtualKey::Tab);
    type(VirtualKey::Tab);
    EXPECT_LT(timer.elapsed(), 2500);
    EXPECT_EQ(desktop().attributeReads.value(AXName::Windows), 8);
}

// --- first display and toggles ----------------------------------------------------

TEST_F(FocusSwitcherModeTest, FramesModeLabelsTheWindowsAndBuildsHiddenPanels)
{
    // Panels are built once per screen, so a second screen makes two of each kind. The minimized
    // window is needed too, as without one there would be no minimized panels to count.
    desktop().addScreen(QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1050));
    addVisible(3);
    addMinimized(kBrowser, "downloads");
    defaults().setString("fsDefaultDisplayMode", "List"); // only exactly "list" means the list
    open();
    EXPECT_EQ(chipLetters(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(mode().allWindowsListPanels().size(), 2u);
    EXPECT_EQ(mode().minimizedWindowsPanels().size(), 2u);
    EXPECT_TRUE(noneVisible(mode().allWindowsListPanels()));
    EXPECT_TRUE(noneVisible(mode().minimizedWindowsPanels()));
    EXPECT_FALSE(mode().isAllWindowsPanelVisible());
}

TEST_F(FocusSwitcherModeTest, ListModeShowsTheAllWindowsPanelsInsteadOfLabels)
{
    desktop().addScreen(QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1050));
    defaults().setString("fsDefaultDisplayMode", "list");
    addFrontToBack({{kBrowser, "News", QRectF(0, 25, 800, 600)},
                    {kEditor, "notes.txt", QRectF(20, 40, 800, 600)}});
    open();
    EXPECT_TRUE(isOpen());
    // The log lines belong to drawing the labels, so list mode prints none although the windows do
    // have letters.
    EXPECT_TRUE(labelLines().isEmpty());
    EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
    EXPECT_TRUE(mode().isAllWindowsPanelVisible());
    EXPECT_TRUE(allVisible(mode().allWindowsListPanels()));
    for (const auto &panel : mode().allWindowsListPanels()) {
        EXPECT_EQ(entryLabels(*panel), QStringList({"A", "B"}));
        EXPECT_EQ(panel->contentView()->entries()[0].appName, "Browser");
    }
    // The letters still focus their windows.
    type(VirtualKey::B);
    // The stacking order is read after the key press, so its first window is the one just raised.
    // The browser's window was in front before, and the next line confirms that the editor has
    // taken over.
    EXPECT_EQ(desktop().ops.last(), QStringLiteral("raise %1").arg(desktop().stacking.first()));
    EXPECT_EQ(desktop().frontmostPid, kEditor);
    expectClosed();
}

TEST_F(FocusSwitcherModeTest, ListModeWithOnlyMinimizedWindowsDrawsNothingUntilToggled)
{
    defaults().setString("fsDefaultDisplayMode", "list");
    addMinimized(kBrowser, "downloads");
    open();
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
    EXPECT_TRUE(mode().allWindowsListPanels().empty());
    // The stored "list" mode alone does not set the flag: with no visible window there is no list
    // to show.
    EXPECT_FALSE(mode().isAllWindowsPanelVisible());
    EXPECT_TRUE(log.contains("🔧 Minimized panel positioning: visible windows=0, minimized=1"));

    // No visible window: the list toggle does nothing at all.
    type(VirtualKey::Tab);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(mode().isAllWindowsPanelVisible());

    type(VirtualKey::M);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(mode().isMinimizedPanelVisible());
    EXPECT_TRUE(allVisible(mode().minimizedWindowsPanels()));
    // With no visible windows ahead of them, the minimized ones start at A.
    EXPECT_EQ(entryLabels(*mode().minimizedWindowsPanels().front()), QStringList({"A"}));
}

TEST_F(FocusSwitcherModeTest, TheListToggleSwapsLabelsAndPanelsBackAndForth)
{
    addVisible(3);
    open();
    // The label positions are recorded before the first toggle because the labels are removed by
    // it and drawn afresh by the second.
    const QList<QRect> placed = [&] {
        QList<QRect> rects;
        for (CompactLabelView *chip : chips())
            rects.append(pixelGeometry(chip));
        return rects;
    }();

    type(VirtualKey::Tab);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(chips().isEmpty());
    EXPECT_TRUE(controller.overlayWindowManager().overlayWindows().isEmpty());
    EXPECT_TRUE(mode().isAllWindowsPanelVisible());
    EXPECT_TRUE(allVisible(mode().allWindowsListPanels()));

    // Cleared so that the last check sees only what the redraw prints and not the lines from the
    // build.
    log.clear();
    type(VirtualKey::Tab);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(mode().isAllWindowsPanelVisible());
    EXPECT_TRUE(noneVisible(mode().allWindowsListPanels()));
    EXPECT_EQ(chipLetters(), QStringList({"A", "B", "C"}));
    QList<QRect> again;
    for (CompactLabelView *chip : chips())
        again.append(pixelGeometry(chip));
    // Labels avoid places already taken, so a place still held by the removed labels would push
    // the new ones aside. Equal positions show that the redraw starts afresh.
    EXPECT_EQ(again, placed);
    EXPECT_TRUE(labelLines().isEmpty()); // redrawing prints nothing
}

TEST_F(FocusSwitcherModeTest, TheMinimizedToggleShowsAndHidesItsPanelsWhateverModifiersAreHeld)
{
    addVisible(2);
    addMinimized(kBrowser, "downloads");
    open();
    // Toggles are recognised by key code alone, so held modifiers neither block the toggle nor
    // turn the key into a dismissal.
    type(VirtualKey::M, ModifierFlag::Shift | ModifierFlag::Command);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(mode().isMinimizedPanelVisible());
    EXPECT_TRUE(allVisible(mode().minimizedWindowsPanels()));
    EXPECT_EQ(chips().size(), 2); // the labels stay

    type(VirtualKey::M);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(mode().isMinimizedPanelVisible());
    EXPECT_TRUE(noneVisible(mode().minimizedWindowsPanels()));
    EXPECT_EQ(chips().size(), 2);
}

TEST_F(FocusSwitcherModeTest, StoredToggleKeysServeInsteadOfTheDefaults)
{
    defaults().setInteger("fsToggleMinimizedKeyCode", VirtualKey::X);
    defaults().setInteger("fsToggleAllWindowsKeyCode", VirtualKey::Grave);
    addVisible(2);
    addMinimized(kBrowser, "downloads");
    open();
    type(VirtualKey::X);
    EXPECT_TRUE(mode().isMinimizedPanelVisible());
    type(VirtualKey::Grave);
    EXPECT_TRUE(mode().isAllWindowsPanelVisible());
    EXPECT_TRUE(isOpen());
    // Tab is no toggle now: it types no letter, so it dismisses.
    type(VirtualKey::Tab);
    expectClosed();
}

// --- label placement --------------------------------------------------------------

TEST_F(FocusSwitcherModeTest, LabelsOfWindowsOnTheSameSpotDoNotCoverOneAnother)
{
    usePointSizedScreen();
    const double r = pointPixels();
    // All five frames are identical, so labels placed by the window frame alone would land on top
    // of each other. Scaling by r keeps the size in points the same whatever the pixel density.
    for (int i = 0; i < 5; ++i)
        desktop().addWindow(kEditor, QStringLiteral("W%1").arg(i), QRectF(200 * r, 150 * r, 900 * r, 600 * r));
    open();
    const QList<QRectF> boxes = controller.overlayWindowManager().occupiedLabelRects();
    ASSERT_EQ(boxes.size(), 5);
    // Starting j at i + 1 compares each pair once and no box with itself, ten pairs for five
    // labels.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
    // The boxes above are only what the manager recorded. This second pass checks where the label
    // windows really are, in pixels.
    const QList<CompactLabelView *> placed = chips();
    for (qsizetype i = 0; i < placed.size(); ++i)
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(pixelGeometry(placed[i]).intersects(pixelGeometry(placed[j])))
                << i << " and " << j;
}

// --- panel positions -----------------------------------------------------------------

enum class Column
{
    left,
    middle,
    right
};
enum class Row
{
    top,
    middle,
    bottom
};

struct PositionCase
{
    std::optional<QString> stored; // "fsPopupPosition"
    Column column;
    Row row;
};

// A panel's origin on a visible frame as the position table gives it: 20
// points in (pixels of the frame).
QPointF tableOrigin(const PositionCase &c, const QRectF &v, const QSizeF &size)
{
    // Worked through at one pixel per point, with a panel of 300 by 200 on a visible frame of (0,
    // 0, 1440, 875): top left gives (20, 875 - 200 - 20) = (20, 655), the centre gives (570,
    // 337.5), and bottom right gives (1120, 20).
    const double margin = 20 * FakePlatformTest::pointPixels();
    const double x = c.column == Column::left     ? v.left() + margin
                     : c.column == Column::middle ? v.center().x() - size.width() / 2
                                                  : v.right() - size.width() - margin;
    const double y = c.row == Row::top
                         ? v.bottom() - size.height() - margin // QRectF's bottom is the top edge
                     : c.row == Row::middle ? v.center().y() - size.height() / 2
                                            : v.top() + margin;
    return {x, y};
}

class PanelPositions : public FocusSwitcherModeTest,
                       public ::testing::WithParamInterface<PositionCase>
{
protected:
    PanelPositions()
    {
        // The second screen's visible frame starts at neither x 0 nor y 0, and it differs from the
        // full frame. A position worked out from the wrong frame, or without its origin, would
        // pass on the main screen but fail here.
        desktop().addScreen(QRectF(1440, -200, 1920, 1080), QRectF(1440, -180, 1920, 1030));
        // Stored before the tests open the switcher, because the list panels keep the position
        // read at the build.
        if (GetParam().stored)
            defaults().setString("fsPopupPosition", *GetParam().stored);
        addVisible(3);
        addMinimized(kBrowser, "downloads");
        addMinimized(kTerminal, "build log");
    }
};

TEST_P(PanelPositions, EveryPanelSitsTwentyPointsInOrCentredOnItsScreen)
{
    open();
    const QList<ScreenInfo> screens = desktop().screens;
    for (const auto *panels : {&mode().minimizedWindowsPanels(), &mode().allWindowsListPanels()}) {
        ASSERT_EQ(panels->size(), 2u);
        // Panels follow the order of the screens, so index i picks out a panel and the screen it
        // belongs to.
        for (size_t i = 0; i < 2; ++i) {
            const SwitcherPanelWindow &panel = *(*panels)[i];
            // Its drawing's size in points, as pixels.
            const QSizeF size = panel.contentView()->fittingSize() * pointPixels();
            const QRectF expected(tableOrigin(GetParam(), screens[qsizetype(i)].visibleFrame, size),
                                  size);
            EXPECT_EQ(panel.frame(), expected) << "screen " << i;
            // Most are not shown, and have no native window: what Qt takes for the pixels.
            EXPECT_EQ(panel.contentView()->geometry(),
                      DevicePixels::toDeviceIndependent(OverlayGeometry::windowGeometry(expected)));
        }
    }
    // Shown alone, the minimized panels keep that place.
    type(VirtualKey::M);
    // The size comes from the panel itself, so this checks only the place. It uses the second
    // screen, where a mistake in the origin would show.
    const QSizeF size = mode().minimizedWindowsPanels()[1]->frame().size();
    EXPECT_EQ(mode().minimizedWindowsPanels()[1]->frame(),
              QRectF(tableOrigin(GetParam(), screens[1].visibleFrame, size), size));
}

TEST_P(PanelPositions, WithBothKindsShownTheMinimizedPanelMovesClearOfTheList)
{
    // List mode has the list panels on screen from the start, so M brings up the minimized panels
    // beside them and not alone.
    defaults().setString("fsDefaultDisplayMode", "list");
    open();
    type(VirtualKey::M);
    ASSERT_TRUE(mode().isAllWindowsPanelVisible());
    ASSERT_TRUE(allVisible(mode().minimizedWindowsPanels()));
    for (size_t i = 0; i < 2; ++i) {
        const QRectF all = mode().allWindowsListPanels()[i]->frame();
        const QRectF minimized = mode().minimizedWindowsPanels()[i]->frame();
        const QRectF v = desktop().screens[qsizetype(i)].visibleFrame;
        const double gap = 10 * pointPixels();
        // Only the vertical position gives way to the list. The column still follows from the
        // minimized panel's own width, which may differ from the list's.
        EXPECT_EQ(minimized.x(), tableOrigin(GetParam(), v, minimized.size()).x());
        // In AppKit terms QRectF::top() is the bottom edge and bottom() the top edge.
        switch (GetParam().row) {
        case Row::top:
            // The minimized panel hangs below the list. At one pixel per point, a 300-high list
            // under the top edge at 875 spans 555 to 855, so the minimized panel's upper edge lies
            // at 545.
            EXPECT_DOUBLE_EQ(minimized.bottom(), all.top() - gap) << "screen " << i;
            break;
        case Row::middle:
            EXPECT_DOUBLE_EQ(minimized.top(),
                             v.center().y() - minimized.height() / 2 - all.height() / 2 - gap);
            break;
        case Row::bottom:
            // Here the minimized panel goes above the list: a 300-high list spans 20 to 320, which
            // puts the minimized panel's lower edge at 330.
            EXPECT_DOUBLE_EQ(minimized.top(), all.bottom() + gap) << "screen " << i;
            break;
        }
    }
    // Hiding the list puts the minimized panels back in their own place.
    type(VirtualKey::Tab);
    const QRectF minimized = mode().minimizedWindowsPanels()[0]->frame();
    EXPECT_EQ(minimized.topLeft(),
              tableOrigin(GetParam(), desktop().screens[0].visibleFrame, minimized.size()));
}

// Stored names are compared exactly, including case. "TopLeft", an empty string and an absent
// setting all fall back to the centre.
INSTANTIATE_TEST_SUITE_P(Positions, PanelPositions,
                         ::testing::Values(PositionCase{"topLeft", Column::left, Row::top},
                                           PositionCase{"top", Column::middle, Row::top},
                                           PositionCase{"topRight", Column::right, Row::top},
                                           PositionCase{"leading", Column::left, Row::middle},
                                           PositionCase{"center", Column::middle, Row::middle},
                                           PositionCase{"trailing", Column::right, Row::middle},
                                           PositionCase{"bottomLeft", Column::left, Row::bottom},
                                           PositionCase{"bottom", Column::middle, Row::bottom},
                                           PositionCase{"bottomRight", Column::right, Row::bottom},
                                           PositionCase{"TopLeft", Column::middle, Row::middle},
                                           PositionCase{"", Column::middle, Row::middle},
                                           PositionCase{std::nullopt, Column::middle, Row::middle}),
                         [](const auto &info) {
                             // The absent case is handled first because the lines after it
                             // dereference the optional. The fixed words and the prefix give each
                             // case a non-empty name of its own.
                             if (!info.param.stored)
                                 return std::string("Absent");
                             return info.param.stored->isEmpty()
                                        ? std::string("Empty")
                                        : "Stored_" + info.param.stored->toStdString();
                         });

TEST_F(FocusSwitcherModeTest, ThePopupPositionIsReadAgainWhenTheMinimizedPanelsMove)
{
    defaults().setString("fsPopupPosition", "topLeft");
    addVisible(2);
    addMinimized(kBrowser, "downloads");
    open();
    // Changed between the build and the toggle, so the two kinds of panel now follow different
    // settings: the list stays top left, the minimized panel goes bottom right.
    defaults().setString("fsPopupPosition", "bottomRight");
    type(VirtualKey::M);
    const QRectF v(0, 0, 1440, 875);
    const QRectF minimized = mode().minimizedWindowsPanels().front()->frame();
    const double margin = 20 * pointPixels();
    EXPECT_EQ(minimized.topLeft(), QPointF(v.right() - minimized.width() - margin, margin));
    // The list panels keep their place from the build.
    const QRectF all = mode().allWindowsListPanels().front()->frame();
    EXPECT_EQ(all.topLeft(), QPointF(margin, v.bottom() - all.height() - margin));
}

TEST_F(FocusSwitcherModeTest, WithoutScreensThereAreNoPanelsButTheSwitcherStillWorks)
{
    addVisible(2);
    addMinimized(kBrowser, "downloads");
    defaults().setString("fsDefaultDisplayMode", "list");
    // Done before opening, since panels are made per screen at the build.
    desktop().clearScreens();
    open();
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(mode().allWindowsListPanels().empty());
    // The flag says that list mode is on, not that a panel exists: there are visible windows to
    // list, only no screen to show them on.
    EXPECT_TRUE(mode().isAllWindowsPanelVisible());
    type(VirtualKey::M); // no panel to show: nothing happens
    EXPECT_FALSE(mode().isMinimizedPanelVisible());
    // The two visible windows took A and B, so C belongs to the minimized one. Its letter works
    // although no panel ever showed it.
    type(VirtualKey::C);
    // The minimized window was added third, hence id 3. Only the first operation is checked, as
    // raising and activating come after it.
    EXPECT_EQ(desktop().ops.first(), "setMinimized 3 false");
    expectClosed();
}

// --- focusing ---------------------------------------------------------------------------

TEST_F(FocusSwitcherModeTest, ALetterActivatesTheApplicationAndRaisesItsWindow)
{
    const QList<quint64> ids = addFrontToBack({
        {kEditor, "notes.txt", QRectF(20, 40, 800, 600)},
        {kBrowser, "News", QRectF(300, 100, 800, 600)},
    });
    open();
    type(VirtualKey::B); // types "b": looked up upper-cased
    // For a visible window the application is activated first and the window raised after that. A
    // minimized window goes the other way round, with the activation last.
    EXPECT_EQ(desktop().ops, QStringList({"activate 200", QStringLiteral("raise %1").arg(ids[1])}));
    EXPECT_EQ(desktop().frontmostPid, kBrowser);
    EXPECT_EQ(desktop().stacking.first(), ids[1]);
    expectClosed();
    // Keys reach the applications again.
    EXPECT_TRUE(desktop().pressKey(VirtualKey::A));
}

TEST_F(FocusSwitcherModeTest, AShiftedLetterSelectsTheSameWindow)
{
    const QList<quint64> ids = addFrontToBack({
        {kEditor, "notes.txt", QRectF(20, 40, 800, 600)},
        {kBrowser, "News", QRectF(300, 100, 800, 600)},
    });
    open();
    // With Shift held the key types a capital B, which has to find the same entry as the small b.
    type(VirtualKey::B, ModifierFlag::Shift);
    EXPECT_EQ(desktop().ops, QStringList({"activate 200", QStringLiteral("raise %1").arg(ids[1])}));
}

TEST_F(FocusSwitcherModeTest, AWindowMovedSinceTheBuildIsNotRaisedButItsApplicationIsActivated)
{
    const QList<quint64> ids = addFrontToBack({
        {kEditor, "notes.txt", QRectF(20, 40, 800, 600)},
        {kBrowser, "News", QRectF(300, 100, 800, 600)},
    });
    open();
    // The window is looked up again by the frame noted at the build. Moved from x 300 to 500, it
    // no longer matches, so only the activation remains.
    desktop().moveWindowExternally(ids[1], QRectF(500, 100, 800, 600));
    type(VirtualKey::B);
    EXPECT_EQ(desktop().ops, QStringList({"activate 200"}));
    expectClosed();
}

TEST_F(FocusSwitcherModeTest, AMinimizedWindowIsRestoredRaisedAndItsApplicationActivated)
{
    addVisible(1);
    const quint64 downloads = addMinimized(kBrowser, "downloads");
    open();
    type(VirtualKey::B);
    EXPECT_EQ(desktop().ops,
              QStringList({QStringLiteral("setMinimized %1 false").arg(downloads),
                           QStringLiteral("raise %1").arg(downloads), "activate 200"}));
    EXPECT_FALSE(desktop().window(downloads)->minimized);
    EXPECT_EQ(desktop().stacking.first(), downloads);
    EXPECT_EQ(desktop().frontmostPid, kBrowser);
    expectClosed();
}

TEST_F(FocusSwitcherModeTest, ALetterWhoseWindowHasGoneStillDismisses)
{
    addVisible(1);
    const quint64 downloads = addMinimized(kBrowser, "downloads");
    open();
    // Destroyed after it was given its letter. There is nothing left to restore or raise, yet the
    // application is still activated and the switcher closes.
    desktop().destroyWindow(downloads);
    type(VirtualKey::B);
    EXPECT_EQ(desktop().ops, QStringList({"activate 200"}));
    expectClosed();
}

TEST_F(FocusSwitcherModeTest, WithoutAKeyTapTheChosenApplicationStaysActive)
{
    // Stopped before opening, so that the switcher gets its keys from the capture panel, a window
    // that has to take the keyboard, and not from the key tap.
    blocker->stop();
    const QList<quint64> ids = addFrontToBack({
        {kEditor, "notes.txt", QRectF(20, 40, 800, 600)},
        {kBrowser, "News", QRectF(300, 100, 800, 600)},
    });
    open();
    KeyCapturePanel *panel = blocker->keyCapturePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // Sent straight to the panel as a Qt event, since the stopped tap no longer passes the
    // desktop's key presses on.
    QTest::keyClick(panel, Qt::Key_B);
    drainEvents();
    // The panel hands the keyboard back to the editor first; the browser is activated last.
    EXPECT_EQ(desktop().ops, QStringList({"activateSelf", "activate 100", "activate 200",
                                          QStringLiteral("raise %1").arg(ids[1])}));
    EXPECT_EQ(desktop().frontmostPid, kBrowser);
    EXPECT_FALSE(panel->isVisible());
    expectClosed();
}

// --- dismissal ------------------------------------------------------------------------------

struct DismissCase
{
    const char *name;
    // Takes the whole desktop, so that key presses, a mouse click and the global shortcut can all
    // run through the same test.
    std::function<void(FakeDesktop &)> act;
};

class Dismissal : public FocusSwitcherModeTest, public ::testing::WithParamInterface<DismissCase>
{
};

TEST_P(Dismissal, TakesTheSwitcherDownCompletelyAndFocusesNothing)
{
    addVisible(3);
    addMinimized(kBrowser, "downloads");
    defaults().setString("fsDefaultDisplayMode", "list");
    open();
    // Shows both kinds of panel, so that each way of dismissing has the most to take down.
    type(VirtualKey::M);
    ASSERT_TRUE(isOpen());
    ASSERT_TRUE(mode().isMinimizedPanelVisible());
    // The widgets are noted before the dismissal because the mode's lists are empty afterwards. A
    // QPointer turns null when its widget is destroyed, which tells real deletion from mere
    // hiding.
    QList<QPointer<QWidget>> panels;
    for (const auto *list : {&mode().minimizedWindowsPanels(), &mode().allWindowsListPanels()})
        for (const auto &panel : *list)
            panels.append(panel->contentView());

    GetParam().act(desktop());
    // Lets work queued by the dismissal run before the checks.
    drainEvents();
    expectClosed();
    EXPECT_TRUE(desktop().ops.isEmpty());
    for (const QPointer<QWidget> &panel : panels)
        EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(desktop().pressKey(VirtualKey::A));
}

// Three visible windows and a minimized one take A to D, so Z has no window, while the digit, the
// space bar and the arrow type no letter at all. The last case presses the opening shortcut a
// second time.
INSTANTIATE_TEST_SUITE_P(
    Ways, Dismissal,
    ::testing::Values(
        DismissCase{"Escape", [](FakeDesktop &d) { d.pressKey(VirtualKey::Escape); }},
        DismissCase{"LetterWithoutWindow", [](FakeDesktop &d) { d.pressKey(VirtualKey::Z); }},
        DismissCase{"Digit", [](FakeDesktop &d) { d.pressKey(VirtualKey::One); }},
        DismissCase{"Space", [](FakeDesktop &d) { d.pressKey(VirtualKey::Space); }},
        DismissCase{"Arrow", [](FakeDesktop &d) { d.pressKey(VirtualKey::LeftArrow); }},
        DismissCase{"Click", [](FakeDesktop &d) { d.clickMouse(); }},
        DismissCase{"Shortcut", [](FakeDesktop &d) { d.pressHotKey(3, 0x300); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FocusSwitcherModeTest, TheSwitcherOpensAgainAfterADismissal)
{
    addVisible(2);
    open();
    type(VirtualKey::Escape);
    expectClosed();
    // Without this the letters of both openings would add up to "ABAB".
    log.clear();
    open();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(printedLetters(), "AB");
    // Sends the action directly to the controller, with no key involved. While the switcher is
    // open it closes it, just as the shortcut does.
    controller.handle(Action::focusSwitcher);
    expectClosed();
}

// --- nothing to switch to ---------------------------------------------------------------

TEST_F(FocusSwitcherModeTest, WithNoWindowsOfOtherApplicationsNothingOpens)
{
    // The first round runs on a desktop without windows. The second meets the ones added at the
    // end of the first, none of which may get a letter.
    for (int round = 0; round < 2; ++round) {
        log.clear();
        open();
        // Compares the whole log, so exactly this one line may be written. That is why the log is
        // cleared in each round.
        EXPECT_EQ(log.lines, QStringList({"No windows found for focus switcher"}));
        expectClosed();
        EXPECT_TRUE(desktop().ops.isEmpty());
        // The key has to reach the application, which shows that an opening that came to nothing
        // left no keys blocked.
        EXPECT_TRUE(desktop().pressKey(VirtualKey::A));
        // Then only windows that never get a letter.
        desktop().addWindow(desktop().ownPid, "Preferences", QRectF(100, 100, 600, 400));
        addMinimized(desktop().ownPid, "own minimized");
        // The palette is large enough but has the extra last argument, here 3, that also set the
        // dock apart. The tooltip on the next line fails by its height of 20.
        desktop().addWindow(kEditor, "palette", QRectF(100, 100, 300, 300), 3);
        desktop().addWindow(kEditor, "tooltip", QRectF(100, 100, 300, 20));
    }
}

} // namespace
