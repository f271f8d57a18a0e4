/*
 * Checks how keyboard shortcuts are looked up, filled in, reset, migrated and recorded in a
 * key-value store. Literal case tables hold the expected rows and outcomes, and parameterised
 * tests run them against a fresh in-memory store. The shared fixture counts change notifications,
 * because one call that touches many rows must announce itself once and a call that changes no row
 * must stay silent. Tests prepare data either straight in the store, which posts nothing, or
 * through the settings object, after which the counter is set back to 0 where earlier posts would
 * blur the result.
 */
#include "settings/ShortcutSettings.h"

#include "platform/KeyTap.h"
#include "platform/NotificationCenter.h"
#include "support/FakePlatformTest.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tilvane;
using Id = ShortcutSettings::Id;

namespace {

// A settings fixture on the standard store that counts every
// "ShortcutDidChangeNotification" posted on the default center.
class ShortcutSettingsTest : public test::FakePlatformTest
{
protected:
    ShortcutSettingsTest()
    {
        // The expectations inside the observer run for each post on the default center, so every
        // test on this fixture also checks that the notification carries no object and no user
        // info.
        NotificationCenter::defaultCenter().addObserver("ShortcutDidChangeNotification", &m_context,
                                                        [this](const Notification &n) {
                                                            ++posts;
                                                            EXPECT_EQ(n.object, nullptr);
                                                            EXPECT_TRUE(n.userInfo.isEmpty());
                                                        });
    }

    // Stores a row's two values directly, as another writer would.
    void store(Id id, qint64 keyCode, qint64 modifiers)
    {
        // Only the defaults depend on the profile, not the key names, so a fixed profile is enough
        // here.
        const auto row = ShortcutSettings::row(id, KeyboardLayoutProfile::qwerty);
        // Writing past the settings object posts nothing, so a test may prepare rows this way and
        // still count from 0.
        defaults().setInteger(row.keyCodeKey, keyCode);
        defaults().setInteger(row.modifiersKey, modifiers);
    }
    ShortcutSettings::Shortcut stored(Id id) const { return settings.shortcut(id); }
    // Sets every row to a non-default value with modifiers 0, so that the
    // fill-in writes nothing, and forgets the posts.
    void storeEveryRowSet()
    {
        // Each row gets its own key code, so a write that lands on the wrong row shows up when the
        // other rows are compared. The modifiers key is written too and is therefore present, not
        // just read as 0.
        for (Id id : ShortcutSettings::allIds())
            store(id, 100 + int(id), 0);
        posts = 0;
    }
    void storeProfile(const std::optional<QString> &raw)
    {
        // With no value the key stays absent, which is a case of its own next to an unknown
        // profile name.
        if (raw)
            defaults().setString(KeyboardLayoutProfile::defaultsKey, *raw);
    }

    // Built without arguments, it works on the standard store and the default center. The base
    // fixture installs that store before this member is constructed.
    ShortcutSettings settings;
    // Declared before m_context, so the counter is still alive when the observer's context is
    // destroyed.
    int posts = 0;

private:
    QObject m_context;
};

// ---- the table --------------------------------------------------------------

struct RowCase
{
    Id id;
    const char *keyCodeKey;
    const char *modifiersKey;
    const char *title;
    ShortcutSettings::Group group;
    // Valid for the other profiles as well, except in the activateOverlay and moveResize rows,
    // where expectedDefaults() puts in the profile's own key.
    int defaultKeyCode; // QWERTY
    // Shortcut modifiers use small bit values, with Command as 0x100, so Command and Shift
    // together are 0x300. The resize modifier further down uses another encoding, where Command is
    // 0x100000; the two must not be mixed.
    quint32 defaultModifiers;
};

// GoogleTest finds this overload by argument type and uses it to name the parameter in failure
// messages instead of dumping its bytes.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.keyCodeKey;
}

using G = ShortcutSettings::Group;
// The order has to match allIds(), because the tests walk both lists with one index. It also
// carries a rule used below: the first nine rows get their modifiers written by the fill-in, while
// the seven after moveResize get only a key code.
const RowCase rowCases[] = {
    {Id::activateOverlay, "activateOverlayKeyCode", "activateOverlayModifiers", "Activate",
     G::layoutMode, 31, 0x300},
    {Id::nextLayout, "nextLayoutKeyCode", "nextLayoutModifiers", "Next Layout", G::layoutMode, 125,
     0},
    {Id::previousLayout, "previousLayoutKeyCode", "previousLayoutModifiers", "Previous Layout",
     G::layoutMode, 126, 0},
    {Id::nextScreen, "nextScreenKeyCode", "nextScreenModifiers", "Next Screen", G::layoutMode, 124,
     0},
    {Id::previousScreen, "previousScreenKeyCode", "previousScreenModifiers", "Previous Screen",
     G::layoutMode, 123, 0},
    {Id::focusSwitcher, "focusSwitcherKeyCode", "focusSwitcherModifiers", "Activate",
     G::focusSwitcher, 3, 0x300},
    {Id::fsToggleMinimized, "fsToggleMinimizedKeyCode", "fsToggleMinimizedModifiers",
     "Toggle Minimized", G::focusSwitcher, 46, 0},
    {Id::fsToggleAllWindows, "fsToggleAllWindowsKeyCode", "fsToggleAllWindowsModifiers",
     "Toggle Frames / List", G::focusSwitcher, 48, 0},
    {Id::moveResize, "moveResizeKeyCode", "moveResizeModifiers", "Activate", G::moveResizeMode, 15,
     0x900},
    {Id::mrMoveLeft, "mrMoveLeftKeyCode", "mrMoveLeftModifiers", "Move Left", G::moveResizeMode,
     123, 0},
    {Id::mrMoveRight, "mrMoveRightKeyCode", "mrMoveRightModifiers", "Move Right", G::moveResizeMode,
     124, 0},
    {Id::mrMoveUp, "mrMoveUpKeyCode", "mrMoveUpModifiers", "Move Up", G::moveResizeMode, 126, 0},
    {Id::mrMoveDown, "mrMoveDownKeyCode", "mrMoveDownModifiers", "Move Down", G::moveResizeMode,
     125, 0},
    {Id::mrCycleWindows, "mrCycleWindowsKeyCode", "mrCycleWindowsModifiers", "Cycle Windows",
     G::moveResizeMode, 48, 0},
    {Id::mrMinimize, "mrMinimizeKeyCode", "mrMinimizeModifiers", "Minimize", G::moveResizeMode, 46,
     0},
    {Id::mrExitMode, "mrExitModeKeyCode", "mrExitModeModifiers", "Exit Mode", G::moveResizeMode, 53,
     0},
};

// Does without the fake platform fixture, since the profile is passed in rather than taken from
// the stored settings.
class EachRow : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(EachRow, KeysTitleAndQwertyDefault)
{
    const RowCase &c = GetParam();
    const auto row = ShortcutSettings::row(c.id, KeyboardLayoutProfile::qwerty);
    EXPECT_EQ(row.id, c.id);
    EXPECT_EQ(row.keyCodeKey, c.keyCodeKey);
    EXPECT_EQ(row.modifiersKey, c.modifiersKey);
    // Both store keys grow from one base name, for example "activateOverlay" plus "KeyCode".
    EXPECT_EQ(row.base + "KeyCode", row.keyCodeKey);
    // The direct key lookups take no profile and must agree with the row.
    EXPECT_EQ(ShortcutSettings::keyCodeKey(c.id), c.keyCodeKey);
    EXPECT_EQ(ShortcutSettings::modifiersKey(c.id), c.modifiersKey);
    EXPECT_EQ(row.title, c.title);
    EXPECT_EQ(row.group, c.group);
    EXPECT_EQ(row.defaultKeyCode, c.defaultKeyCode);
    EXPECT_EQ(row.defaultModifiers, c.defaultModifiers);
}

// GoogleTest needs parameter names that are unique and made of plain identifier characters; the
// key code keys are both.
INSTANTIATE_TEST_SUITE_P(Rows, EachRow, ::testing::ValuesIn(rowCases),
                         [](const auto &info) { return std::string(info.param.keyCodeKey); });

TEST(ShortcutSettingsTable, RowsInPaneOrderAndGroupTitles)
{
    const auto &ids = ShortcutSettings::allIds();
    // Stops the test on a mismatch, because the loop below indexes rowCases by positions taken
    // from allIds().
    ASSERT_EQ(ids.size(), std::size(rowCases));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], rowCases[i].id) << i;
    EXPECT_EQ(ShortcutSettings::groupTitle(G::layoutMode), "Layout Mode");
    EXPECT_EQ(ShortcutSettings::groupTitle(G::focusSwitcher), "Focus Switcher");
    EXPECT_EQ(ShortcutSettings::groupTitle(G::moveResizeMode), "Move/Resize Mode");
    // These names are spelled out because they are shared with stored data and observers: after a
    // rename, values saved under the old key would no longer be read.
    EXPECT_EQ(ShortcutSettings::shortcutDidChangeNotification, "ShortcutDidChangeNotification");
    EXPECT_EQ(ShortcutSettings::fsPopupPositionKey, "fsPopupPosition");
    EXPECT_EQ(ShortcutSettings::mrResizeModifierFlagsKey, "mrResizeModifierFlags");
    EXPECT_EQ(KeyboardLayoutProfile::defaultsKey, "keyboardLayoutProfile");
}

// ---- per profile ------------------------------------------------------------

struct ProfileCase
{
    // Becomes part of the test name, so it leaves out the hyphen that the stored text "Colemak-DH"
    // has.
    const char *name;
    std::optional<QString> stored; // under "keyboardLayoutProfile"; nullopt = absent
    // This and the next field are the only two default keys that differ between profiles.
    int overlayKeyCode;
    int moveResizeKeyCode;
};

void PrintTo(const ProfileCase &c, std::ostream *os)
{
    *os << c.name;
}

// The match on the stored text is exact: lower-case "colemak" is not recognised and gives the
// QWERTY keys 31 and 15, just as an absent value does.
const ProfileCase profileCases[] = {
    {"QWERTY", QString("QWERTY"), 31, 15},
    {"Colemak", QString("Colemak"), 41, 1},
    {"ColemakDH", QString("Colemak-DH"), 41, 1},
    {"Dvorak", QString("Dvorak"), 1, 31},
    {"Absent", std::nullopt, 31, 15},
    {"Unknown", QString("colemak"), 31, 15},
};

const auto profileName = [](const auto &info) { return std::string(info.param.name); };

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would add that base a second time.
class ShortcutSettingsPerProfile : public ShortcutSettingsTest,
                                   public ::testing::WithParamInterface<ProfileCase>
{
protected:
    // Every row's default under this case's profile, in pane order.
    std::vector<ShortcutSettings::Shortcut> expectedDefaults() const
    {
        std::vector<ShortcutSettings::Shortcut> result;
        for (const RowCase &c : rowCases) {
            qint64 keyCode = c.defaultKeyCode;
            // Starts from the QWERTY key and replaces it in two rows only. Under Dvorak
            // activateOverlay becomes 1 and moveResize becomes 31, while the focusSwitcher row
            // keeps 3.
            if (c.id == Id::activateOverlay)
                keyCode = GetParam().overlayKeyCode;
            if (c.id == Id::moveResize)
                keyCode = GetParam().moveResizeKeyCode;
            result.push_back({keyCode, c.defaultModifiers});
        }
        return result;
    }
};

TEST_P(ShortcutSettingsPerProfile, RowLookupFollowsStoredProfile)
{
    // Has to come before the lookups, since row() without a profile argument goes by the profile
    // stored at the time of the call.
    storeProfile(GetParam().stored);
    EXPECT_EQ(ShortcutSettings::row(Id::activateOverlay).defaultKeyCode, GetParam().overlayKeyCode);
    EXPECT_EQ(ShortcutSettings::row(Id::moveResize).defaultKeyCode, GetParam().moveResizeKeyCode);
    EXPECT_EQ(ShortcutSettings::row(Id::focusSwitcher).defaultKeyCode, 3); // in every profile
}

TEST_P(ShortcutSettingsPerProfile, FillInOnEmptyStoreWritesEveryDefaultAndPostsOnce)
{
    storeProfile(GetParam().stored);
    // Taken after the profile is stored, so that the difference checked below consists of the
    // fill-in's keys alone, whether or not the case stores a profile.
    const int keysBefore = int(defaults().keys().size());

    settings.fillMissingDefaults();

    // All sixteen rows were missing, yet the whole fill-in is announced by a single post.
    EXPECT_EQ(posts, 1);
    const auto expected = expectedDefaults();
    for (size_t i = 0; i < expected.size(); ++i) {
        const RowCase &c = rowCases[i];
        EXPECT_EQ(stored(c.id), expected[i]) << c.keyCodeKey;
        EXPECT_TRUE(defaults().contains(c.keyCodeKey)) << c.keyCodeKey;
    }
    // Rows 10 to 16 keep their (absent) modifiers; the pane's other settings stay unwritten.
    EXPECT_FALSE(defaults().contains("mrMoveLeftModifiers"));
    // The default here is 0 modifiers too, but for the first nine rows that 0 is written out,
    // unlike in the move rows.
    EXPECT_TRUE(defaults().contains("fsToggleMinimizedModifiers"));
    // Sixteen key codes plus the modifiers of the first nine rows make 25 new keys. A stray write
    // anywhere else would break this sum.
    EXPECT_EQ(int(defaults().keys().size()), keysBefore + 16 + 9);
    EXPECT_FALSE(defaults().contains("fsPopupPosition"));
    EXPECT_FALSE(defaults().contains("mrResizeModifierFlags"));
    // The fill-in uses the profile but does not store one, so an absent profile is still absent
    // afterwards.
    EXPECT_EQ(defaults().string("keyboardLayoutProfile"), GetParam().stored);

    // Showing the pane again with every row set and no Command-arrow row posts nothing.
    settings.fillMissingDefaults();
    // The default arrow rows have modifiers 0, so the migration finds no Command-arrow to rewrite
    // and the count stays at 1.
    settings.migrateArrowKeyModifiers();
    EXPECT_EQ(posts, 1);
}

TEST_P(ShortcutSettingsPerProfile, ResetWritesDefaultsAndKeepsResizeModifierAndProfile)
{
    storeProfile(GetParam().stored);
    // Neither 7 nor 0x1200 is a default of any row in any profile, so a row that the reset skipped
    // would be noticed.
    for (Id id : ShortcutSettings::allIds())
        store(id, 7, 0x1200);
    defaults().setString("fsPopupPosition", "bottom");
    defaults().setInteger("mrResizeModifierFlags", 0x100000);

    settings.resetAllShortcuts();

    EXPECT_EQ(posts, 1);
    const auto expected = expectedDefaults();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(stored(rowCases[i].id), expected[i]) << rowCases[i].keyCodeKey;
    // The popup position is part of the reset although it is not a shortcut row; the resize
    // modifier and the profile are left as they were.
    EXPECT_EQ(defaults().string("fsPopupPosition"), "center");
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0x100000);
    EXPECT_EQ(defaults().string("keyboardLayoutProfile"), GetParam().stored);
}

TEST_P(ShortcutSettingsPerProfile, ClearedActivationRowIsFilledAgainWithProfileDefault)
{
    storeProfile(GetParam().stored);
    settings.fillMissingDefaults();
    posts = 0;

    settings.clearShortcut(Id::moveResize);
    // Clearing stores zeros in both values, and it posts on each call without comparing against
    // what was there.
    EXPECT_EQ(stored(Id::moveResize), (ShortcutSettings::Shortcut{0, 0}));
    EXPECT_EQ(posts, 1);
    settings.clearShortcut(Id::moveResize); // already clear: posts all the same
    EXPECT_EQ(posts, 2);

    // An activation row with key code 0 and modifiers 0 counts as not set, so a cleared row does
    // not survive the next fill-in. Under Colemak it comes back as key 1 with 0x900.
    settings.fillMissingDefaults();
    EXPECT_EQ(stored(Id::moveResize),
              (ShortcutSettings::Shortcut{GetParam().moveResizeKeyCode, 0x900}));
    EXPECT_EQ(posts, 3);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShortcutSettingsPerProfile, ::testing::ValuesIn(profileCases),
                         profileName);

// ---- fill-in of one partly set row, for every profile ------------------------

struct PartialCase
{
    const char *name;
    Id id;
    std::optional<qint64> keyCode; // nullopt: key absent
    std::optional<qint64> modifiers;
    // Expected afterwards; -1 stands for the profile's default key of the row.
    qint64 keyCodeAfter;
    qint64 modifiersAfter;
    // Tells a stored 0 from a missing key, which a plain read cannot do because both give 0.
    bool modifiersKeyPresentAfter;
    // True means exactly one post is expected, false means none.
    bool posts;
    bool keyCodeIsText = false; // stores text, not a number, under the key code
};

void PrintTo(const PartialCase &c, std::ostream *os)
{
    *os << c.name;
}

// Compared only with the expected key code. The -1 in the ActivateNegativeModifiers case is a real
// modifier value and is not replaced.
constexpr qint64 profileDefault = -1;
// The cases cover three rules. The rows activateOverlay, moveResize and focusSwitcher count as
// unset only if key code and modifiers are both 0 or absent, so 0 with 0x300 is kept. The layout,
// screen and toggle rows are unset once the key code is 0, and their modifiers are reset too:
// nextLayout with 0 and 0x300 becomes 125 and 0. The remaining mr rows get only the key code, so
// mrMoveLeft with 0 and 0x200 becomes 123 and 0x200.
const PartialCase partialCases[] = {
    {"ActivateBothZero", Id::activateOverlay, 0, 0, profileDefault, 0x300, true, true},
    {"ActivateAbsent", Id::activateOverlay, std::nullopt, std::nullopt, profileDefault, 0x300, true,
     true},
    {"ActivateModifiersOnly", Id::activateOverlay, 0, 0x300, 0, 0x300, true, false},
    {"ActivateKeyOnly", Id::activateOverlay, 31, 0, 31, 0, true, false},
    {"ActivateHugeModifiers", Id::activateOverlay, 0, qint64(1) << 32, 0, qint64(1) << 32, true,
     false},
    {"ActivateNegativeModifiers", Id::activateOverlay, 0, -1, 0, -1, true, false},
    {"MoveResizeBothZero", Id::moveResize, 0, 0, profileDefault, 0x900, true, true},
    {"MoveResizeModifiersOnly", Id::moveResize, 0, 0x100, 0, 0x100, true, false},
    {"FocusSwitcherBothZero", Id::focusSwitcher, 0, 0, 3, 0x300, true, true},
    {"FocusSwitcherModifiersOnly", Id::focusSwitcher, 0, 0x200, 0, 0x200, true, false},
    {"NextLayoutModifiersReset", Id::nextLayout, 0, 0x300, 125, 0, true, true},
    {"PreviousScreenAbsent", Id::previousScreen, std::nullopt, std::nullopt, 123, 0, true, true},
    {"NextScreenSetKept", Id::nextScreen, 124, 0x100, 124, 0x100, true, false},
    {"ToggleMinimizedModifiersReset", Id::fsToggleMinimized, 0, 0x800, 46, 0, true, true},
    {"ToggleAllWindowsAbsent", Id::fsToggleAllWindows, std::nullopt, std::nullopt, 48, 0, true,
     true},
    {"MoveLeftModifiersKept", Id::mrMoveLeft, 0, 0x200, 123, 0x200, true, true},
    {"MoveLeftCleared", Id::mrMoveLeft, 0, 0, 123, 0, true, true},
    {"ExitModeAbsent", Id::mrExitMode, std::nullopt, std::nullopt, 53, 0, false, true},
    {"MinimizeKeyCodeAsText", Id::mrMinimize, std::nullopt, 0x1000, 46, 0x1000, true, true, true},
    {"CycleSetKept", Id::mrCycleWindows, 49, 0, 49, 0, true, false},
};

class ShortcutSettingsPartialFill
    : public ShortcutSettingsTest,
      public ::testing::WithParamInterface<std::tuple<ProfileCase, PartialCase>>
{
};

TEST_P(ShortcutSettingsPartialFill, FillsOnlyWhatIsNotSet)
{
    const auto &[profile, c] = GetParam();
    storeProfile(profile.stored);
    // With every row set, only the row changed next can need filling, so a post can be put down to
    // that row.
    storeEveryRowSet();
    const auto row = ShortcutSettings::row(c.id, KeyboardLayoutProfile::qwerty);
    // Both keys are present at this point and must go first, or the cases with no value would not
    // start from an absent key.
    defaults().remove(row.keyCodeKey);
    defaults().remove(row.modifiersKey);
    if (c.keyCode)
        defaults().setInteger(row.keyCodeKey, *c.keyCode);
    else if (c.keyCodeIsText)
        defaults().setString(row.keyCodeKey, "none"); // reads as 0
    // Modifiers are handled as 64-bit values. If 1 << 32 were cut to 32 bits it would read as 0,
    // and the activation row would wrongly look unset.
    if (c.modifiers)
        defaults().setInteger(row.modifiersKey, *c.modifiers);

    settings.fillMissingDefaults();

    qint64 keyCode = c.keyCodeAfter;
    // The second branch assumes moveResize, so profileDefault may be used only in cases for that
    // row and activateOverlay. The focusSwitcher cases give their key, 3, directly.
    if (keyCode == profileDefault)
        keyCode = c.id == Id::activateOverlay ? profile.overlayKeyCode : profile.moveResizeKeyCode;
    EXPECT_EQ(stored(c.id), (ShortcutSettings::Shortcut{keyCode, c.modifiersAfter}));
    EXPECT_EQ(defaults().contains(row.modifiersKey), c.modifiersKeyPresentAfter);
    EXPECT_EQ(posts, c.posts ? 1 : 0);
    // The fill-in must leave every other row exactly as storeEveryRowSet() wrote it.
    for (Id other : ShortcutSettings::allIds()) {
        if (other != c.id) {
            EXPECT_EQ(stored(other), (ShortcutSettings::Shortcut{100 + int(other), 0}));
        }
    }
}

// Six profiles times twenty partial cases give 120 tests, because the key filled in may depend on
// the profile.
INSTANTIATE_TEST_SUITE_P(Rows, ShortcutSettingsPartialFill,
                         ::testing::Combine(::testing::ValuesIn(profileCases),
                                            ::testing::ValuesIn(partialCases)),
                         [](const auto &info) {
                             // Joins both case names, for example "Dvorak_MoveLeftCleared", which
                             // keeps the names unique across the combination.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(ShortcutSettingsTest, FillInPostsOnceForManyRows)
{
    storeEveryRowSet();
    settings.clearShortcut(Id::activateOverlay);
    settings.clearShortcut(Id::nextLayout);
    settings.clearShortcut(Id::mrExitMode);
    // Each of the three clears has posted once, so the counter starts again before the call under
    // test.
    posts = 0;
    settings.fillMissingDefaults();
    EXPECT_EQ(posts, 1);
    // No profile is stored in this test, so the QWERTY default is used.
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{31, 0x300}));
    EXPECT_EQ(stored(Id::nextLayout), (ShortcutSettings::Shortcut{125, 0}));
    EXPECT_EQ(stored(Id::mrExitMode), (ShortcutSettings::Shortcut{53, 0}));
}

// ---- migration ----------------------------------------------------------------

struct MigrationCase
{
    const char *name;
    Id id;
    qint64 keyCode;
    qint64 modifiers;
    // Equal to `modifiers` when the row is to be left alone; the test derives the expected number
    // of posts from that comparison.
    qint64 modifiersAfter;
};

void PrintTo(const MigrationCase &c, std::ostream *os)
{
    *os << c.name;
}

// Only modifiers of exactly 0x100 on an arrow key in the four layout and screen rows are
// rewritten, and they become 0. Any further modifier protects the row, so 0x300 stays. The
// comparison is on the full 64 bits: 0x100 with bit 32 added stays, although its low half is
// 0x100.
const MigrationCase migrationCases[] = {
    {"NextScreenCommandArrow", Id::nextScreen, 124, 0x100, 0},
    {"NextLayoutCommandArrow", Id::nextLayout, 125, 0x100, 0},
    {"PreviousLayoutCommandArrow", Id::previousLayout, 126, 0x100, 0},
    {"PreviousScreenCommandArrow", Id::previousScreen, 123, 0x100, 0},
    {"CommandShiftArrowStays", Id::nextScreen, 124, 0x300, 0x300},
    {"CommandControlArrowStays", Id::previousLayout, 126, 0x1100, 0x1100},
    {"OptionArrowStays", Id::nextLayout, 125, 0x800, 0x800},
    {"CommandNonArrowStays", Id::nextLayout, 36, 0x100, 0x100},
    {"MoveLeftIsNotMigrated", Id::mrMoveLeft, 123, 0x100, 0x100},
    {"ActivateIsNotMigrated", Id::activateOverlay, 124, 0x100, 0x100},
    {"CommandPlusHighBitStays", Id::nextScreen, 124, 0x100 | (qint64(1) << 32),
     0x100 | (qint64(1) << 32)},
};

class ShortcutSettingsMigration : public ShortcutSettingsTest,
                                  public ::testing::WithParamInterface<MigrationCase>
{
};

TEST_P(ShortcutSettingsMigration, RewritesOnlyCommandArrowOfLayoutAndScreenRows)
{
    const MigrationCase &c = GetParam();
    // The other rows end up with modifiers 0, so none of them can cause a migration or a post of
    // its own.
    storeEveryRowSet();
    store(c.id, c.keyCode, c.modifiers);

    settings.migrateArrowKeyModifiers();

    EXPECT_EQ(stored(c.id), (ShortcutSettings::Shortcut{c.keyCode, c.modifiersAfter}));
    EXPECT_EQ(posts, c.modifiersAfter != c.modifiers ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutSettingsMigration, ::testing::ValuesIn(migrationCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShortcutSettingsTest, MigrationOfSeveralRowsPostsOnce)
{
    store(Id::nextLayout, 125, 0x100);
    store(Id::previousLayout, 126, 0x100);
    store(Id::nextScreen, 124, 0x100);
    store(Id::previousScreen, 123, 0x100);
    settings.migrateArrowKeyModifiers();
    // Four rows are rewritten, but observers hear of it once.
    EXPECT_EQ(posts, 1);
    for (Id id : {Id::nextLayout, Id::previousLayout, Id::nextScreen, Id::previousScreen})
        EXPECT_EQ(stored(id).modifiers, 0);
    // Running it again finds modifiers 0 in these rows, so it neither writes a change nor posts.
    settings.migrateArrowKeyModifiers();
    EXPECT_EQ(posts, 1);
}

TEST_F(ShortcutSettingsTest, CommandArrowRecordedWhileShownStaysUntilNextShowing)
{
    // These two calls, in this order, stand for showing the pane. The migration belongs to showing
    // it and not to recording, which is why the shortcut stored next keeps its modifiers for now.
    settings.fillMissingDefaults();
    settings.migrateArrowKeyModifiers();
    posts = 0;
    settings.storeRecording(Id::nextScreen, 124, 0x100);
    EXPECT_EQ(stored(Id::nextScreen), (ShortcutSettings::Shortcut{124, 0x100}));
    EXPECT_EQ(posts, 1);
    // The next showing of the pane: fill-in (nothing to do), then the migration.
    settings.fillMissingDefaults();
    settings.migrateArrowKeyModifiers();
    EXPECT_EQ(stored(Id::nextScreen), (ShortcutSettings::Shortcut{124, 0}));
    // One post came from the recording and one from the migration; the fill-in in between had no
    // unset row.
    EXPECT_EQ(posts, 2);
}

// ---- recording, clear, profile and popup --------------------------------------

TEST_F(ShortcutSettingsTest, RecordingAndClearPostOnceEach)
{
    // Recording writes both values and posts once. 0x1B00 is all four modifiers together: 0x1000 +
    // 0x800 + 0x200 + 0x100.
    settings.storeRecording(Id::activateOverlay, 31, 0x1B00);
    EXPECT_EQ(defaults().integerForKey("activateOverlayKeyCode"), 31);
    EXPECT_EQ(defaults().integerForKey("activateOverlayModifiers"), 0x1B00);
    EXPECT_EQ(posts, 1);

    settings.setKeyCode(Id::mrMoveUp, 13);
    settings.setModifiers(Id::mrMoveUp, 0x800);
    EXPECT_EQ(stored(Id::mrMoveUp), (ShortcutSettings::Shortcut{13, 0x800}));
    EXPECT_EQ(posts, 1); // the single writers post nothing
    // After using the single writers a caller has to announce the change itself, which allows
    // several writes under one post.
    settings.postShortcutDidChange();
    EXPECT_EQ(posts, 2);

    settings.clearShortcut(Id::mrMoveLeft);
    EXPECT_EQ(stored(Id::mrMoveLeft), (ShortcutSettings::Shortcut{0, 0}));
    // A cleared row keeps its key with the value 0 instead of losing it.
    EXPECT_TRUE(defaults().contains("mrMoveLeftKeyCode"));
    EXPECT_EQ(posts, 3);
    settings.fillMissingDefaults(); // a cleared move key comes back bare
    EXPECT_EQ(stored(Id::mrMoveLeft), (ShortcutSettings::Shortcut{123, 0}));
    // Most rows were still absent here and are filled in by the same call, which again posts only
    // once.
    EXPECT_EQ(posts, 4);
}

TEST_F(ShortcutSettingsTest, SwitchingProfileRewritesNothingAndPostsNothing)
{
    settings.fillMissingDefaults();
    posts = 0;
    settings.setLayoutProfile(KeyboardLayoutProfile::dvorak);
    EXPECT_EQ(defaults().string("keyboardLayoutProfile"), "Dvorak");
    EXPECT_EQ(settings.layoutProfile(), KeyboardLayoutProfile::dvorak);
    // The stored QWERTY key stays in force, since a profile affects only defaults that are written
    // later.
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{31, 0x300}));
    EXPECT_EQ(posts, 0);
    // The reset looks up the profile now in the store, so it writes the Dvorak keys: 1 for
    // activateOverlay and 31 for moveResize.
    settings.resetAllShortcuts();
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{1, 0x300}));
    EXPECT_EQ(stored(Id::moveResize), (ShortcutSettings::Shortcut{31, 0x900}));
    EXPECT_EQ(posts, 1);
}

TEST_F(ShortcutSettingsTest, PopupPositionAndProfileReadUncheckedWithDefaults)
{
    EXPECT_EQ(settings.fsPopupPosition(), "center");
    EXPECT_EQ(settings.layoutProfileRaw(), "QWERTY");
    settings.setFsPopupPosition("bottomRight");
    EXPECT_EQ(defaults().string("fsPopupPosition"), "bottomRight");
    // The getter passes on any stored text, even one that is not a label position; parsing is left
    // to the caller.
    defaults().setString("fsPopupPosition", "middle");
    EXPECT_EQ(settings.fsPopupPosition(), "middle");
    defaults().setString("keyboardLayoutProfile", "Workman");
    EXPECT_EQ(settings.layoutProfileRaw(), "Workman");
    // The raw getter returns the unknown name unchanged, while the typed one falls back to QWERTY.
    EXPECT_EQ(settings.layoutProfile(), KeyboardLayoutProfile::qwerty);
    EXPECT_EQ(posts, 0);
}

// ---- resize modifier ------------------------------------------------------------

struct ResizeCase
{
    const char *name;
    std::optional<qint64> flags; // nullopt: absent
    // The single flag to switch, in the 0x10000-and-up encoding.
    quint64 bit;
    bool isOn;
    std::optional<qint64> flagsAfter; // nullopt: still absent
    bool posts;
};

void PrintTo(const ResizeCase &c, std::ostream *os)
{
    *os << c.name;
}

// An absent value counts as Shift, so adding Command stores 0x20000 | 0x100000 = 0x120000.
// Removing the last of the four modifiers is refused, and a request that changes nothing neither
// stores nor posts. Caps Lock does not count as a modifier: 0x30000 without Shift would leave only
// 0x10000, so it is refused. The bit is carried along in other changes, though, as 0x110000 shows.
const ResizeCase resizeCases[] = {
    {"LastDefaultShiftCannotGo", std::nullopt, ModifierFlag::Shift, false, std::nullopt, false},
    {"CommandAddedToDefault", std::nullopt, ModifierFlag::Command, true, 0x120000, true},
    {"ShiftRemovedBesideCommand", 0x120000, ModifierFlag::Shift, false, 0x100000, true},
    {"LastCommandCannotGo", 0x100000, ModifierFlag::Command, false, 0x100000, false},
    {"OptionAdded", 0x100000, ModifierFlag::Option, true, 0x180000, true},
    {"ControlRemovedFromAll", 0x1E0000, ModifierFlag::Control, false, 0x1A0000, true},
    {"AlreadyOnStoresNothing", 0x40000, ModifierFlag::Control, true, 0x40000, false},
    {"AlreadyOffStoresNothing", 0x40000, ModifierFlag::Shift, false, 0x40000, false},
    {"CapsLockIsNoModifier", 0x10000 | 0x20000, ModifierFlag::Shift, false, 0x30000, false},
    {"CommandAddedBesideCapsLock", 0x10000, ModifierFlag::Command, true, 0x110000, true},
};

class ShortcutSettingsResizeModifier : public ShortcutSettingsTest,
                                       public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P(ShortcutSettingsResizeModifier, TogglesAndRefusesAnEmptySet)
{
    const ResizeCase &c = GetParam();
    if (c.flags)
        defaults().setInteger("mrResizeModifierFlags", *c.flags);

    settings.setResizeModifier(c.bit, c.isOn);

    if (c.flagsAfter)
        EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), *c.flagsAfter);
    else
        EXPECT_FALSE(defaults().contains("mrResizeModifierFlags"));
    EXPECT_EQ(posts, c.posts ? 1 : 0);
    // If the key is still absent, the expected state comes from the default, in which only Shift
    // is on.
    EXPECT_EQ(settings.isResizeModifierOn(c.bit),
              c.flagsAfter ? (*c.flagsAfter & c.bit) == c.bit : c.bit == ModifierFlag::Shift);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutSettingsResizeModifier, ::testing::ValuesIn(resizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShortcutSettingsTest, ResizeModifierThatIsNoNumberReadsAsShift)
{
    defaults().setString("mrResizeModifierFlags", "shift");
    EXPECT_EQ(settings.resizeModifierFlags(), 0x20000);
    EXPECT_TRUE(settings.isResizeModifierOn(ModifierFlag::Shift));
    EXPECT_FALSE(settings.isResizeModifierOn(ModifierFlag::Command));
    // The change starts from the Shift fallback and not from 0, so the text is replaced by 0x20000
    // | 0x80000 = 0xA0000.
    settings.setResizeModifier(ModifierFlag::Option, true);
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0xA0000);
    EXPECT_EQ(posts, 1);
}

TEST_F(ShortcutSettingsTest, ExplicitStoreAndCenterAreUsed)
{
    UserDefaults store;
    NotificationCenter center;
    QObject context;
    int ownPosts = 0;
    center.addObserver("ShortcutDidChangeNotification", &context,
                       [&](const Notification &) { ++ownPosts; });
    // Can be const because the fill-in writes to the store it was given and not to the object
    // itself. Store and center are declared earlier and so outlive it.
    const ShortcutSettings own(store, center);
    own.fillMissingDefaults();
    EXPECT_EQ(ownPosts, 1);
    // The fixture's counter listens on the default center, so 0 here together with the missing key
    // below shows that neither global object was touched.
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(store.integerForKey("activateOverlayKeyCode"), 31);
    EXPECT_FALSE(defaults().contains("activateOverlayKeyCode"));
}

} // namespace
