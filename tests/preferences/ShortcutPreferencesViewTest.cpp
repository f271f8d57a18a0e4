/*
 * Drives the shortcut preferences pane with synthetic clicks and key presses, then compares three
 * things: the text on screen, the values in the defaults and the number of change notifications.
 * ShortcutPaneTest builds the window and supplies the helpers, and the parameterised suites derive
 * from it or, for plain text conversion, straight from the platform fixture. A typical test shows
 * the pane, sets its count of posts to zero, acts on a row and reads back both the stored pair and
 * the label. Order matters: values stored before showing pass through the pane's fill-in of
 * defaults, values stored afterwards do not.
 */
#include "preferences/ShortcutPreferencesView.h"

#include "platform/KeyTap.h"
#include "platform/ModifierKeys.h"
#include "platform/NotificationCenter.h"
#include "appearance/CloseKeyWindow.h"
#include "preferences/ShortcutPreferencesViewModel.h"
#include "preferences/ShortcutRowView.h"
#include "support/FakePlatformTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tilvane {
// Declared in the namespace of Shortcut because GoogleTest finds PrintTo by argument-dependent
// lookup. The mask is printed in hex to match the literals in the tests, so {31, 0x300} reads the
// same in a failure; std::dec then restores the stream, since std::hex sticks.
void PrintTo(const ShortcutSettings::Shortcut &shortcut, std::ostream *os)
{
    *os << "{keyCode " << shortcut.keyCode << ", modifiers 0x" << std::hex << shortcut.modifiers
        << std::dec << "}";
}
} // namespace tilvane

using namespace tilvane;
using Id = ShortcutSettings::Id;

namespace {

// Notes the keys pressed on a widget (QTest presses the modifier keys too).
class KeyPressLog final : public QObject
{
public:
    // In order of arrival. A press that is consumed before it reaches the watched object leaves no
    // entry, which is how a test tells a swallowed key from one passed on.
    QList<int> keys;

protected:
    // Returns false so that the watched widget still handles the event; the log must not change
    // the behaviour it observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        return false;
    }
};

// A top-level window that counts the close events it receives.
class CountingWindow final : public QWidget
{
public:
    // Counts requests to close, not the result, so tests check isVisible() separately.
    int closeEvents = 0;

protected:
    // The base handler accepts the event, which lets the window hide; without that call the count
    // would still depend on the subclass but the default handling would be lost.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

// The pane as the preferences window hosts it: the second page of a tab
// widget in a top-level window. Counts every "ShortcutDidChangeNotification".
// The contrast ratio of text in `text` (its alpha laid over `face`) on `face`.
double contrast(const QColor &text, const QColor &face)
{
    // Relative luminance from 0 (black) to 1 (white). The weights add up to 1 and green counts
    // most, as the eye sees it.
    const auto luminance = [](const QColor &c) {
        // Undoes the sRGB transfer curve, because the weights apply to linear light. The small
        // linear branch covers the darkest values.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double a = text.alphaF();
    // Luminance ignores alpha, so translucent text is first blended into the face. Black at alpha
    // 0.5 on white becomes a grey of 0.5, with a luminance of about 0.21 and a ratio of 1.05 /
    // 0.26, close to 4, where opaque black would give 21.
    const QColor shown = QColor::fromRgbF(float(text.redF() * a + face.redF() * (1 - a)),
                                          float(text.greenF() * a + face.greenF() * (1 - a)),
                                          float(text.blueF() * a + face.blueF() * (1 - a)));
    const double l1 = luminance(shown), l2 = luminance(face);
    // Lighter over darker, so the result is at least 1 whichever colour is the text. The 0.05 also
    // keeps the divisor above zero for pure black.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// Fixture for tests that need the pane in a real window. The window owns the tab widget and the
// pane through Qt parenting, so the raw pointers are null before showPane() and valid only as long
// as the window lives.
class ShortcutPaneTest : public test::FakePlatformTest
{
protected:
    // Observes before any pane exists, so the notification caused by the very first showing is
    // counted too.
    ShortcutPaneTest()
    {
        NotificationCenter::defaultCenter().addObserver(
            ShortcutSettings::shortcutDidChangeNotification, &m_context,
            [this](const Notification &) { ++posts; });
    }

    // Builds the window and shows it on the Shortcuts tab (which runs the
    // pane's appear handler), then forgets the posts it made.
    void showPane(bool forgetPosts = true)
    {
        // Replacing the pointer destroys an earlier window together with its tabs and pane, so
        // pointers taken from those must not be kept across a second call.
        window = std::make_unique<CountingWindow>();
        auto *layout = new QVBoxLayout(window.get());
        tabs = new QTabWidget(window.get());
        tabs->addTab(new QWidget, QStringLiteral("General"));
        pane = new ShortcutPreferencesView;
        tabs->addTab(pane, QStringLiteral("Shortcuts"));
        // Selected before the window is shown, so the Shortcuts page is the one that becomes
        // visible with the window.
        tabs->setCurrentIndex(1);
        layout->addWidget(tabs);
        window->resize(1050, 785);
        window->show();
        // The first showing writes the missing defaults and posts once for it. Clearing the count
        // lets a test expect exactly the posts of its own actions; pass false to check that first
        // post.
        if (forgetPosts)
            posts = 0;
    }
    // Needed by tests that depend on keyboard focus or on which window is active. It returns void
    // because ASSERT_TRUE leaves the enclosing function with a plain return.
    void activateWindow()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Writes both halves of a shortcut straight to the defaults, without going through a row and
    // without posting. Tests that then read a label either store before showing, show the pane
    // again or call refresh().
    void store(Id id, qint64 keyCode, qint64 modifiers)
    {
        defaults().setInteger(ShortcutSettings::keyCodeKey(id), keyCode);
        defaults().setInteger(ShortcutSettings::modifiersKey(id), modifiers);
    }
    // Reads through ShortcutSettings rather than the row, so that what was saved and what is
    // displayed are checked apart from each other.
    ShortcutSettings::Shortcut stored(Id id) const { return settings.shortcut(id); }
    // Takes the raw string unchecked, which lets tests store a name that is no known profile.
    void storeProfile(const QString &raw)
    {
        defaults().setString(KeyboardLayoutProfile::defaultsKey, raw);
    }
    // Every stored value, to show that an action wrote nothing.
    QJsonObject snapshot()
    {
        // JSON objects compare by value, so two snapshots are equal only if the same keys hold the
        // same values. An added key is noticed as well as a changed one.
        QJsonObject all;
        for (const QString &key : defaults().keys())
            all.insert(key, *defaults().object(key));
        return all;
    }

    ShortcutRowView *row(Id id) const { return pane->row(id); }
    QString rowText(Id id) const { return row(id)->shortcutText(); }
    // The same button starts and stops, so calling this for a row that is already recording would
    // end the recording.
    void record(Id id) { QTest::mouseClick(row(id)->recordButton(), Qt::LeftButton); }
    // A key press as the user makes it, right after clicking the row's
    // Record button: it goes to that button, which has the focus.
    void press(Id id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // keyClick sends the release as well as the press, which matters for Space: a button is
        // clicked when Space is released.
        QTest::keyClick(row(id)->recordButton(), key, modifiers);
    }
    // Finds a widget of the pane by type and object name, at any depth. It uses EXPECT_NE because
    // ASSERT macros cannot be used in a function that returns a value; a missing widget is thus
    // reported by name and null is returned.
    template <typename T> T *child(const QString &name) const
    {
        T *widget = pane->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QToolButton *profileSegment(const QString &raw) const
    {
        return child<QToolButton>(QStringLiteral("profile:") + raw);
    }
    QCheckBox *resizeToggle(quint64 bit) const
    {
        // The bit is written in hex without prefix or padding: Command, 0x100000, is looked up as
        // "resizeModifier:100000".
        return child<QCheckBox>(QStringLiteral("resizeModifier:%1").arg(bit, 0, 16));
    }
    QComboBox *popupPicker() const
    {
        return child<QComboBox>(QStringLiteral("popupPositionPicker"));
    }
    // Searches directly instead of through child(), because null is a valid answer here: it means
    // that no confirmation is open.
    QMessageBox *resetConfirmation() const
    {
        return pane->findChild<QMessageBox *>(QStringLiteral("resetConfirmation"));
    }

    ShortcutSettings settings;
    // Notifications counted since the fixture was built or since showPane() last reset it.
    int posts = 0;
    std::unique_ptr<CountingWindow> window;
    QTabWidget *tabs = nullptr;
    ShortcutPreferencesView *pane = nullptr;

private:
    QObject m_context;
};

// What a box holds, top to bottom, one line each: texts of labels and
// buttons, "row <title>" for a shortcut row, "--" for a divider, and the
// titles of the controls of any other row.
std::string outline(QWidget *box)
{
    QStringList lines;
    QLayout *layout = box->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and add no line.
        if (!w)
            continue;
        // Tested first so that a shortcut row gives a single line by its title instead of being
        // broken up into its label and buttons below.
        if (auto *shortcutRow = qobject_cast<ShortcutRowView *>(w)) {
            lines << QStringLiteral("row ") + shortcutRow->title();
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            // QLabel derives from QFrame, so labels are handled before the test for dividers.
            lines << label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            lines << button->text();
        } else if (auto *frame = qobject_cast<QFrame *>(w);
                   frame && frame->frameShape() == QFrame::HLine) {
            lines << QStringLiteral("--");
        } else {
            // Any other widget is taken to be a row of controls. Its direct children are visited
            // in child order, not by position, and kinds not named here, such as its layout, are
            // passed over. The popup row comes out as "Popup position | [picker]".
            QStringList parts;
            for (QObject *c : w->children()) {
                if (auto *label = qobject_cast<QLabel *>(c))
                    parts << label->text();
                else if (auto *button = qobject_cast<QAbstractButton *>(c))
                    parts << button->text();
                else if (qobject_cast<QComboBox *>(c))
                    parts << QStringLiteral("[picker]");
            }
            lines << parts.join(QStringLiteral(" | "));
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Joins the expected lines the way outline() does, so both sides are plain strings and GoogleTest
// can show a line-by-line difference when they disagree.
std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// ---- the pane's layout ------------------------------------------------------

TEST_F(ShortcutPaneTest, BoxesHoldTheirRowsAndTextsInOrder)
{
    showPane();
    EXPECT_EQ(outline(child<QGroupBox>(QStringLiteral("header"))),
              lines({"Keyboard Layout", "QWERTY | Colemak | Colemak-DH | Dvorak",
                     "Reset All Shortcuts"}));
    EXPECT_EQ(
        outline(child<QGroupBox>(QStringLiteral("layoutModeGroup"))),
        lines({"Layout Mode", "--", "row Activate", "row Next Layout", "row Previous Layout",
               "row Next Screen", "row Previous Screen", "--", "Focus Switcher", "row Activate",
               "row Toggle Minimized", "row Toggle Frames / List", "Popup position | [picker]"}));
    EXPECT_EQ(
        outline(child<QGroupBox>(QStringLiteral("moveResizeModeGroup"))),
        lines({"Move/Resize Mode", "--", "row Activate", "row Move Left", "row Move Right",
               "row Move Up", "row Move Down", "row Cycle Windows", "row Minimize", "row Exit Mode",
               "--", "Resize modifier | ⇧ Shift | ⌘ Command | ⌥ Option | ⌃ Control"}));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("closeButton"))->text(), "Close");

    // Pairs each visible name with the value that gets stored. They are not always the same word:
    // Left is stored as "leading" and Right as "trailing".
    QStringList options;
    for (int i = 0; i < popupPicker()->count(); ++i)
        options << popupPicker()->itemText(i) + "=" + popupPicker()->itemData(i).toString();
    EXPECT_EQ(options,
              QStringList({"Top Left=topLeft", "Top=top", "Top Right=topRight", "Left=leading",
                           "Center=center", "Right=trailing", "Bottom Left=bottomLeft",
                           "Bottom=bottom", "Bottom Right=bottomRight"}));
}

// Two rows get values that differ from the rest in both key and mask, so a row bound to another
// row's keys, or to only half of its own, shows the wrong text. All values are stored before
// showing and have a key code other than 0, so the fill-in of defaults leaves them alone.
TEST_F(ShortcutPaneTest, RowsAreTiedToTheirSettings)
{
    // Each row shows exactly its own pair of keys.
    for (Id id : ShortcutSettings::allIds())
        store(id, 36, 0);
    store(Id::mrMinimize, 49, 0x1000);
    store(Id::fsToggleMinimized, 51, 0x800);
    showPane();
    for (Id id : ShortcutSettings::allIds()) {
        const QString expected = id == Id::mrMinimize          ? QStringLiteral("⌃Space")
                                 : id == Id::fsToggleMinimized ? QStringLiteral("⌥Delete")
                                                               : QStringLiteral("Return");
        EXPECT_EQ(rowText(id), expected) << ShortcutSettings::keyCodeKey(id).toStdString();
    }
}

// Title widths are exact so that the rows line up; the shortcut boxes have a lower bound and the
// pickers an upper one.
TEST_F(ShortcutPaneTest, SizesOfTheControls)
{
    showPane();
    for (Id id : ShortcutSettings::allIds()) {
        EXPECT_EQ(row(id)->titleLabel()->width(), 100);
        EXPECT_GE(row(id)->shortcutBox()->width(), 70); // 60 of text and 5 of padding each side
    }
    EXPECT_LE(child<QWidget>(QStringLiteral("profilePicker"))->width(), 300);
    EXPECT_LE(popupPicker()->width(), 140);
    // Both boxes take the height of the taller one.
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("layoutModeGroup"))->height(),
              child<QGroupBox>(QStringLiteral("moveResizeModeGroup"))->height());
}

// The shortcut boxes: one width for the usual shortcuts in both groups, the
// caption size in the monospaced design, and the modifier glyphs and arrows
// in a font that draws them at full size.
TEST_F(ShortcutPaneTest, ShortcutBoxesShareOneFrameAndDrawTheirGlyphsAtFullSize)
{
    showPane();
    // One row serves as the reference for the comparison with the others below.
    const int width = row(Id::activateOverlay)->shortcutBox()->width();
    EXPECT_EQ(width, 70); // every default fits in 60 of text
    for (Id id : ShortcutSettings::allIds())
        EXPECT_EQ(row(id)->shortcutBox()->width(), width) << ShortcutSettings::keyCodeKey(id).toStdString();

    ShortcutRowView *sample = row(Id::activateOverlay);
    const QFont box = ShortcutRowView::boxFont(sample->font());
    const QFont symbols = ShortcutRowView::symbolFont(sample->font());
    // The box font is 10/13 of the row's font: a row at 13 points gives a box at 10.
    EXPECT_NEAR(box.pointSizeF(), sample->font().pointSizeF() * 10.0 / 13.0, 0.01);
    // The system's fixed-width font, whose letters and digits share one
    // advance. (Whether the font reports itself as fixed pitch differs
    // between font packages: Noto Sans Mono does not.)
    EXPECT_EQ(box.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    const QFontMetricsF advances(box);
    // Rules out a font without metrics, for which the two equalities below would hold as 0 == 0.
    EXPECT_GT(advances.horizontalAdvance(u'i'), 0);
    EXPECT_EQ(advances.horizontalAdvance(u'W'), advances.horizontalAdvance(u'i'));
    EXPECT_EQ(advances.horizontalAdvance(u'0'), advances.horizontalAdvance(u'i'));
    EXPECT_NEAR(symbols.pointSizeF(), box.pointSizeF(), 0.01);
    EXPECT_EQ(sample->shortcutBox()->font(), box);
    const QFontMetricsF letters(box);
    const QFontMetricsF glyphs(symbols);
    // The ink of a capital O in the box font is the yardstick for the symbols, which come from
    // another font.
    const QRectF letter = letters.tightBoundingRect(QStringLiteral("O"));
    // Each glyph is about as big as a capital: the tall ones as tall, the
    // flat ones (⌥, a left or right arrow) as wide.
    const struct
    {
        const char *glyph;
        bool byWidth;
    } cases[] = {{"⌘", false}, {"⇧", false}, {"⌥", true}, {"⌃", false},
                 {"↑", false}, {"↓", false}, {"←", true},  {"→", true}};
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.glyph);
        // Each of these symbols is a single UTF-16 unit, so text[0] is the whole character.
        // Without this check a fallback font could supply the glyph and the measurement would say
        // nothing about the chosen one.
        EXPECT_TRUE(glyphs.inFont(text[0])) << c.glyph;
        // The tight rectangle measures the ink. The advance would not do, since a tiny glyph can
        // sit in a wide cell.
        const QRectF drawn = glyphs.tightBoundingRect(text);
        if (c.byWidth)
            EXPECT_GE(drawn.width(), 0.8 * letter.width()) << c.glyph;
        else
            EXPECT_GE(drawn.height(), 0.8 * letter.height()) << c.glyph;
    }
    // The box shows its symbols in that font.
    EXPECT_TRUE(sample->shortcutBox()->text().contains(symbols.family())) << sample->shortcutBox()->text().toStdString();
    // The label's own text also names the font family, so the plain shortcut has to be read
    // through shortcutText().
    EXPECT_EQ(sample->shortcutText(), "⌘⇧O");
}

// "Clear" is an enabled button in the secondary style: its text a step
// below "Record"'s and far from the disabled shade.
TEST_F(ShortcutPaneTest, ClearReadsAsEnabled)
{
    showPane();
    QPushButton *clear = row(Id::activateOverlay)->clearButton();
    QPushButton *recordButton = row(Id::activateOverlay)->recordButton();
    ASSERT_TRUE(clear->isEnabled());
    // The same face serves for the three ratios, so they differ only by the colour of the text.
    const QColor face = clear->palette().color(QPalette::Active, QPalette::Button);
    const double secondary = contrast(clear->palette().color(QPalette::Active, QPalette::ButtonText), face);
    const double primary = contrast(recordButton->palette().color(QPalette::Active, QPalette::ButtonText), face);
    const double disabled = contrast(clear->palette().color(QPalette::Disabled, QPalette::ButtonText), face);
    // The bounds are relative, so they do not depend on a particular palette. If "Record" measures
    // 12, "Clear" must lie between 6 and just under 12, and for a "Clear" of 6 the disabled shade
    // may reach 2 at most.
    EXPECT_LT(secondary, primary);
    EXPECT_GE(secondary, 0.5 * primary);
    EXPECT_GE(secondary, 3 * disabled);
}

// Starts from empty defaults. All sixteen rows are filled in, yet only one notification goes out
// for the whole pass. The expected texts follow the order of allIds().
TEST_F(ShortcutPaneTest, FirstShowingFillsInTheDefaultsAndPostsOnce)
{
    showPane(/*forgetPosts*/ false);
    EXPECT_EQ(posts, 1);
    const QStringList expected = {"⌘⇧O", "↓", "↑", "→", "←", "⌘⇧F", "M", "Tab",
                                  "⌘⌥R", "←", "→", "↑", "↓", "Tab", "M", "Escape"};
    QStringList shown;
    for (Id id : ShortcutSettings::allIds())
        shown << rowText(id);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(popupPicker()->currentText(), "Center");
    EXPECT_TRUE(resizeToggle(ModifierFlag::Shift)->isChecked());
    EXPECT_FALSE(resizeToggle(ModifierFlag::Command)->isChecked());
    EXPECT_FALSE(resizeToggle(ModifierFlag::Option)->isChecked());
    EXPECT_FALSE(resizeToggle(ModifierFlag::Control)->isChecked());
    EXPECT_TRUE(profileSegment("QWERTY")->isChecked());
    EXPECT_FALSE(profileSegment("Dvorak")->isChecked());
    // The pickers and toggles wrote nothing of their own.
    EXPECT_FALSE(defaults().contains("fsPopupPosition"));
    // The toggles above show Shift as ticked although no value is stored: a default is displayed
    // without being written. Only the shortcut rows are filled in on disk.
    EXPECT_FALSE(defaults().contains("mrResizeModifierFlags"));
    EXPECT_FALSE(defaults().contains("keyboardLayoutProfile"));
}

// The fill-in runs on each showing, not just the first. The values are changed while the other tab
// is in front, so that coming back triggers the work.
TEST_F(ShortcutPaneTest, ShowingAgainFillsInAndMigratesAgain)
{
    showPane();
    tabs->setCurrentIndex(0);
    // {0, 0} counts as unset, so the row gets its default again: key 31 with 0x100 (⌘) + 0x200 (⇧)
    // = 0x300.
    store(Id::activateOverlay, 0, 0);
    // The row's default key, →, but with a ⌘ bit. Migration keeps key 124 and drops the mask to 0.
    store(Id::nextScreen, 124, 0x100);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{31, 0x300}));
    EXPECT_EQ(stored(Id::nextScreen), (ShortcutSettings::Shortcut{124, 0}));
    EXPECT_EQ(posts, 2); // one for the fill-in, one for the migration
    EXPECT_EQ(rowText(Id::activateOverlay), "⌘⇧O");

    // With everything set there is nothing to post.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(posts, 2);
}

// Unlike {0, 0}, a key code of 0 with a mask that is not 0 is not treated as unset in this row, so
// nothing is filled in. With no key to name, the text is "None" and the modifiers are not shown.
TEST_F(ShortcutPaneTest, ActivationRowWithModifiersButNoKeyStaysNone)
{
    store(Id::activateOverlay, 0, 0x300);
    showPane();
    EXPECT_EQ(rowText(Id::activateOverlay), "None");
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{0, 0x300}));
}

// ---- recording --------------------------------------------------------------

struct ProfileCase
{
    const char *profile;
    const char *shown; // key code 31 with ⌘⇧
};

class RecordingUnderProfile : public ShortcutPaneTest,
                              public ::testing::WithParamInterface<ProfileCase>
{
};

// The stored key code is the same under all profiles; only the label changes. A recorded shortcut
// thus stays on its physical key when the profile is switched.
TEST_P(RecordingUnderProfile, StoresKeyCodeAndMaskAndPostsOnce)
{
    storeProfile(QString::fromUtf8(GetParam().profile));
    showPane();
    // Gives the row a known value other than the one about to be recorded, so the change can be
    // seen.
    store(Id::nextLayout, 125, 0);
    record(Id::nextLayout);
    ASSERT_TRUE(pane->model(Id::nextLayout)->recording());
    EXPECT_EQ(row(Id::nextLayout)->recordButton()->text(), "Stop");

    // The key of code 31 (O on a QWERTY keyboard), with Super and Shift.
    press(Id::nextLayout, Qt::Key_O, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored(Id::nextLayout), (ShortcutSettings::Shortcut{31, 0x300}));
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(pane->model(Id::nextLayout)->recording());
    // The monitor must go away together with the recording state; one left behind would take the
    // next key pressed in the pane.
    EXPECT_FALSE(pane->model(Id::nextLayout)->hasEventMonitor());
    EXPECT_EQ(row(Id::nextLayout)->recordButton()->text(), "Record");
    EXPECT_EQ(rowText(Id::nextLayout), QString::fromUtf8(GetParam().shown));

    // The recorder is gone: the next key reaches nothing of ours.
    press(Id::nextLayout, Qt::Key_P);
    EXPECT_EQ(stored(Id::nextLayout), (ShortcutSettings::Shortcut{31, 0x300}));
    EXPECT_EQ(posts, 1);
}

// One physical key, code 31, is O on QWERTY, Y on both Colemak variants and R on Dvorak.
INSTANTIATE_TEST_SUITE_P(Profiles, RecordingUnderProfile,
                         ::testing::Values(ProfileCase{"QWERTY", "⌘⇧O"},
                                           ProfileCase{"Colemak", "⌘⇧Y"},
                                           ProfileCase{"Colemak-DH", "⌘⇧Y"},
                                           ProfileCase{"Dvorak", "⌘⇧R"}));

// One key press and what must come of it: the pair that is stored and the text of the row. The
// name becomes part of the test's name, so it has to be unique and free of spaces and punctuation.
struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    qint64 keyCode;
    qint64 mask;
    const char *shown;
};

// Without this GoogleTest would print the struct as raw bytes. It shares the namespace of KeyCase
// so that it can be found.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecordingKey : public ShortcutPaneTest, public ::testing::WithParamInterface<KeyCase>
{
};

// Takes each press through the whole path: button focused by the click, key caught by the
// recorder, pair stored, label updated, one notification sent.
TEST_P(RecordingKey, StoresWhatThePressMeans)
{
    showPane();
    record(Id::mrCycleWindows);
    const KeyCase &c = GetParam();
    press(Id::mrCycleWindows, c.key, c.modifiers);
    drainEvents(); // a key that reached the Stop button would click it now
    EXPECT_EQ(stored(Id::mrCycleWindows), (ShortcutSettings::Shortcut{c.keyCode, c.mask}));
    EXPECT_EQ(rowText(Id::mrCycleWindows), QString::fromUtf8(c.shown));
    EXPECT_EQ(posts, 1);
}

constexpr auto noMods = Qt::NoModifier;
// In "EveryModifier", Meta gives 0x100, Shift 0x200, Alt 0x800 and Control 0x1000, together
// 0x1B00. Key 122 has no name of its own and appears as "Key 122". Space, Return and Tab are here
// because a focused button or the focus chain would normally act on them; while recording they
// must be stored instead.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecordingKey,
    ::testing::Values(
        KeyCase{"EveryModifier", Qt::Key_F1,
                Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, 122,
                0x1B00, "⌘⇧⌥⌃Key 122"},
        KeyCase{"KeypadArrowDropsThePadFlag", Qt::Key_Left, Qt::KeypadModifier, 123, 0, "←"},
        KeyCase{"UpArrow", Qt::Key_Up, noMods, 126, 0, "↑"},
        KeyCase{"BareLetterForAnyRow", Qt::Key_M, noMods, 46, 0, "M"},
        KeyCase{"ShiftTabIsTabWithShift", Qt::Key_Backtab, Qt::ShiftModifier, 48, 0x200, "⇧Tab"},
        KeyCase{"SpaceIsRecordedNotClicked", Qt::Key_Space, noMods, 49, 0, "Space"},
        KeyCase{"ReturnWithOption", Qt::Key_Return, Qt::AltModifier, 36, 0x800, "⌥Return"},
        KeyCase{"ControlDigit", Qt::Key_1, Qt::ControlModifier, 18, 0x1000, "⌃1"}),
    [](const auto &info) { return std::string(info.param.name); });

// Escape has two meanings, and recording decides which applies: first it is a shortcut like any
// other key, then it closes the window. The window is activated so that the key can really reach
// the Close button's binding.
TEST_F(ShortcutPaneTest, EscapeWhileRecordingIsRecordedAndDoesNotCloseTheWindow)
{
    showPane();
    activateWindow();
    // Escape is already this row's default, so another key is stored first; otherwise recording it
    // would change nothing that could be checked.
    store(Id::mrExitMode, 12, 0);
    record(Id::mrExitMode);
    // Sent to whatever has the focus, as a real press would be, with the pane as the fallback when
    // nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : pane,
                    Qt::Key_Escape);
    EXPECT_EQ(stored(Id::mrExitMode), (ShortcutSettings::Shortcut{53, 0}));
    EXPECT_EQ(rowText(Id::mrExitMode), "Escape");
    EXPECT_EQ(posts, 1);
    // Lets a close that was merely queued take place before the window is found still open.
    drainEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->closeEvents, 0);

    // Not recording, Escape is the Close button's key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : pane,
                    Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(window->closeEvents, 1);
    EXPECT_FALSE(window->isVisible());
}

// A has key code 0, the value that stands for no key in a stored shortcut, so it cannot be
// recorded. The recorder lets it through and keeps waiting.
TEST_F(ShortcutPaneTest, KeyOfCodeZeroIsPassedOnAndRecordingGoesOn)
{
    showPane();
    const QJsonObject before = snapshot();
    record(Id::activateOverlay);
    KeyPressLog reached;
    row(Id::activateOverlay)->recordButton()->installEventFilter(&reached);
    press(Id::activateOverlay, Qt::Key_A, Qt::MetaModifier);
    EXPECT_EQ(reached.keys, QList<int>({Qt::Key_Meta, Qt::Key_A}));
    EXPECT_TRUE(pane->model(Id::activateOverlay)->recording());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posts, 0);

    // The next recordable key is taken, and swallowed.
    press(Id::activateOverlay, Qt::Key_S, Qt::MetaModifier);
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{1, 0x100}));
    // Only the Meta press of the second click was added. S was taken by the recorder before the
    // button could see it.
    EXPECT_EQ(reached.keys, QList<int>({Qt::Key_Meta, Qt::Key_A, Qt::Key_Meta}));
}

// Modifiers only qualify a key. Each of these presses must leave the recording open, so that the
// user can hold ⇧ or ⌘ first and then press the key itself.
TEST_F(ShortcutPaneTest, ModifierKeyAloneRecordsNothing)
{
    showPane();
    const QJsonObject before = snapshot();
    record(Id::focusSwitcher);
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt, Qt::Key_Super_L,
                        Qt::Key_CapsLock})
        press(Id::focusSwitcher, key, Qt::ShiftModifier);
    EXPECT_TRUE(pane->model(Id::focusSwitcher)->recording());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posts, 0);
}

TEST_F(ShortcutPaneTest, StopEndsRecordingWithoutStoring)
{
    showPane();
    const QJsonObject before = snapshot();
    record(Id::mrMoveUp);
    QTest::mouseClick(row(Id::mrMoveUp)->recordButton(), Qt::LeftButton); // now "Stop"
    EXPECT_FALSE(pane->model(Id::mrMoveUp)->recording());
    EXPECT_FALSE(pane->model(Id::mrMoveUp)->hasEventMonitor());
    EXPECT_EQ(row(Id::mrMoveUp)->recordButton()->text(), "Record");
    EXPECT_EQ(rowText(Id::mrMoveUp), "↑");
    // A key pressed after stopping must be ignored; the unchanged snapshot below covers this press
    // as well.
    press(Id::mrMoveUp, Qt::Key_K);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posts, 0);
}

// Clearing does not compare with the old value: it writes and posts each time, so two clicks give
// two notifications.
TEST_F(ShortcutPaneTest, ClearStoresZeroAndPostsEvenWhenClear)
{
    showPane();
    QTest::mouseClick(row(Id::mrMoveLeft)->clearButton(), Qt::LeftButton);
    EXPECT_EQ(stored(Id::mrMoveLeft), (ShortcutSettings::Shortcut{0, 0}));
    EXPECT_EQ(rowText(Id::mrMoveLeft), "None");
    EXPECT_EQ(posts, 1);
    QTest::mouseClick(row(Id::mrMoveLeft)->clearButton(), Qt::LeftButton);
    EXPECT_EQ(posts, 2);

    // The next showing fills the row in again.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    // A cleared row holds {0, 0}, the same as one never set, so clearing lasts only until the pane
    // is shown again.
    EXPECT_EQ(stored(Id::mrMoveLeft), (ShortcutSettings::Shortcut{123, 0}));
}

// The two buttons act independently. Clear stores and posts at once but leaves the recorder
// waiting, so the next key still goes to the row; that makes two posts in total.
TEST_F(ShortcutPaneTest, ClearWhileRecordingKeepsRecording)
{
    showPane();
    record(Id::previousScreen);
    QTest::mouseClick(row(Id::previousScreen)->clearButton(), Qt::LeftButton);
    EXPECT_EQ(stored(Id::previousScreen), (ShortcutSettings::Shortcut{0, 0}));
    EXPECT_EQ(rowText(Id::previousScreen), "None");
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(pane->model(Id::previousScreen)->recording());

    press(Id::previousScreen, Qt::Key_Left, Qt::MetaModifier);
    EXPECT_EQ(stored(Id::previousScreen), (ShortcutSettings::Shortcut{123, 0x100}));
    EXPECT_EQ(rowText(Id::previousScreen), "⌘←");
    EXPECT_EQ(posts, 2);
}

// Only the recording row gets the thick outline in the palette's highlight colour; the others keep
// a thin, faint one, so the user can tell which row will take the next key.
TEST_F(ShortcutPaneTest, RecordingRowIsOutlinedInTheAccentColour)
{
    showPane();
    record(Id::mrMoveDown);
    const QColor accent = pane->palette().color(QPalette::Highlight);
    for (Id id : ShortcutSettings::allIds()) {
        if (id == Id::mrMoveDown) {
            EXPECT_EQ(row(id)->boxStrokeWidth(), 2.0);
            EXPECT_EQ(row(id)->boxStrokeColor(), accent);
        } else {
            EXPECT_EQ(row(id)->boxStrokeWidth(), 1.0);
            EXPECT_NEAR(row(id)->boxStrokeColor().alphaF(), 0.2, 0.01);
            EXPECT_EQ(row(id)->recordButton()->text(), "Record");
        }
    }
}

TEST_F(ShortcutPaneTest, RowsRecordIndependently)
{
    showPane();
    record(Id::nextLayout);
    record(Id::previousLayout);
    EXPECT_EQ(row(Id::nextLayout)->recordButton()->text(), "Stop");
    EXPECT_EQ(row(Id::previousLayout)->recordButton()->text(), "Stop");

    // The row started last takes the key; the other goes on waiting for its own.
    press(Id::nextLayout, Qt::Key_J);
    EXPECT_EQ(stored(Id::previousLayout), (ShortcutSettings::Shortcut{38, 0}));
    EXPECT_EQ(stored(Id::nextLayout), (ShortcutSettings::Shortcut{125, 0}));
    EXPECT_TRUE(pane->model(Id::nextLayout)->recording());
    press(Id::nextLayout, Qt::Key_K);
    EXPECT_EQ(stored(Id::nextLayout), (ShortcutSettings::Shortcut{40, 0}));
    EXPECT_EQ(posts, 2);
}

// A recording must not outlive the view of it, or a key typed elsewhere in the window would become
// a shortcut without the user seeing it.
TEST_F(ShortcutPaneTest, HidingThePaneStopsEveryRecording)
{
    showPane();
    record(Id::moveResize);
    record(Id::mrMinimize);
    const QJsonObject before = snapshot();
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(pane->model(Id::moveResize)->recording());
    EXPECT_FALSE(pane->model(Id::mrMinimize)->recording());
    EXPECT_FALSE(pane->model(Id::moveResize)->hasEventMonitor());
    EXPECT_EQ(row(Id::moveResize)->recordButton()->text(), "Record");
    // Sent to the tab widget, since the pane's own buttons are now hidden.
    QTest::keyClick(tabs, Qt::Key_Q);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posts, 0);

    // Closing the window stops them too.
    tabs->setCurrentIndex(1);
    record(Id::mrMinimize);
    window->close();
    EXPECT_FALSE(pane->model(Id::mrMinimize)->recording());
}

// Uses the model by itself, with no pane and no bind(). The key is still reported as taken and
// ends the recording; only the storing and posting are left out.
TEST_F(ShortcutPaneTest, RecorderWithoutCallbacksTakesTheKeyAndWritesNothing)
{
    ShortcutPreferencesViewModel model;
    model.startRecording(&carbonMaskForFlags);
    EXPECT_TRUE(model.hasEventMonitor());
    EXPECT_TRUE(model.handleKeyDown(31, ModifierFlag::Command));
    EXPECT_FALSE(model.recording());
    EXPECT_FALSE(model.hasEventMonitor());
    EXPECT_TRUE(defaults().keys().isEmpty());
    EXPECT_EQ(posts, 0);
    // Idle, it takes nothing.
    EXPECT_FALSE(model.handleKeyDown(31, 0));
}

// The notification comes last so that whoever handles it finds both halves of the new shortcut
// already written. Posting earlier could pair the new key with the old mask.
TEST_F(ShortcutPaneTest, RecorderStoresKeyCodeBeforeModifiersThenPosts)
{
    ShortcutPreferencesViewModel model;
    QStringList calls;
    model.bind([&](int keyCode) { calls << QStringLiteral("key %1").arg(keyCode); },
               [&](quint32 mask) { calls << QStringLiteral("mask %1").arg(mask, 0, 16); },
               [&] { calls << QStringLiteral("post"); });
    model.startRecording(&carbonMaskForFlags);
    // Had this second call replaced the converter, the mask recorded below would be ffff instead
    // of 200.
    model.startRecording([](quint64) { return 0xFFFFu; }); // already recording: ignored
    // Caps Lock, numeric pad and function bits, and device-dependent bits, are dropped.
    EXPECT_TRUE(model.handleKeyDown(124, ModifierFlag::Shift | ModifierFlag::CapsLock |
                                             ModifierFlag::NumericPad | ModifierFlag::Function |
                                             0x400000 | 0x2));
    // Only Shift survives the conversion, as 0x200. The mask is formatted in hex, hence "200".
    EXPECT_EQ(calls, QStringList({"key 124", "mask 200", "post"}));
}

// ---- reset ------------------------------------------------------------------

TEST_F(ShortcutPaneTest, ResetCancelledWritesNothing)
{
    showPane();
    // A value that differs from the default, so a reset carried out in spite of Cancel would show
    // up in the snapshot.
    store(Id::activateOverlay, 12, 0x1000);
    const QJsonObject before = snapshot();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("resetAllShortcutsButton")),
                      Qt::LeftButton);
    // The test goes on while the question is open, so the click must return without waiting for an
    // answer.
    EXPECT_TRUE(pane->showResetConfirm());
    QMessageBox *box = resetConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Reset all shortcuts to defaults?");
    EXPECT_EQ(box->informativeText(),
              "This will discard your current keyboard shortcut customizations.");
    QStringList buttons;
    for (QAbstractButton *button : box->buttons())
        buttons << button->text();
    // The order of the buttons in a message box depends on the platform's style, so it is not part
    // of the check.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "Reset All Shortcuts"}));
    auto *reset = box->findChild<QPushButton *>(QStringLiteral("confirmReset"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(box->buttonRole(reset), QMessageBox::DestructiveRole);
    EXPECT_EQ(box->escapeButton()->text(), "Cancel");

    box->findChild<QPushButton *>(QStringLiteral("cancelReset"))->click();
    // The box is looked up again only after pending events have run, which gives its removal time
    // to finish.
    drainEvents();
    EXPECT_FALSE(pane->showResetConfirm());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(resetConfirmation(), nullptr);
}

// Reset covers the shortcuts and the popup position, and leaves the profile and the resize
// modifier as they were. All rows are written, but a single notification is sent.
TEST_F(ShortcutPaneTest, ResetConfirmedWritesEveryDefaultOnce)
{
    storeProfile("Dvorak");
    defaults().setString("fsPopupPosition", "bottom");
    defaults().setInteger("mrResizeModifierFlags", 0x100000);
    showPane();
    // Puts the same foreign pair in each row, so that a row missed by the reset would keep it.
    for (Id id : ShortcutSettings::allIds())
        store(id, 100, 0x1000);
    pane->refresh();

    QTest::mouseClick(child<QPushButton>(QStringLiteral("resetAllShortcutsButton")),
                      Qt::LeftButton);
    ASSERT_NE(resetConfirmation(), nullptr);
    resetConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmReset"))->click();
    drainEvents();

    EXPECT_FALSE(pane->showResetConfirm());
    EXPECT_EQ(posts, 1);
    // Defaults are chosen by letter and stored as the key that types it under the current profile.
    // On Dvorak O is key 1, so ⌘⇧O becomes {1, 0x300}; R is key 31, so ⌘⌥R becomes {31, 0x900},
    // from 0x100 + 0x800.
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{1, 0x300}));
    EXPECT_EQ(stored(Id::moveResize), (ShortcutSettings::Shortcut{31, 0x900}));
    EXPECT_EQ(stored(Id::mrExitMode), (ShortcutSettings::Shortcut{53, 0}));
    EXPECT_EQ(defaults().string("fsPopupPosition"), "center");
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0x100000);
    EXPECT_EQ(defaults().string("keyboardLayoutProfile"), "Dvorak");
    EXPECT_EQ(rowText(Id::activateOverlay), "⌘⇧O"); // key 1 types O on Dvorak
    EXPECT_EQ(rowText(Id::mrExitMode), "Escape");
    EXPECT_EQ(popupPicker()->currentText(), "Center");
}

// ---- profile, popup position, resize modifier ---------------------------------

TEST_F(ShortcutPaneTest, ChoosingAProfileRelabelsKeysAndWritesOnlyTheProfile)
{
    showPane();
    store(Id::fsToggleMinimized, 31, 0);
    pane->refresh();
    EXPECT_EQ(rowText(Id::fsToggleMinimized), "O");
    // Taken before the click and then given the one key that may change, so any other write would
    // make the comparison fail.
    QJsonObject expected = snapshot();

    QTest::mouseClick(profileSegment("Dvorak"), Qt::LeftButton);
    expected.insert("keyboardLayoutProfile", "Dvorak");
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(rowText(Id::fsToggleMinimized), "R");
    EXPECT_EQ(rowText(Id::activateOverlay), "⌘⇧R"); // still key 31
    EXPECT_TRUE(profileSegment("Dvorak")->isChecked());
    EXPECT_FALSE(profileSegment("QWERTY")->isChecked());

    // Choosing the chosen one again keeps it chosen.
    QTest::mouseClick(profileSegment("Dvorak"), Qt::LeftButton);
    EXPECT_TRUE(profileSegment("Dvorak")->isChecked());

    QTest::mouseClick(profileSegment("Colemak"), Qt::LeftButton);
    EXPECT_EQ(rowText(Id::fsToggleMinimized), "Y");
    EXPECT_EQ(defaults().string("keyboardLayoutProfile"), "Colemak");
}

// Names are matched with their case: "colemak" is not "Colemak". An unrecognised value selects
// nothing, is treated as QWERTY for labels and defaults, and is not overwritten by showing the
// pane.
TEST_F(ShortcutPaneTest, UnknownStoredValuesLeavePickersEmptyAndStayStored)
{
    storeProfile("colemak");
    defaults().setString("fsPopupPosition", "middle");
    showPane();
    for (const char *raw : {"QWERTY", "Colemak", "Colemak-DH", "Dvorak"})
        EXPECT_FALSE(profileSegment(raw)->isChecked()) << raw;
    EXPECT_EQ(popupPicker()->currentIndex(), -1);
    // Names and defaults follow QWERTY.
    EXPECT_EQ(stored(Id::activateOverlay), (ShortcutSettings::Shortcut{31, 0x300}));
    // Had the profile been taken for Colemak, key 31 would be labelled Y here.
    EXPECT_EQ(rowText(Id::activateOverlay), "⌘⇧O");
    EXPECT_EQ(defaults().string("keyboardLayoutProfile"), "colemak");
    EXPECT_EQ(defaults().string("fsPopupPosition"), "middle");
}

// Works the closed picker from the keyboard; each step stores at once. From "topLeft", three steps
// down pass "top" and "topRight" and end at "leading".
TEST_F(ShortcutPaneTest, PopupPickerStoresTheRawValueWithoutPosting)
{
    showPane();
    QTest::keyClick(popupPicker(), Qt::Key_End);
    EXPECT_EQ(defaults().string("fsPopupPosition"), "bottomRight");
    EXPECT_EQ(popupPicker()->currentText(), "Bottom Right");
    QTest::keyClick(popupPicker(), Qt::Key_Home);
    EXPECT_EQ(defaults().string("fsPopupPosition"), "topLeft");
    QTest::keyClick(popupPicker(), Qt::Key_Down);
    QTest::keyClick(popupPicker(), Qt::Key_Down);
    QTest::keyClick(popupPicker(), Qt::Key_Down);
    EXPECT_EQ(defaults().string("fsPopupPosition"), "leading");
    EXPECT_EQ(posts, 0);
}

// At least one resize modifier stays on. Unticking the last one is undone, with no write and no
// post, while each real change posts once.
TEST_F(ShortcutPaneTest, LastResizeModifierCannotBeUnticked)
{
    showPane();
    QCheckBox *shift = resizeToggle(ModifierFlag::Shift);
    QCheckBox *command = resizeToggle(ModifierFlag::Command);

    QTest::mouseClick(shift, Qt::LeftButton);
    EXPECT_TRUE(shift->isChecked());
    EXPECT_FALSE(defaults().contains("mrResizeModifierFlags"));
    EXPECT_EQ(posts, 0);

    QTest::mouseClick(command, Qt::LeftButton);
    // Shift was on only by default, but the first real change writes the full set: 0x20000 +
    // 0x100000 = 0x120000.
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0x120000);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(command->isChecked());

    QTest::mouseClick(shift, Qt::LeftButton);
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0x100000);
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(shift->isChecked());

    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0x100000);
    EXPECT_EQ(posts, 2);

    QTest::mouseClick(resizeToggle(ModifierFlag::Control), Qt::LeftButton);
    QTest::mouseClick(resizeToggle(ModifierFlag::Option), Qt::LeftButton);
    // Command's 0x100000 plus 0xC0000 for Control and Option together. Shift, unticked above,
    // stays out.
    EXPECT_EQ(defaults().integerForKey("mrResizeModifierFlags"), 0x1C0000);
    EXPECT_TRUE(pane->isResizeModifierOn(ModifierFlag::Option));
    EXPECT_FALSE(pane->isResizeModifierOn(ModifierFlag::Shift));
}

// ---- Close ------------------------------------------------------------------

TEST_F(ShortcutPaneTest, CloseClosesTheActiveWindowThroughItsCloseEvent)
{
    showPane();
    activateWindow();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("closeButton")), Qt::LeftButton);
    EXPECT_EQ(window->closeEvents, 1);
    EXPECT_FALSE(window->isVisible());

    // With no active window there is nothing to close.
    closeKeyWindow();
    EXPECT_EQ(window->closeEvents, 1);
}

// ---- texts ------------------------------------------------------------------

struct TextCase
{
    qint64 keyCode;
    qint64 modifiers;
    const char *profile; // nullptr: none stored
    const char *shown;
};

// A null profile is printed as "-", because streaming a null char pointer is undefined.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.keyCode << "/" << c.modifiers << " " << (c.profile ? c.profile : "-");
}

// Needs only the defaults, from which the profile is read, and no window or pane, since
// displayText() is static.
class DisplayText : public test::FakePlatformTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(DisplayText, ShowsStoredShortcut)
{
    const TextCase &c = GetParam();
    if (c.profile)
        defaults().setString(KeyboardLayoutProfile::defaultsKey, QString::fromUtf8(c.profile));
    EXPECT_EQ(ShortcutPreferencesView::displayText({c.keyCode, c.modifiers}),
              QString::fromUtf8(c.shown));
}

// A key code of 0 gives "None" whatever the mask. A code without a name falls back to "Key" and
// its number, while 55 has a glyph as its own name, with no mask involved. In the oversized masks,
// 0x100000300 would show ⌘⇧ if cut down to its low 32 bits, and -1 would show all four glyphs;
// both must show just the letter.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayText,
    ::testing::Values(TextCase{0, 0x300, nullptr, "None"}, TextCase{0, 0, nullptr, "None"},
                      TextCase{122, 0, nullptr, "Key 122"}, TextCase{54, 0x100, nullptr, "⌘Key 54"},
                      TextCase{55, 0, nullptr, "⌘"}, TextCase{63, 0, "Dvorak", "Function"},
                      TextCase{1, 0x1B00, "Dvorak", "⌘⇧⌥⌃O"}, TextCase{1, 0, "colemak", "S"},
                      TextCase{30, 0, "Dvorak", "\\"}, TextCase{50, 0, "Colemak-DH", "`"},
                      TextCase{4, 0x10000, "Colemak-DH", "M"}, // other bits show nothing
                      TextCase{31, 0x1000, nullptr, "⌃O"}, TextCase{60, 0, nullptr, "Right Shift"},
                      // Masks no 32-bit value holds come only from outside: no glyphs.
                      TextCase{31, -1, nullptr, "O"}, TextCase{31, 0x100000300, nullptr, "O"},
                      TextCase{-5, 0, nullptr, "Key -5"}));

// Needs no fixture, as both functions are static conversions that depend only on their argument.
TEST(ShortcutTexts, CarbonModifiersKeepOnlyTheFourModifiers)
{
    EXPECT_EQ(carbonMaskForFlags(0), 0u);
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::Command), 0x100u);
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::Shift), 0x200u);
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::Option), 0x800u);
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::Control), 0x1000u);
    EXPECT_EQ(carbonMaskForFlags(ModifierFlag::CapsLock | ModifierFlag::NumericPad | 0x400000 |
                                 ModifierFlag::Function),
              0u);
    // The glyphs come out in the fixed order ⌘⇧⌥⌃: 0x1800 is 0x800 (⌥) + 0x1000 (⌃). In 0x00FF
    // none of the four bits is set, so the text is empty.
    EXPECT_EQ(ShortcutPreferencesView::modifierSymbols(0x1B00), "⌘⇧⌥⌃");
    EXPECT_EQ(ShortcutPreferencesView::modifierSymbols(0x1800), "⌥⌃");
    EXPECT_EQ(ShortcutPreferencesView::modifierSymbols(0x00FF), "");
}

} // namespace
