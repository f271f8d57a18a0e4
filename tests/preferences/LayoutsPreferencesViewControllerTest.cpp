/*
 * Checks the pane in which layouts are picked, ordered and given a digit, together with the
 * settings it writes. A test seeds the layouts resource and the stored settings first, then builds
 * the pane, acts on its tables, buttons, fields or drop handling, and compares three things: what
 * the tables show, what is stored, and the list of recorded notifications. Seeding has to come
 * before the pane is built, because the pane takes its starting lists from what is stored then.
 * The later groups cover long lists, where only rows near the view have widgets, and thumbnails,
 * which are drawn apart from the pane or arrive through the event loop.
 */
#include "preferences/LayoutsPreferencesViewController.h"

#include "engine/LayoutFramesProviding.h"
#include "engine/LayoutsManager.h"
#include "platform/NotificationCenter.h"
#include "preferences/LayoutCellView.h"
#include "preferences/LayoutRowPasteboard.h"
#include "preferences/LayoutsTableModel.h"
#include "settings/ShortcutSettings.h"
#include "preferences/ThumbnailImageView.h"
#include "support/FakePlatformTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// Found by GoogleTest through argument-dependent lookup, which searches the namespace of QString,
// the global one. Inside the unnamed namespace below it would not be found that way, and failed
// comparisons would print QString in GoogleTest's generic form.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

using Pane = LayoutsPreferencesViewController;

// Corners are fractions of the screen with y counted from the bottom, so window(0, 0.5, 1, 1) is
// the upper half and window(0, 0, 1, 0.5) the lower half.
QJsonObject window(double x1, double y1, double x2, double y2)
{
    return QJsonObject{
        {"bottom_left_x", x1}, {"bottom_left_y", y1}, {"top_right_x", x2}, {"top_right_y", y2}};
}

QJsonObject layout(const QString &id, const QString &name, const QJsonArray &windows)
{
    return QJsonObject{{"id", id}, {"name", name}, {"windows", windows}};
}

// Equal columns of full height, side by side. For a count of 3 the edges are 0, 1/3, 2/3 and 1; a
// count of 0 gives an empty array.
QJsonArray columns(int count)
{
    QJsonArray windows;
    // The casts keep the division in floating point. With integers, i / count would be 0 for each
    // i below count, and the columns before the last would have no width.
    for (int i = 0; i < count; ++i)
        windows.append(window(double(i) / count, 0, double(i + 1) / count, 1));
    return windows;
}

// File order: a layout of one window, one of none, two of two, three and ten.
QJsonArray testLayouts()
{
    // The window counts run 1, 10, 2, 0, 3, 2, in neither rising nor falling order. That lets a
    // test tell the order of the file, which available() keeps, from the order of the sections in
    // the table.
    return {
        layout("full", "Full", {window(0, 0, 1, 1)}),
        layout("ten", "Ten Columns", columns(10)),
        layout("halves", "Halves", {window(0, 0, 0.5, 1), window(0.5, 0, 1, 1)}),
        layout("nothing", "Nothing", {}),
        layout("thirds", "Thirds", columns(3)),
        layout("stacked", "Stacked", {window(0, 0.5, 1, 1), window(0, 0, 1, 0.5)}),
    };
}

// Reads the settings each time ShortcutDidChangeNotification is posted.
struct PostRecord
{
    // The value as it stood while the notification was being delivered, not at the end of the
    // test. When one action writes twice, the two records show which write came first.
    std::optional<QJsonValue> selection;
    std::optional<QJsonValue> shortcuts;
};

// Gives each test its own layouts file and a record of the notifications posted. The pane is not
// built here, so that a test can still change the resource or the settings before it calls
// makePane().
class LayoutsPaneTest : public FakePlatformTest
{
protected:
    LayoutsPaneTest()
    {
        writeResource(testLayouts());
        // Delivery is synchronous: tests read `posts` right after a click, without running the
        // event loop. The observer therefore sees the settings exactly as they are at the moment
        // of the post.
        NotificationCenter::defaultCenter().addObserver(
            ShortcutSettings::shortcutDidChangeNotification, &m_context,
            [this](const Notification &notification) {
                // The notification is expected to carry no sender, so an observer has to read the
                // settings itself to learn what changed.
                EXPECT_EQ(notification.object, nullptr);
                posts.append(PostRecord{defaults().object(LayoutsManager::selectedLayoutIDsKey),
                                        defaults().object(LayoutsManager::layoutShortcutsKey)});
            });
    }
    // The resource path is static and outlives the fixture, while the temporary directory goes
    // away when the members are destroyed, just after this body. An empty path returns
    // LayoutsManager to the bundled layouts, so no later test is left with a path to a deleted
    // file.
    ~LayoutsPaneTest() override { LayoutsManager::setResourcePath({}); }

    // Replaces the layouts file and points LayoutsManager at it. A test that wants other layouts
    // calls this again before building the pane. It returns void because ASSERT_TRUE leaves the
    // function with a plain return; a failure ends this helper only, not its caller.
    void writeResource(const QJsonArray &layouts)
    {
        const QString path = m_dir.filePath(QStringLiteral("layouts.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson());
        // Closing flushes the buffered JSON to disk, so that whoever opens the path next reads a
        // whole document.
        file.close();
        LayoutsManager::setResourcePath(path);
    }

    // Most tests work on a hidden pane, which is enough for models, buttons and stored settings.
    // Passing true is for tests that need keyboard focus, real mouse positions or a laid out
    // viewport.
    std::unique_ptr<Pane> makePane(bool shown = false)
    {
        auto pane = std::make_unique<Pane>();
        if (shown) {
            pane->resize(960, 640);
            pane->show();
            pane->activateWindow();
            // EXPECT and not ASSERT, since the function returns a value and ASSERT's plain return
            // would not compile here. If activation fails, the test goes on and the failure is
            // still reported.
            EXPECT_TRUE(QTest::qWaitForWindowActive(pane.get()));
        }
        return pane;
    }

    // Writes to the settings behind the pane's back and adds nothing to `posts`, so the
    // notifications a test counts come from the pane's own writes.
    void storeSelection(const QStringList &ids)
    {
        defaults().setStringArray(LayoutsManager::selectedLayoutIDsKey, ids);
    }
    // Takes a JSON object and not a map of strings, so that tests can also store values of the
    // wrong type, such as the number 2 where the pane expects the text "2".
    void storeShortcuts(const QJsonObject &bindings)
    {
        defaults().set(LayoutsManager::layoutShortcutsKey, bindings);
    }
    // A missing list and an empty one both come back empty. Where the difference matters, tests
    // ask defaults() directly with contains() or array().
    QStringList storedSelection()
    {
        return defaults().stringArray(LayoutsManager::selectedLayoutIDsKey).value_or(QStringList());
    }
    QJsonObject storedShortcuts()
    {
        return defaults().dictionary(LayoutsManager::layoutShortcutsKey).value_or(QJsonObject());
    }

    // Reads the model and not the row widgets, so section headers are included and rows without a
    // widget are too.
    static QStringList titles(const QTableView *table)
    {
        QStringList out;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            out.append(table->model()->index(row, 0).data(LayoutsTableModel::TitleRole).toString());
        return out;
    }
    // Used on the Selected table, whose rows are layouts without section headers. The overload
    // below does the same for a list of summaries, which holds no headers either.
    static QStringList ids(const QTableView *table)
    {
        QStringList out;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            out.append(
                table->model()->index(row, 0).data(LayoutsTableModel::LayoutIDRole).toString());
        return out;
    }
    static QStringList ids(const QList<LayoutSummary> &layouts)
    {
        QStringList out;
        for (const LayoutSummary &layout : layouts)
            out.append(layout.id);
        return out;
    }
    // The first row with this title, or -1 when there is none. With repeated titles, as in a
    // selection that holds a layout twice, the later rows can't be reached this way.
    static int rowOf(const QTableView *table, const QString &title)
    {
        return int(titles(table).indexOf(title));
    }
    // Null in two cases that callers must expect: the row is a section header, whose widget is not
    // a LayoutCellView, or the row has no widget at the moment because it is far from the visible
    // part.
    static LayoutCellView *cellAt(const QTableView *table, int row)
    {
        return qobject_cast<LayoutCellView *>(table->indexWidget(table->model()->index(row, 0)));
    }
    // Finds the field by layout and not by row, since an edit or removal may refill the cells or
    // shift the rows. Null when the layout is not selected or its row has no cell now. For a
    // repeated layout it is the field of the first row.
    static QLineEdit *digitField(const Pane &pane, const QString &id)
    {
        const int row = int(ids(pane.selectedTable()).indexOf(id));
        LayoutCellView *cell = row < 0 ? nullptr : cellAt(pane.selectedTable(), row);
        return cell ? cell->digitField() : nullptr;
    }
    // Collects the rows into one selection and applies it in a single call, which replaces
    // whatever was selected before. Headers may be listed among the rows: the selection model
    // leaves out items that are not selectable.
    static void selectRows(QTableView *table, const QList<int> &rows)
    {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = table->model()->index(row, 0);
            selection.select(index, index);
        }
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    }
    static QList<int> selectedRows(const QTableView *table)
    {
        QList<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model returns rows in no promised order, so they are sorted to be
        // comparable with a list written in ascending order.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Builds the drag data by hand, one item to a line, so that tests can drop texts that the
    // model's own mimeData() would not produce, such as "0x1" or repeated rows. The caller keeps
    // ownership; the model only gets a pointer for the length of the call.
    static std::unique_ptr<QMimeData> rowsData(const QStringList &items)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(LayoutRowPasteboard::mimeType, items.join('\n').toUtf8());
        return data;
    }
    // A double-click as the window system delivers it: press, release, double-click, release.
    static void doubleClick(QWidget *widget, QPoint point)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, point);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    }
    // Types `text` into the layout's digit field and presses Return.
    static void typeDigit(const Pane &pane, const QString &id, const QString &text)
    {
        // setText puts the whole text in at once, which allows tabs, line breaks and characters
        // that have no key. Return then ends the edit, and that is when the pane judges the text.
        // A missing field ends only this helper, so the test itself carries on with the failure
        // recorded.
        QLineEdit *field = digitField(pane, id);
        ASSERT_NE(field, nullptr) << id.toStdString();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // One record for each notification since the fixture was made, in order of delivery. Its size
    // tells how often an action posted, its entries what was stored at each post.
    QList<PostRecord> posts;

private:
    QTemporaryDir m_dir;
    QObject m_context;
};

// MARK: Tables

TEST_F(LayoutsPaneTest, AvailableGroupsLayoutsBySectionOfWindowCount)
{
    auto pane = makePane();
    const QTableView *available = pane->availableTable();
    // Sections are ordered by number, so "10 Windows" comes after "3 Windows" and not before "2
    // Windows" as it would as text. The layout without windows is listed under "1 Window", in file
    // order after "Full".
    EXPECT_EQ(titles(available),
              QStringList({"1 Window", "Full", "Nothing", "2 Windows", "Halves", "Stacked",
                           "3 Windows", "Thirds", "10 Windows", "Ten Columns"}));
    EXPECT_EQ(ids(pane->available()),
              QStringList({"full", "ten", "halves", "nothing", "thirds", "stacked"}));

    for (int row = 0; row < available->model()->rowCount(); ++row) {
        const QModelIndex index = available->model()->index(row, 0);
        // Headers are recognised by the end of their title: "1 Window" and "10 Windows" match,
        // "Ten Columns" does not. A test layout whose name ended in either word would be taken for
        // a header here.
        const bool header = titles(available).at(row).endsWith(QStringLiteral("Window")) ||
                            titles(available).at(row).endsWith(QStringLiteral("Windows"));
        SCOPED_TRACE(titles(available).at(row).toStdString());
        EXPECT_EQ(index.data(LayoutsTableModel::IsGroupRowRole).toBool(), header);
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsSelectable), !header);
        EXPECT_EQ(available->rowHeight(row), header ? 28 : 56);
        QWidget *view = available->indexWidget(index);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), header ? "sectionHeader" : "cell");
    }
}

TEST_F(LayoutsPaneTest, SectionHeadersCannotBeSelected)
{
    auto pane = makePane();
    QTableView *available = pane->availableTable();
    // Rows 0 and 3 are the headers "1 Window" and "2 Windows"; row 1 is "Full", the only one of
    // the three that can stay selected.
    selectRows(available, {0, 1, 3});
    EXPECT_EQ(selectedRows(available), QList<int>({1}));
}

TEST_F(LayoutsPaneTest, TheKeyboardStepsOverSectionHeaders)
{
    auto pane = makePane(true);
    QTableView *available = pane->availableTable();
    available->setFocus();
    QTRY_VERIFY(available->hasFocus());
    // The rows start 0 "1 Window", 1 "Full", 2 "Nothing", 3 "2 Windows", 4 "Halves". Down from 2
    // has to land on 4 and Up from 4 on 2. Home stops at 1, and Up from there stays, since only a
    // header lies above.
    available->setCurrentIndex(available->model()->index(rowOf(available, "Nothing"), 0));
    QTest::keyClick(available, Qt::Key_Down);
    EXPECT_EQ(selectedRows(available), QList<int>({rowOf(available, "Halves")}));
    QTest::keyClick(available, Qt::Key_Up);
    EXPECT_EQ(selectedRows(available), QList<int>({rowOf(available, "Nothing")}));
    QTest::keyClick(available, Qt::Key_Home);
    EXPECT_EQ(selectedRows(available), QList<int>({rowOf(available, "Full")}));
    QTest::keyClick(available, Qt::Key_Up);
    EXPECT_EQ(selectedRows(available), QList<int>({rowOf(available, "Full")}));
}

TEST_F(LayoutsPaneTest, ClickingAHeaderCollapsesAndExpandsItsSection)
{
    auto pane = makePane(true);
    QTableView *available = pane->availableTable();
    // Watches the Selected table's model: folding a section of the Available table must not make
    // the other table refill its rows.
    QSignalSpy selectedChanges(pane->selectedTable()->model(), &QAbstractItemModel::dataChanged);
    selectRows(available, {rowOf(available, "Thirds")});

    // Looks the header up by title at each call, because rows move when a section folds and a
    // header widget kept from before need not be the one shown now. The assertions inside return
    // from the lambda only.
    auto toggle = [&](const QString &title) {
        QWidget *header =
            available->indexWidget(available->model()->index(rowOf(available, title), 0));
        ASSERT_NE(header, nullptr);
        auto *button = header->findChild<QPushButton *>(QStringLiteral("toggle"));
        ASSERT_NE(button, nullptr);
        // The button fills the header, so a click at any point of the header folds the section,
        // not just one on the small disclosure arrow.
        EXPECT_EQ(button->geometry(), header->rect());
        QTest::mouseClick(button, Qt::LeftButton);
    };

    toggle("2 Windows");
    // The header itself stays when its two layouts go. "Thirds" moves from row 7 to row 5, and a
    // selection remembered by row number would end up past the last row or on another layout.
    EXPECT_EQ(titles(available), QStringList({"1 Window", "Full", "Nothing", "2 Windows",
                                              "3 Windows", "Thirds", "10 Windows", "Ten Columns"}));
    EXPECT_TRUE(pane->collapsedSections().contains("2 Windows"));
    // The selection stays on the same layout, now two rows higher.
    EXPECT_EQ(selectedRows(available), QList<int>({rowOf(available, "Thirds")}));
    QWidget *header = available->indexWidget(available->model()->index(3, 0));
    EXPECT_FALSE(header->findChild<QToolButton *>("disclosure")->isChecked());

    toggle("2 Windows");
    EXPECT_EQ(titles(available),
              QStringList({"1 Window", "Full", "Nothing", "2 Windows", "Halves", "Stacked",
                           "3 Windows", "Thirds", "10 Windows", "Ten Columns"}));
    EXPECT_TRUE(pane->collapsedSections().isEmpty());
    EXPECT_EQ(selectedRows(available), QList<int>({rowOf(available, "Thirds")}));
    // Fetched again, as the pointer from before the second toggle may belong to a widget that has
    // been replaced.
    header = available->indexWidget(available->model()->index(3, 0));
    EXPECT_TRUE(header->findChild<QToolButton *>("disclosure")->isChecked());

    // Folding is a matter of display alone: the Selected table gets no change signal and nothing
    // is posted.
    EXPECT_EQ(selectedChanges.count(), 0);
    EXPECT_TRUE(posts.isEmpty());
}

TEST_F(LayoutsPaneTest, LoadingShowsTheStoredSelectionWithoutWriting)
{
    // "gone" has no layout in the resource and is left out of the table, while the second "halves"
    // is kept as a row of its own. Building the pane must leave the stored list as it is,
    // including the unknown id.
    storeSelection({"halves", "gone", "full", "halves"});
    auto pane = makePane();
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"halves", "full", "halves"}));
    EXPECT_EQ(titles(pane->selectedTable()), QStringList({"Halves", "Full", "Halves"}));
    EXPECT_EQ(storedSelection(), QStringList({"halves", "gone", "full", "halves"}));
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_FALSE(pane->addButton()->isEnabled());
    EXPECT_FALSE(pane->removeButton()->isEnabled());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(pane->selectedTable()->rowHeight(row), 56);
        ASSERT_NE(cellAt(pane->selectedTable(), row), nullptr);
        EXPECT_EQ(cellAt(pane->selectedTable(), row)->objectName(), "selectedCell");
    }

    // The next change writes the list without the layout that is gone.
    selectRows(pane->availableTable(), {rowOf(pane->availableTable(), "Thirds")});
    pane->addButton()->click();
    EXPECT_EQ(storedSelection(), QStringList({"halves", "full", "halves", "thirds"}));
}

TEST_F(LayoutsPaneTest, StoredSelectionOfTheWrongTypeCountsAsEmpty)
{
    // One element that is not a string spoils the whole list. The pane doesn't salvage "full" from
    // it but starts with nothing selected.
    defaults().set(LayoutsManager::selectedLayoutIDsKey, QJsonArray{"full", 3});
    auto pane = makePane();
    EXPECT_TRUE(pane->selected().isEmpty());
    EXPECT_EQ(pane->selectedTable()->model()->rowCount(), 0);
}

TEST_F(LayoutsPaneTest, WithoutALayoutsResourceBothTablesStayEmpty)
{
    writeResource({});
    // With no readable file there are no layouts to match the stored id against, so even "full"
    // gets no row. It stays in the settings all the same, and a resource that is missing for a
    // while costs no selection.
    LayoutsManager::setResourcePath(QStringLiteral("/nonexistent/layouts.json"));
    storeSelection({"full"});
    auto pane = makePane();
    EXPECT_EQ(pane->availableTable()->model()->rowCount(), 0);
    EXPECT_EQ(pane->selectedTable()->model()->rowCount(), 0);
    EXPECT_EQ(storedSelection(), QStringList({"full"}));
}

TEST_F(LayoutsPaneTest, BundledLayoutsAreAllAvailable)
{
    // An empty path selects the bundled layouts. The expected list comes from a second manager
    // that loads them itself, so the test holds whatever the bundle contains.
    LayoutsManager::setResourcePath({});
    auto pane = makePane();
    LayoutsManager manager;
    manager.loadLayouts();
    EXPECT_EQ(pane->available(), manager.layoutSummaries());
    EXPECT_FALSE(pane->available().isEmpty());
    int layoutRows = 0;
    for (int row = 0; row < pane->availableTable()->model()->rowCount(); ++row) {
        // Counts only the rows that are not headers, since the table adds a header for each
        // section on top of the layouts.
        if (!pane->availableTable()
                 ->model()
                 ->index(row, 0)
                 .data(LayoutsTableModel::IsGroupRowRole)
                 .toBool())
            ++layoutRows;
    }
    EXPECT_EQ(layoutRows, pane->available().size());
}

TEST_F(LayoutsPaneTest, ViewHasItsTextsAndControls)
{
    auto pane = makePane();
    EXPECT_EQ(pane->windowTitle(), "Layouts");
    QStringList labels;
    // Direct children only: the cells and headers inside the tables have labels of their own,
    // which would otherwise mix with the pane's texts.
    for (const QLabel *label : pane->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        labels.append(label->text());
    EXPECT_TRUE(labels.contains("Available"));
    EXPECT_TRUE(labels.contains("Selected"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Tip: type a digit (1\u20139) next to a layout to "
                                               "jump straight to it while the overlay is open.")));
    EXPECT_EQ(pane->addButton()->toolTip(), "Add to Selected");
    EXPECT_EQ(pane->removeButton()->toolTip(), "Remove from Selected");
    EXPECT_FALSE(pane->addButton()->icon().isNull());
    EXPECT_FALSE(pane->removeButton()->icon().isNull());
    EXPECT_TRUE(pane->addButton()->text().isEmpty());
    EXPECT_EQ(pane->addButton()->width(), 44);
    EXPECT_EQ(pane->closeButton()->text(), "Close");
    EXPECT_EQ(pane->closeButton()->shortcut(), QKeySequence(Qt::Key_Escape));
    for (const QTableView *table : {pane->availableTable(), pane->selectedTable()}) {
        EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "Name");
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_TRUE(table->horizontalHeader()->isHidden());
        EXPECT_TRUE(table->verticalHeader()->isHidden());
        EXPECT_GE(table->minimumHeight(), 200);
    }
}

TEST_F(LayoutsPaneTest, CloseAsksTheWindowToClose)
{
    // Stands in for the preferences window. It counts the requests and refuses them, so it stays
    // open and can receive the second one.
    class Window final : public QWidget
    {
    public:
        int closeRequests = 0;

    protected:
        void closeEvent(QCloseEvent *event) override
        {
            ++closeRequests;
            event->ignore();
        }
    };
    Window window;
    // Owned by the window as its parent, hence the plain new. The window lives on the stack and
    // deletes the pane with its other children.
    auto *pane = new Pane(&window);
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pane->closeButton()->click();
    EXPECT_EQ(window.closeRequests, 1);
    // Escape, wherever the focus is (the button's shortcut clicks it a moment later).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(window.closeRequests, 2);
    EXPECT_TRUE(posts.isEmpty());
}

// MARK: Adding and removing

TEST_F(LayoutsPaneTest, ButtonsFollowTheSelectionOfTheirTable)
{
    storeSelection({"full"});
    auto pane = makePane();
    // Each button depends on its own table only: selecting in Available enables Add and leaves
    // Remove disabled, and the reverse selection further down leaves Add as it is.
    selectRows(pane->availableTable(), {rowOf(pane->availableTable(), "Halves")});
    EXPECT_TRUE(pane->addButton()->isEnabled());
    EXPECT_FALSE(pane->removeButton()->isEnabled());
    selectRows(pane->selectedTable(), {0});
    EXPECT_TRUE(pane->removeButton()->isEnabled());
    pane->availableTable()->clearSelection();
    EXPECT_FALSE(pane->addButton()->isEnabled());
}

TEST_F(LayoutsPaneTest, AddAppendsTheSelectedAvailableLayoutsInOrder)
{
    storeSelection({"full"});
    auto pane = makePane();
    QTableView *available = pane->availableTable();
    // The trailing 0 is the header "1 Window". The selection drops it, so it is neither added nor
    // expected in the Available selection at the end.
    const QList<int> rows{rowOf(available, "Stacked"), rowOf(available, "Thirds"), 0};
    selectRows(available, rows);
    pane->addButton()->click();

    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "stacked", "thirds"}));
    EXPECT_EQ(storedSelection(), QStringList({"full", "stacked", "thirds"}));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.at(0).selection, QJsonValue(QJsonArray{"full", "stacked", "thirds"}));
    // The Available selection stays as it was.
    EXPECT_EQ(selectedRows(available), QList<int>({rows.at(0), rows.at(1)}));
}

TEST_F(LayoutsPaneTest, DoubleClickWithNothingSelectedDoesNothing)
{
    auto pane = makePane(true);
    for (QTableView *table : {pane->availableTable(), pane->selectedTable()}) {
        // Row 0 of Available is a header. The Selected table is empty, so there the point lies on
        // no row.
        const QPoint header = table->visualRect(table->model()->index(0, 0)).center();
        doubleClick(table->viewport(), header);
        // Below the last row: four headers of 28 and six layouts of 56 make 448 pixels, so y = 500
        // hits empty space in Available.
        doubleClick(table->viewport(), QPoint(10, 500));
    }
    EXPECT_TRUE(pane->selectedTable()->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(posts.isEmpty());
    // Not even an empty list may be written, so this asks whether the key exists and doesn't
    // compare its value.
    EXPECT_FALSE(defaults().contains(LayoutsManager::selectedLayoutIDsKey));
}

TEST_F(LayoutsPaneTest, AddingASelectedLayoutFlashesTheListAndStillStores)
{
    // Both layouts are selected already, so adding "Full" leaves the list as it is. The pane
    // answers with a flash of the list, and still writes the settings and posts once.
    storeSelection({"full", "halves"});
    auto pane = makePane(true);
    QWidget *list = pane->selectedTable()->viewport();
    const QColor before = list->palette().color(list->backgroundRole());
    selectRows(pane->availableTable(), {rowOf(pane->availableTable(), "Full")});
    QElapsedTimer sinceAdd;
    // Started before the click, so the elapsed time is never less than the age of the flash. A
    // reading below 140 ms then proves that the 150 ms are not over, however slow the machine is.
    sinceAdd.start();
    pane->addButton()->click();

    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "halves"}));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.at(0).selection, QJsonValue(QJsonArray{"full", "halves"}));
    const QColor flashed = list->palette().color(list->backgroundRole());
    EXPECT_NE(flashed, before);
    // Red plus green minus twice blue measures how yellow a colour is: white gives 255 + 255 - 510
    // = 0, pure yellow gives 510. Comparing it with the value before works for light and dark
    // themes alike.
    EXPECT_GT(flashed.red() + flashed.green() - 2 * flashed.blue(),
              before.red() + before.green() - 2 * before.blue());

    QTest::qWait(60);
    // The list stays yellow for 0.15 seconds.
    if (sinceAdd.elapsed() < 140) {
        EXPECT_EQ(list->palette().color(list->backgroundRole()), flashed);
    }
    QTRY_COMPARE_WITH_TIMEOUT(list->palette().color(list->backgroundRole()), before, 2000);
    // The colour must come back by dropping the widget's own palette, not by setting the old
    // colour on it. With a palette of its own left behind, the list would no longer fully follow a
    // change of theme.
    EXPECT_FALSE(list->testAttribute(Qt::WA_SetPalette));
}

TEST_F(LayoutsPaneTest, FlashesThatOverlapRestoreTheFirstBackground)
{
    storeSelection({"full", "halves"});
    auto pane = makePane(true);
    QWidget *list = pane->selectedTable()->viewport();
    const QColor before = list->palette().color(list->backgroundRole());
    QTableView *available = pane->availableTable();
    // Two selected layouts in one add, then another add while the list is yellow.
    selectRows(available, {rowOf(available, "Full"), rowOf(available, "Halves")});
    pane->addButton()->click();
    // The second add falls inside the first flash, 60 ms in. A pane that took the current
    // background as the one to restore would now remember yellow and keep it for good.
    QTest::qWait(60);
    pane->addButton()->click();
    QTest::qWait(200);
    pane->addButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(list->palette().color(list->backgroundRole()), before, 2000);
    // Waits past the end of the flashes, so that a restore still pending from an earlier one would
    // show up as a wrong colour in the next check.
    QTest::qWait(400);
    EXPECT_EQ(list->palette().color(list->backgroundRole()), before);
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "halves"}));
    // One post for each click, even though each add covers two layouts.
    EXPECT_EQ(posts.size(), 3);
}

TEST_F(LayoutsPaneTest, RemovingALayoutWithADigitDeletesTheDigitFirst)
{
    storeSelection({"full", "halves", "thirds"});
    // "other" belongs to no layout of the resource and is not selected. Its digit has to survive
    // the removal, which takes away only the digits of the rows removed.
    storeShortcuts({{"full", "1"}, {"halves", "2"}, {"other", "3"}});
    auto pane = makePane();
    selectRows(pane->selectedTable(), {1});
    pane->removeButton()->click();

    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "thirds"}));
    // Two settings change, so there are two posts. An observer that reads the settings in between
    // finds "halves" still selected but without a digit, and not a digit whose layout has already
    // left the list.
    ASSERT_EQ(posts.size(), 2);
    // First the digits without the removed layout, the selection still as it was...
    EXPECT_EQ(posts.at(0).shortcuts, QJsonValue(QJsonObject{{"full", "1"}, {"other", "3"}}));
    EXPECT_EQ(posts.at(0).selection, QJsonValue(QJsonArray{"full", "halves", "thirds"}));
    // ...then the selection.
    EXPECT_EQ(posts.at(1).selection, QJsonValue(QJsonArray{"full", "thirds"}));
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "1"}, {"other", "3"}}));
}

TEST_F(LayoutsPaneTest, RemovingLayoutsWithoutDigitsWritesOnlyTheSelection)
{
    storeSelection({"full", "halves", "thirds", "stacked"});
    storeShortcuts({{"full", "1"}});
    auto pane = makePane();
    selectRows(pane->selectedTable(), {1, 3});
    pane->removeButton()->click();

    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "thirds"}));
    // A removal touches the digits only if a removed layout has one. Here the single digit belongs
    // to "full", which stays, so the selection is the only write, and both rows go in that one
    // write.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.at(0).selection, QJsonValue(QJsonArray{"full", "thirds"}));
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "1"}}));
    // The removed rows were the selection; no other row takes their place.
    EXPECT_TRUE(selectedRows(pane->selectedTable()).isEmpty());
    EXPECT_FALSE(pane->removeButton()->isEnabled());
}

TEST_F(LayoutsPaneTest, RemovingWithDigitsOfTheWrongTypeLeavesThemAlone)
{
    storeSelection({"full"});
    // The number 2 makes the stored digits unreadable as a map of strings. The removal then leaves
    // the whole object alone, including the valid entry of the layout being removed, and posts
    // once for the selection.
    storeShortcuts({{"full", "1"}, {"halves", 2}});
    auto pane = makePane();
    selectRows(pane->selectedTable(), {0});
    pane->removeButton()->click();
    EXPECT_EQ(posts.size(), 1);
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "1"}, {"halves", 2}}));
    EXPECT_TRUE(storedSelection().isEmpty());
    // Removing the last layout stores an empty list and keeps the key. storedSelection() can't
    // show the difference, so the raw array is asked for.
    EXPECT_TRUE(defaults().array(LayoutsManager::selectedLayoutIDsKey).has_value());
}

TEST_F(LayoutsPaneTest, DoubleClickAddsFromAvailableAndRemovesFromSelected)
{
    storeSelection({"full", "halves"});
    auto pane = makePane(true);
    QTableView *available = pane->availableTable();
    const int thirds = rowOf(available, "Thirds");
    selectRows(available, {thirds});
    LayoutCellView *availableCell = cellAt(available, thirds);
    ASSERT_NE(availableCell, nullptr);
    // Sent to the cell and not to the viewport: the cell covers its row, so it is the widget that
    // receives a real double-click and has to let it take effect in the table.
    doubleClick(availableCell, QPoint(20, 20));
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "halves", "thirds"}));
    EXPECT_EQ(posts.size(), 1);

    // No row of this table is selected by the test. The clicks in the cell have to pick out row 0
    // before the double-click removes it.
    LayoutCellView *selectedCell = cellAt(pane->selectedTable(), 0);
    doubleClick(selectedCell, QPoint(20, 20));
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"halves", "thirds"}));
    EXPECT_EQ(storedSelection(), QStringList({"halves", "thirds"}));
    EXPECT_EQ(posts.size(), 2);
}

// MARK: Drag and drop

struct DropCase
{
    // Row numbers as they are before the move, in a list of five layouts "a" to "e".
    QList<int> dragged;
    // The row to land above, also counted before the move. 5 is the end of the list, and a larger
    // number such as 99 counts as the end too.
    int above;
    QStringList order;
    // The rows selected afterwards, which are the new places of the dragged rows.
    QList<int> selection;
};

// The fixture already derives from a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second test base.
class LayoutsPaneDropTest : public LayoutsPaneTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(LayoutsPaneDropTest, MovesTheDraggedRowsAboveTheTargetRow)
{
    // The names are the ids in upper case, which lets the last check derive a cell's expected name
    // from the order of ids.
    writeResource({layout("a", "A", {window(0, 0, 1, 1)}), layout("b", "B", {window(0, 0, 1, 1)}),
                   layout("c", "C", {window(0, 0, 1, 1)}), layout("d", "D", {window(0, 0, 1, 1)}),
                   layout("e", "E", {window(0, 0, 1, 1)})});
    storeSelection({"a", "b", "c", "d", "e"});
    auto pane = makePane();
    QAbstractItemModel *model = pane->selectedTable()->model();
    QModelIndexList indexes;
    for (int row : GetParam().dragged)
        indexes.append(model->index(row, 0));
    // mimeData() hands a new object to its caller, so the test takes ownership of it at once.
    std::unique_ptr<QMimeData> data(model->mimeData(indexes));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(model->canDropMimeData(data.get(), Qt::MoveAction, GetParam().above, 0, {}));
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, GetParam().above, 0, {}));

    EXPECT_EQ(ids(pane->selectedTable()), GetParam().order);
    EXPECT_EQ(storedSelection(), GetParam().order);
    // One post for the whole move, however many rows it takes. This also holds for the case that
    // drops row 2 above itself: the order stays the same, yet the drop is accepted and stored.
    EXPECT_EQ(posts.size(), 1);
    EXPECT_EQ(selectedRows(pane->selectedTable()), GetParam().selection);
    EXPECT_TRUE(pane->removeButton()->isEnabled());
    // Every cell shows its own layout after the move.
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_EQ(cellAt(pane->selectedTable(), row)->name(), GetParam().order.at(row).toUpper());
}

// In the second case "b" and "d" are dropped above row 2. One dragged row, "b", lies above that
// target, so once both are taken out the place to insert is 2 - 1 = 1, after "a". That gives a, b,
// d, c, e with rows 1 and 2 selected.
INSTANTIATE_TEST_SUITE_P(Drops, LayoutsPaneDropTest,
                         ::testing::Values(DropCase{{1, 3}, 0, {"b", "d", "a", "c", "e"}, {0, 1}},
                                           DropCase{{1, 3}, 2, {"a", "b", "d", "c", "e"}, {1, 2}},
                                           DropCase{{1, 3}, 5, {"a", "c", "e", "b", "d"}, {3, 4}},
                                           DropCase{{2}, 2, {"a", "b", "c", "d", "e"}, {2}},
                                           DropCase{{0}, 99, {"b", "c", "d", "e", "a"}, {4}}));

TEST_F(LayoutsPaneTest, DragDataHoldsTheRowIndexesInDecimal)
{
    storeSelection({"full", "halves", "thirds", "stacked"});
    auto pane = makePane();
    QAbstractItemModel *model = pane->selectedTable()->model();
    EXPECT_EQ(model->mimeTypes(), QStringList({LayoutRowPasteboard::mimeType}));
    // The indexes are given as 3, then 1, but the data lists them in ascending order. Dragged rows
    // thus keep their order in the list, whichever was selected first.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(3, 0), model->index(1, 0)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LayoutRowPasteboard::items(data.get()), QStringList({"1", "3"}));
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
}

TEST_F(LayoutsPaneTest, DropsWithoutAUsableRowIndexAreRefused)
{
    storeSelection({"full", "halves", "thirds"});
    auto pane = makePane();
    QAbstractItemModel *model = pane->selectedTable()->model();
    // None of these contains a row of the three layouts: the texts are not plain whole numbers,
    // "3" and "7" lie past the last row 2, "-1" lies before the first, and the long number
    // overflows an integer. A space in front is not trimmed here, unlike in the digit fields.
    const QList<QStringList> refused{
        {""},  {"a"},  {"1.5"},       {" 1"}, {"0x1"}, {"+"}, {"99999999999999999999"},
        {"3"}, {"-1"}, {"", "x", "7"}};
    for (const QStringList &items : refused) {
        SCOPED_TRACE(items.join('|').toStdString());
        const auto data = rowsData(items);
        EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    }
    // Plain text with a valid number in it is still refused, because only the pane's own MIME type
    // counts.
    QMimeData other;
    other.setText(QStringLiteral("1"));
    EXPECT_FALSE(model->canDropMimeData(&other, Qt::MoveAction, 0, 0, {}));
    EXPECT_FALSE(model->dropMimeData(&other, Qt::MoveAction, 0, 0, {}));

    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "halves", "thirds"}));
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_FALSE(defaults().contains(LayoutsManager::layoutShortcutsKey));
    EXPECT_EQ(storedSelection(), QStringList({"full", "halves", "thirds"}));
}

TEST_F(LayoutsPaneTest, DropSkipsIndexesOutsideTheListAndRepeatedOnes)
{
    storeSelection({"full", "halves", "thirds"});
    auto pane = makePane();
    QAbstractItemModel *model = pane->selectedTable()->model();
    // "2", "+2" and "02" all name row 2, which moves once. "9" and "-1" are outside the list and
    // the other two are no numbers. One usable index is enough for the drop to go through.
    const auto data = rowsData({"2", "+2", "9", "-1", "", "nope", "02"});
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"thirds", "full", "halves"}));
    EXPECT_EQ(selectedRows(pane->selectedTable()), QList<int>({0}));
    EXPECT_EQ(posts.size(), 1);
}

TEST_F(LayoutsPaneTest, ADropOnARowLandsAboveIt)
{
    storeSelection({"full", "halves", "thirds"});
    auto pane = makePane();
    QAbstractItemModel *model = pane->selectedTable()->model();
    const auto data = rowsData({"2"});
    // Qt reports a drop on an item with row and column -1 and the item as parent. Here that means
    // above row 1: "thirds" goes between "full" and "halves".
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(1, 0)));
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"full", "thirds", "halves"}));
    const auto toEnd = rowsData({"0"});
    // Without a parent item the drop hit the empty space of the view, which counts as the end of
    // the list.
    EXPECT_TRUE(model->dropMimeData(toEnd.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"thirds", "halves", "full"}));
}

TEST_F(LayoutsPaneTest, DroppingOntoTheListViewMovesRows)
{
    storeSelection({"full", "halves", "thirds"});
    auto pane = makePane(true);
    QTableView *table = pane->selectedTable();
    const auto data = rowsData({"2"});
    // Just inside the top edge of the first row.
    const QPoint point = table->visualRect(table->model()->index(0, 0)).topLeft() + QPoint(40, 2);
    // The events go to the viewport, where an item view receives its drops, and in the order of a
    // real drag. The view works out the drop position while it handles the move event, so a drop
    // without one would have no position to use.
    QDragEnterEvent enter(point, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(table->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(point, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(table->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(table->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(ids(table), QStringList({"thirds", "full", "halves"}));
    EXPECT_EQ(posts.size(), 1);
}

TEST_F(LayoutsPaneTest, AvailableRowsCannotBeDraggedNorTakeDrops)
{
    storeSelection({"full"});
    auto pane = makePane();
    QTableView *available = pane->availableTable();
    QAbstractItemModel *model = available->model();
    const QModelIndex full = model->index(rowOf(available, "Full"), 0);
    // The model and the view both refuse. The flags and mimeData() stop a drag in the model, while
    // dragEnabled() and acceptDrops() switch it off in the view.
    EXPECT_FALSE(model->flags(full) & Qt::ItemIsDragEnabled);
    // The invalid index stands for the space between and below the rows, which must not take a
    // drop either.
    EXPECT_FALSE(model->flags({}) & Qt::ItemIsDropEnabled);
    EXPECT_EQ(model->mimeData({full}), nullptr);
    EXPECT_FALSE(available->dragEnabled());
    EXPECT_FALSE(available->acceptDrops());
    const auto data = rowsData({"0"});
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(ids(pane->selected()), QStringList({"full"}));
    EXPECT_TRUE(posts.isEmpty());
}

// MARK: Digits

TEST_F(LayoutsPaneTest, SelectedCellsShowTheirDigitsAvailableCellsHaveNoField)
{
    storeSelection({"full", "halves"});
    // "thirds" has a digit but is not selected. It gets no row in the Selected table, and its row
    // in Available shows no field for the digit.
    storeShortcuts({{"halves", "4"}, {"thirds", "5"}});
    auto pane = makePane(true);
    EXPECT_EQ(digitField(*pane, "full")->text(), "");
    EXPECT_EQ(digitField(*pane, "halves")->text(), "4");
    QLineEdit *field = digitField(*pane, "halves");
    EXPECT_EQ(field->objectName(), "halves");
    EXPECT_EQ(field->placeholderText(), "#");
    EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(field->width(), 30);
    EXPECT_EQ(field->toolTip(),
              QStringLiteral("Assign a digit (1\u20139). Press it while the layout "
                             "overlay is visible to jump straight here."));
    LayoutCellView *selectedCell = cellAt(pane->selectedTable(), 1);
    // QRect::right() is left + width - 1, one less than the true edge, hence the + 1 here and in
    // the checks below. The field ends 8 pixels before the edge of the cell.
    EXPECT_EQ(selectedCell->digitField()->geometry().right() + 1, selectedCell->width() - 8);
    EXPECT_LE(selectedCell->textField()->geometry().right() + 1,
              selectedCell->digitField()->geometry().left() - 8);

    QTableView *available = pane->availableTable();
    for (int row = 0; row < available->model()->rowCount(); ++row) {
        // Header rows yield null and are skipped. In Available cells there is no field, so the
        // text runs up to the margin of 8 that the digit field has in the other table.
        if (LayoutCellView *cell = cellAt(available, row)) {
            EXPECT_EQ(cell->digitField(), nullptr);
            EXPECT_EQ(cell->objectName(), "cell");
            EXPECT_EQ(cell->textField()->geometry().right() + 1, cell->width() - 8);
            // The picture is centred vertically: in a cell 56 pixels high it starts at (56 - 48) /
            // 2 = 4.
            EXPECT_EQ(cell->imageView()->geometry(), QRect(8, (cell->height() - 48) / 2, 48, 48));
        }
    }
}

TEST_F(LayoutsPaneTest, ATypedDigitIsTrimmedAndStored)
{
    storeSelection({"full", "halves"});
    auto pane = makePane();
    // A space, a tab and a no-break space surround the digit. They are trimmed both in the
    // settings and in the field, which shows the stored text after the edit.
    typeDigit(*pane, "full", QStringLiteral(" 3\t\u00A0"));
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "3"}}));
    EXPECT_EQ(digitField(*pane, "full")->text(), "3");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.at(0).shortcuts, QJsonValue(QJsonObject{{"full", "3"}}));
}

TEST_F(LayoutsPaneTest, ADigitMovesFromTheLayoutThatHadIt)
{
    storeSelection({"full", "halves"});
    // Two layouts hold the digit 3, one of them not even selected. Giving it to "halves" takes it
    // from both in a single write, so that a digit leads to one layout only.
    storeShortcuts({{"full", "3"}, {"stacked", "3"}, {"thirds", "4"}});
    auto pane = makePane();
    typeDigit(*pane, "halves", "3");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"halves", "3"}, {"thirds", "4"}}));
    EXPECT_EQ(posts.size(), 1);
    EXPECT_EQ(digitField(*pane, "full")->text(), "");
    EXPECT_EQ(digitField(*pane, "halves")->text(), "3");
}

TEST_F(LayoutsPaneTest, TheSameDigitAgainWritesAndPostsAgain)
{
    storeSelection({"full"});
    storeShortcuts({{"full", "3"}});
    auto pane = makePane();
    // The pane doesn't compare the new digit with the stored one: ending an edit with a valid
    // digit writes and posts even if nothing changed.
    typeDigit(*pane, "full", "3");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "3"}}));
    EXPECT_EQ(posts.size(), 1);
}

TEST_F(LayoutsPaneTest, AnEmptyFieldClearsTheDigitAndAlwaysPosts)
{
    storeSelection({"full", "halves"});
    storeShortcuts({{"full", "3"}, {"halves", "4"}});
    auto pane = makePane();
    // Blanks trim to nothing, which means removing the digit. The second edit finds no digit left
    // to remove and posts all the same, hence two posts.
    typeDigit(*pane, "full", "  ");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"halves", "4"}}));
    EXPECT_EQ(digitField(*pane, "full")->text(), "");
    typeDigit(*pane, "full", "");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"halves", "4"}}));
    EXPECT_EQ(posts.size(), 2);
}

TEST_F(LayoutsPaneTest, DigitsStoredWithTheWrongTypeAreReplaced)
{
    storeSelection({"full"});
    // The number 5 makes the whole object unreadable, so the pane starts from no digits at all.
    // The next valid digit then replaces the object, and the well-formed entry of "halves" goes
    // with it. A removal, by contrast, leaves such an object untouched.
    storeShortcuts({{"halves", "4"}, {"thirds", 5}});
    auto pane = makePane();
    EXPECT_EQ(digitField(*pane, "full")->text(), "");
    typeDigit(*pane, "full", "2");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "2"}}));
}

// Tries each text on a layout that has a digit and on one that has none. The field must fall back
// to what is stored, "7" in one and nothing in the other.
class LayoutsPaneRefusedDigitTest : public LayoutsPaneTest,
                                    public ::testing::WithParamInterface<QString>
{
};

TEST_P(LayoutsPaneRefusedDigitTest, RestoresTheStoredDigitAndWritesNothing)
{
    storeSelection({"full", "halves"});
    storeShortcuts({{"full", "7"}});
    auto pane = makePane();
    typeDigit(*pane, "full", GetParam());
    EXPECT_EQ(digitField(*pane, "full")->text(), "7");
    typeDigit(*pane, "halves", GetParam());
    EXPECT_EQ(digitField(*pane, "halves")->text(), "");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "7"}}));
    EXPECT_TRUE(posts.isEmpty());
}

// " 0 " is trimmed first and then refused like "0". "3\n" is refused as well, so a line break is
// not trimmed the way blanks and tabs are. The last text is refused for its length: its first
// character is accepted on its own below.
INSTANTIATE_TEST_SUITE_P(Texts, LayoutsPaneRefusedDigitTest,
                         ::testing::Values(QStringLiteral("0"), QStringLiteral("12"),
                                           QStringLiteral("a"), QStringLiteral("#"),
                                           QStringLiteral(" 0 "), QStringLiteral("3\n"),
                                           QStringLiteral("\u0660\u0661")));

class LayoutsPaneAcceptedDigitTest : public LayoutsPaneTest,
                                     public ::testing::WithParamInterface<QString>
{
};

// The text is kept as typed and not converted to one of the digits 1 to 9, so the stored value and
// the field both equal the parameter.
TEST_P(LayoutsPaneAcceptedDigitTest, StoresTheCharacterAsTyped)
{
    storeSelection({"full"});
    auto pane = makePane();
    typeDigit(*pane, "full", GetParam());
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", GetParam()}}));
    EXPECT_EQ(digitField(*pane, "full")->text(), GetParam());
    EXPECT_EQ(posts.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, LayoutsPaneAcceptedDigitTest,
                         ::testing::Values(QStringLiteral("1"), QStringLiteral("9"),
                                           QStringLiteral("\u0663"), QStringLiteral("\u0660"),
                                           QStringLiteral("\u00BD"), QStringLiteral("\u4E09"),
                                           QStringLiteral("3\u20E3"),
                                           QString::fromUcs4(U"\U0001D7D9")));

TEST_F(LayoutsPaneTest, LosingFocusEndsEditing)
{
    storeSelection({"full", "halves"});
    auto pane = makePane(true);
    pane->activateWindow();
    QLineEdit *field = digitField(*pane, "halves");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, "5");
    // No Return is pressed. Moving the focus to the table must be enough to store the digit, and
    // once only.
    pane->selectedTable()->setFocus();
    QTRY_COMPARE(storedShortcuts(), QJsonObject({{"halves", "5"}}));
    EXPECT_EQ(posts.size(), 1);
}

TEST_F(LayoutsPaneTest, ADigitBeingTypedInARowThatGoesAwayIsKept)
{
    storeSelection({"full", "halves", "thirds"});
    auto pane = makePane(true);
    QLineEdit *field = digitField(*pane, "thirds");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, "5");
    // Removing the first row takes the last row's cell away while its field
    // still has the focus (a programmatic click moves no focus).
    selectRows(pane->selectedTable(), {0});
    pane->removeButton()->click();
    drainEvents();
    EXPECT_EQ(ids(pane->selectedTable()), QStringList({"halves", "thirds"}));
    EXPECT_EQ(storedSelection(), QStringList({"halves", "thirds"}));
    // The typed digit belongs to the layout whose field was being edited. It must not be lost with
    // the row, nor go to "full", which was removed, or to a layout that takes over the cell.
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"thirds", "5"}}));
    EXPECT_EQ(digitField(*pane, "thirds")->text(), "5");
    EXPECT_EQ(digitField(*pane, "halves")->text(), "");
}

// MARK: Long lists

// The rows that have a widget now.
QList<int> builtRows(const QTableView *table)
{
    // Goes through the rows from the top, so the result is ascending and its first and last
    // entries are the outermost rows built.
    QList<int> rows;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->indexWidget(table->model()->index(row, 0)))
            rows.append(row);
    }
    return rows;
}

// The most rows a table may keep built: those of three views (the view and one
// view's height above and below), a view counting as tall as its screen until
// it is shown, each row as short as `rowHeight`.
int threeViewsOfRows(const QTableView *table, int rowHeight)
{
    // The larger of the two heights covers both states, hidden and shown. With a page of 1080
    // pixels and rows of 56, a view holds 1080 / 56 = 19 whole rows, plus 2 for those cut off at
    // its ends, so the limit is 3 * 21 = 63.
    const int page =
        std::max(table->viewport()->height(), table->screen()->availableGeometry().height());
    return 3 * (page / rowHeight + 2);
}

struct LongListCase
{
    const char *name;
    // Layouts of one window each in the resource; none: the usual test resource.
    int resourceLayouts;
    // Entries of the stored selection: all "halves" but the last two.
    int selectionLength;
    // Which of the pane's two tables the case looks at.
    bool selectedTable;
    // The titles of the first two rows, section headers included; lastTitles does the same for the
    // last two.
    QStringList firstTitles;
    QStringList lastTitles;
};

void PrintTo(const LongListCase &param, std::ostream *out)
{
    *out << param.name;
}

class LayoutsPaneLongListTest : public LayoutsPaneTest,
                                public ::testing::WithParamInterface<LongListCase>
{
protected:
    // Runs after the fixture's constructor and before the test body, so the long resource replaces
    // the usual one in time for the pane to load it.
    void SetUp() override
    {
        if (GetParam().resourceLayouts > 0) {
            QJsonArray layouts;
            for (int i = 0; i < GetParam().resourceLayouts; ++i)
                layouts.append(layout(QStringLiteral("l%1").arg(i),
                                      QStringLiteral("Layout %1").arg(i), {window(0, 0, 1, 1)}));
            writeResource(layouts);
        }
        if (GetParam().selectionLength > 0) {
            // The two entries added after it bring the list to selectionLength, which therefore
            // has to be at least 2 when it isn't 0. The different titles at the end tell the last
            // rows from the many equal ones.
            QStringList selection(GetParam().selectionLength - 2, QStringLiteral("halves"));
            selection << QStringLiteral("thirds") << QStringLiteral("full");
            storeSelection(selection);
        }
    }
    QTableView *table(const Pane &pane) const
    {
        return GetParam().selectedTable ? pane.selectedTable() : pane.availableTable();
    }
    // Available mixes low headers with taller layout rows. Reckoning with the lowest row gives the
    // highest count that can fit, so the limit holds for whatever mix is in view.
    int shortestRow() const
    {
        return GetParam().selectedTable ? Pane::layoutRowHeight : Pane::sectionHeaderRowHeight;
    }
    // The titles of the widgets of `rows`, checked to sit on their rows.
    static QStringList shownTitles(QTableView *view, const QList<int> &rows)
    {
        // Reads the widgets and not the model, so a cell left on the wrong row or filled with the
        // wrong layout shows up. A row without a widget adds a text that names it, and the failed
        // comparison then tells which row is missing.
        QStringList out;
        for (int row : rows) {
            const QModelIndex index = view->model()->index(row, 0);
            QWidget *widget = view->indexWidget(index);
            if (!widget) {
                out.append(QStringLiteral("(no widget for row %1)").arg(row));
                continue;
            }
            EXPECT_EQ(widget->geometry(), view->visualRect(index)) << row;
            EXPECT_TRUE(view->viewport()->rect().intersects(widget->geometry())) << row;
            EXPECT_TRUE(widget->isVisible()) << row;
            if (auto *cell = qobject_cast<LayoutCellView *>(widget))
                out.append(cell->name());
            else if (auto *title = widget->findChild<QLabel *>(QStringLiteral("title")))
                out.append(title->text());
        }
        return out;
    }
};

TEST_P(LayoutsPaneLongListTest, BuildsOnlyTheRowsNearTheView)
{
    auto pane = makePane();
    QTableView *view = table(*pane);
    const int rows = view->model()->rowCount();
    // Makes the limit mean something: a page of 1080 pixels with rows of 28 allows 3 * (38 + 2) =
    // 120 widgets, far fewer than there are rows.
    ASSERT_GT(rows, 1000);
    // Before it is shown, from the top.
    QList<int> built = builtRows(view);
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(built.first(), 0);
    EXPECT_LE(built.size(), threeViewsOfRows(view, shortestRow()));

    pane->resize(960, 640);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    drainEvents();
    built = builtRows(view);
    EXPECT_LE(built.size(), threeViewsOfRows(view, shortestRow()));
    // Rows that left are gone, not just hidden.
    EXPECT_EQ(view->viewport()->findChildren<LayoutCellView *>(Qt::FindDirectChildrenOnly).size() +
                  view->viewport()->findChildren<QWidget *>(QStringLiteral("sectionHeader")).size(),
              built.size());
    EXPECT_EQ(shownTitles(view, {0, 1}), GetParam().firstTitles);

    // From here on the test goes to the end and back. At both ends the rows in view must be built
    // with the right titles, and the row at the far end must have lost its widget.
    view->scrollToBottom();
    drainEvents();
    EXPECT_EQ(shownTitles(view, {rows - 2, rows - 1}), GetParam().lastTitles);
    built = builtRows(view);
    EXPECT_LE(built.size(), threeViewsOfRows(view, shortestRow()));
    EXPECT_FALSE(built.contains(0));
    EXPECT_EQ(built.last(), rows - 1);

    view->scrollToTop();
    drainEvents();
    EXPECT_EQ(shownTitles(view, {0, 1}), GetParam().firstTitles);
    EXPECT_FALSE(builtRows(view).contains(rows - 1));
    EXPECT_TRUE(posts.isEmpty());
}

// The Available case has 2000 layouts of one window each and so a single header, which makes 2001
// rows. The lambda turns the name into part of the test's name, so names must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, LayoutsPaneLongListTest,
    ::testing::Values(
        LongListCase{"Selected", 0, 100000, true, {"Halves", "Halves"}, {"Thirds", "Full"}},
        LongListCase{
            "Available", 2000, 0, false, {"1 Window", "Layout 0"}, {"Layout 1998", "Layout 1999"}}),
    [](const ::testing::TestParamInfo<LongListCase> &info) { return info.param.name; });

// Selection, the keyboard, digits, drops and removal over 100,000 entries.
TEST_F(LayoutsPaneTest, ALongSelectionKeepsItsBehaviours)
{
    constexpr int length = 100000;
    // 99,998 times "halves", then "thirds" in row 99998 and "full" in row 99999. The two at the
    // end occur once, so their rows can be found by id.
    QStringList stored(length - 2, QStringLiteral("halves"));
    stored << QStringLiteral("thirds") << QStringLiteral("full");
    storeSelection(stored);
    auto pane = makePane(true);
    QTableView *table = pane->selectedTable();
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());

    QTest::keyClick(table, Qt::Key_End);
    drainEvents();
    EXPECT_EQ(selectedRows(table), QList<int>({length - 1}));
    EXPECT_TRUE(pane->removeButton()->isEnabled());
    // Moving the current row by keyboard has to scroll there and build the cell, which did not
    // exist while the view was at the top.
    ASSERT_NE(cellAt(table, length - 1), nullptr);
    EXPECT_TRUE(table->viewport()->rect().contains(cellAt(table, length - 1)->geometry()));
    QTest::keyClick(table, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(table), QList<int>({length - 2, length - 1}));

    // A digit in a row far down is stored, and its field shows it after the reload.
    typeDigit(*pane, "full", "4");
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "4"}}));
    EXPECT_EQ(cellAt(table, length - 1)->digitField()->text(), "4");
    EXPECT_EQ(cellAt(table, length - 2)->digitField()->text(), "");

    // The last row dragged above the first.
    const auto data = rowsData({QString::number(length - 1)});
    ASSERT_TRUE(table->model()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(selectedRows(table), QList<int>({0}));
    QStringList moved = stored;
    // The expected order is made from the original list by the same move, with no regard to what
    // the pane shows.
    moved.move(length - 1, 0);
    EXPECT_EQ(storedSelection(), moved);
    table->scrollToTop();
    drainEvents();
    ASSERT_NE(cellAt(table, 0), nullptr);
    EXPECT_EQ(cellAt(table, 0)->name(), "Full");
    EXPECT_EQ(cellAt(table, 0)->digitField()->text(), "4");
    EXPECT_EQ(cellAt(table, 1)->name(), "Halves");
    EXPECT_LE(builtRows(table).size(), threeViewsOfRows(table, Pane::layoutRowHeight));

    // Every row selected and removed; "full" loses its digit.
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    // Rows without a widget have to be selected too; the selection belongs to the model's rows,
    // not to the cells.
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), length);
    pane->removeButton()->click();
    EXPECT_TRUE(pane->selected().isEmpty());
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(storedSelection().isEmpty());
    EXPECT_TRUE(storedShortcuts().isEmpty());
    EXPECT_FALSE(pane->removeButton()->isEnabled());
    drainEvents();
    // Looks at the child widgets of the viewport, so a cell that was only hidden or detached from
    // its row would be found.
    EXPECT_TRUE(table->viewport()->findChildren<LayoutCellView *>().isEmpty());
}

TEST_F(LayoutsPaneTest, ARowBeingEditedKeepsItsFieldWhenScrolledAway)
{
    // 200 rows of 56 pixels make 11,200 in height. At the bottom, row 0 is far outside the rows
    // near the view and would lose its widget if it were not being edited.
    QStringList stored(200, QStringLiteral("halves"));
    stored[0] = QStringLiteral("full");
    storeSelection(stored);
    auto pane = makePane(true);
    QTableView *table = pane->selectedTable();
    ASSERT_NE(cellAt(table, 0), nullptr);
    QLineEdit *field = cellAt(table, 0)->digitField();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, "5");

    table->scrollToBottom();
    drainEvents();
    ASSERT_NE(cellAt(table, 199), nullptr);
    ASSERT_NE(cellAt(table, 0), nullptr);
    // It must be the very same field, not a new one for the row: a replacement would have lost the
    // typed text and the focus. Scrolling alone must not end the edit either, so nothing has been
    // posted yet.
    EXPECT_EQ(cellAt(table, 0)->digitField(), field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(posts.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "5"}}));

    // Once the focus has left it, the row goes with the next scroll.
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    // Row 150 starts 150 * 56 = 8400 pixels down, still far from row 0. A second scroll is needed
    // because the rows to keep are worked out when the view moves.
    table->scrollTo(table->model()->index(150, 0));
    drainEvents();
    EXPECT_EQ(cellAt(table, 0), nullptr);
    EXPECT_LE(builtRows(table).size(), threeViewsOfRows(table, Pane::layoutRowHeight));
    EXPECT_EQ(storedShortcuts(), QJsonObject({{"full", "5"}}));
}

TEST_F(LayoutsPaneTest, RemovingTheLastRowsWhileScrolledThereShowsTheRowsAbove)
{
    QStringList stored(100, QStringLiteral("halves"));
    stored += QStringList(100, QStringLiteral("thirds"));
    storeSelection(stored);
    auto pane = makePane(true);
    QTableView *table = pane->selectedTable();
    table->scrollToBottom();
    drainEvents();
    // One range covers the hundred rows of "thirds", whether or not they have widgets.
    QItemSelection rows(table->model()->index(100, 0), table->model()->index(199, 0));
    table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    pane->removeButton()->click();
    drainEvents();

    // The list has shrunk to half while the view stood at its old end. The view has to move up to
    // the new last row, and cells have to be built there, although the test itself doesn't scroll.
    ASSERT_EQ(table->model()->rowCount(), 100);
    const QModelIndex last = table->model()->index(99, 0);
    LayoutCellView *cell = cellAt(table, 99);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name(), "Halves");
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->geometry(), table->visualRect(last));
    EXPECT_TRUE(table->viewport()->rect().contains(cell->geometry()));
    EXPECT_LE(builtRows(table).size(), threeViewsOfRows(table, Pane::layoutRowHeight));
}

// MARK: Thumbnails

class RectsProvider final : public LayoutFramesProviding
{
public:
    // Returns the same frames whatever id is asked for, so the ids passed to Pane::thumbnail with
    // it don't choose the frames. Frames are x, y, width and height as fractions, unlike the two
    // corners taken by window().
    explicit RectsProvider(QList<QRectF> rects) : m_rects(std::move(rects)) {}
    QList<QRectF> frames(const QString &) const override { return m_rects; }

private:
    QList<QRectF> m_rects;
};

// Colour of a translucent `top` over an opaque `bottom`, channel by channel. For thumbnailFill the
// red is 255 * 0.15 + 56 * 0.85 = 85.85, rounded to 86, and the whole colour comes to about (86,
// 63, 13).
QColor over(const QColor &top, double alpha, const QColor &bottom)
{
    auto mix = [alpha](int t, int b) { return int(std::lround(t * alpha + b * (1 - alpha))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

::testing::AssertionResult pixelNear(const QImage &image, int x, int y, const QColor &expected,
                                     int tolerance = 3)
{
    // The tolerance applies to each colour channel and allows for rounding in the drawing. Alpha
    // gets none: the pixel has to be fully opaque.
    const QColor c = image.pixelColor(x, y);
    if (std::abs(c.red() - expected.red()) <= tolerance &&
        std::abs(c.green() - expected.green()) <= tolerance &&
        std::abs(c.blue() - expected.blue()) <= tolerance && c.alpha() == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << c.name(QColor::HexArgb).toStdString()
           << ", expected " << expected.name().toStdString();
}

// Has to match the colour the pane draws with. It is defined before thumbnailFill, which is
// computed from it: objects in one source file are initialised in the order of their definitions.
const QColor thumbnailBackground = QColor::fromRgbF(0.22f, 0.15f, 0.06f);
const QColor thumbnailFill = over(QColor(255, 204, 0), 0.15, thumbnailBackground);

TEST(LayoutThumbnail, DrawsEachWindowOnADarkRoundedSquare)
{
    // The windows are drawn in a square of 36 with a margin of 6 around it. The second frame, x
    // 0.5 and width 0.5, becomes 6 + 0.5 * 36 = 24 and 18. Samples at 3 fall in the margin, and y
    // = 44 lies below the windows, which end at 42.
    const RectsProvider halves({QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)});
    const QImage image = Pane::thumbnail(halves, "halves").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // rounded corner
    EXPECT_TRUE(pixelNear(image, 3, 24, thumbnailBackground));
    EXPECT_TRUE(pixelNear(image, 24, 3, thumbnailBackground));
    // Windows (6, 6, 18, 36) and (24, 6, 18, 36).
    EXPECT_TRUE(pixelNear(image, 14, 24, thumbnailFill));
    EXPECT_TRUE(pixelNear(image, 33, 24, thumbnailFill));
    EXPECT_TRUE(pixelNear(image, 14, 44, thumbnailBackground));
    // Their outlines meet at x = 24.
    EXPECT_GT(image.pixelColor(24, 24).red(), 150);
    // Outlines are only tested for brightness, as smoothing spreads them over neighbouring pixels.
    // The background has a red of 56 and the fill one of about 86, so more than 120 can be neither
    // of them.
    EXPECT_GT(image.pixelColor(6, 24).red(), 120);
    EXPECT_GT(image.pixelColor(14, 6).red(), 120);
}

TEST(LayoutThumbnail, PutsTheOriginAtTheBottomLeft)
{
    // The frame starts at y = 0.5, counted from the bottom, so it is the upper half. In the image,
    // whose y runs downwards, it takes rows 6 to 24: y = 14 is filled and y = 34 is not.
    const RectsProvider top({QRectF(0, 0.5, 1, 0.5)});
    const QImage image = Pane::thumbnail(top, "top").convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(pixelNear(image, 24, 14, thumbnailFill));
    EXPECT_TRUE(pixelNear(image, 24, 34, thumbnailBackground));
}

TEST(LayoutThumbnail, ALayoutWithoutWindowsShowsAGrid)
{
    const RectsProvider none({});
    const QImage image = Pane::thumbnail(none, "none").convertToFormat(QImage::Format_ARGB32);
    for (const QPoint &p : {QPoint(14, 14), QPoint(33, 14), QPoint(14, 33), QPoint(33, 33)})
        EXPECT_TRUE(pixelNear(image, p.x(), p.y(), thumbnailFill)) << p.x() << "," << p.y();
    // These points lie on the gaps between the four tiles, where smoothing may tint the
    // background. The tolerance of 20 is still below the difference in red between fill and
    // background, about 30, so a filled pixel would fail.
    EXPECT_TRUE(pixelNear(image, 24, 10, thumbnailBackground, 20));
    EXPECT_TRUE(pixelNear(image, 10, 24, thumbnailBackground, 20));
}

TEST(LayoutThumbnail, HonoursTheDevicePixelRatio)
{
    const RectsProvider full({QRectF(0, 0, 1, 1)});
    const QImage image = Pane::thumbnail(full, "full", 2.0);
    // A ratio of 2 doubles the pixels, while the size in device-independent units stays 48.
    EXPECT_EQ(image.size(), QSize(96, 96));
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(48, 48));
}

TEST_F(LayoutsPaneTest, EveryLayoutRowGetsItsThumbnail)
{
    storeSelection({"halves", "nothing"});
    auto pane = makePane();
    LayoutsManager manager;
    manager.loadLayouts();
    QList<LayoutCellView *> cells;
    for (const QTableView *table : {pane->availableTable(), pane->selectedTable()}) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (LayoutCellView *cell = cellAt(table, row))
                cells.append(cell);
        }
    }
    // Six available layouts plus the two selected ones make eight cells. This also makes sure that
    // no row lacks its cell, since cellAt() gives null for such a row and it would be missing from
    // the list.
    ASSERT_EQ(cells.size(), pane->available().size() + 2);
    const auto allShown = [&] {
        return std::all_of(cells.begin(), cells.end(), [&](LayoutCellView *cell) {
            return cell->imageView()->image() == Pane::thumbnail(manager, *cell->layoutID());
        });
    };
    // Thumbnails arrive after the pane is built, so the test runs the event loop until each cell
    // shows the picture of its layout.
    QTRY_VERIFY_WITH_TIMEOUT(allShown(), 5000);
    // The cache is kept by layout id, so the two layouts shown in both tables have a single entry
    // each: six images for eight cells.
    EXPECT_EQ(pane->imageCache().size(), pane->available().size());
    for (const LayoutSummary &layout : pane->available())
        EXPECT_EQ(pane->imageCache().value(layout.id), Pane::thumbnail(manager, layout.id));
}

TEST_F(LayoutsPaneTest, ARowFilledAgainShowsTheCachedThumbnailAtOnce)
{
    storeSelection({"halves", "thirds"});
    auto pane = makePane();
    // With the cache complete, the refill below has no drawing left to wait for. The images are
    // compared straight after the drop, without running the event loop, so they can only have come
    // from the cache.
    QTRY_COMPARE_WITH_TIMEOUT(pane->imageCache().size(), pane->available().size(), 5000);
    const auto data = rowsData({"1"});
    ASSERT_TRUE(pane->selectedTable()->model()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(cellAt(pane->selectedTable(), 0)->imageView()->image(),
              pane->imageCache().value("thirds"));
    EXPECT_EQ(cellAt(pane->selectedTable(), 1)->imageView()->image(),
              pane->imageCache().value("halves"));
}

TEST_F(LayoutsPaneTest, ALateThumbnailForACellThatMovedOnIsDropped)
{
    storeSelection({"halves", "thirds"});
    auto pane = makePane();
    // The pointer is used again after the drop further down. The cell of row 0 is refilled for its
    // new layout and not replaced.
    LayoutCellView *cell = cellAt(pane->selectedTable(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(pane->imageCache().size(), pane->available().size(), 5000);
    const QImage shown = cell->imageView()->image();

    QImage late(48, 48, QImage::Format_ARGB32_Premultiplied);
    late.fill(Qt::red);
    // The cell shows "halves", so an image for "stacked" comes too late for it. It is dropped
    // altogether: neither the picture nor the cache takes it, and a null cell, whose widget is
    // gone, is handled the same way.
    pane->applyThumbnail(late, "stacked", cell);
    EXPECT_EQ(cell->imageView()->image(), shown);
    EXPECT_NE(pane->imageCache().value("stacked"), late);
    pane->applyThumbnail(late, "stacked", nullptr);
    EXPECT_NE(pane->imageCache().value("stacked"), late);

    // The cell of row 0 now shows another layout: a late image of the old one is dropped.
    const auto data = rowsData({"1"});
    ASSERT_TRUE(pane->selectedTable()->model()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    ASSERT_EQ(cell->layoutID(), std::optional<QString>("thirds"));
    pane->applyThumbnail(late, "halves", cell);
    EXPECT_EQ(cell->imageView()->image(), pane->imageCache().value("thirds"));
    EXPECT_NE(pane->imageCache().value("halves"), late);
}

TEST_F(LayoutsPaneTest, AReusedCellKeepsItsPictureUntilTheNewOneArrives)
{
    storeSelection({"halves", "thirds"});
    auto pane = makePane();
    // The test does not wait for the cache here, so the cell is caught before its first picture
    // and its drawing is still under way when the drop changes the layout.
    LayoutCellView *cell = cellAt(pane->selectedTable(), 0);
    // Before any thumbnail arrived, every cell shows an empty picture.
    const QImage blank = cell->imageView()->image();
    EXPECT_EQ(blank.size(), QSize(48, 48));
    EXPECT_EQ(blank.pixelColor(24, 24).alpha(), 0);
    const auto data = rowsData({"1"});
    ASSERT_TRUE(pane->selectedTable()->model()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(cell->layoutID(), std::optional<QString>("thirds"));
    QTRY_COMPARE_WITH_TIMEOUT(pane->imageCache().size(), pane->available().size(), 5000);
    // Both drawings may arrive now, the one for "halves" as well as the one for "thirds". The cell
    // has to end up with the picture of the layout it shows at that point, in whatever order they
    // come.
    QTRY_COMPARE_WITH_TIMEOUT(cell->imageView()->image(), pane->imageCache().value("thirds"), 5000);
}

TEST_F(LayoutsPaneTest, APaneClosedWhileThumbnailsAreDrawnGoesQuietly)
{
    storeSelection({"halves", "thirds", "full", "ten"});
    // The pane is destroyed before the event loop has had a chance to run, with thumbnails still
    // outstanding. Handling the events afterwards lets late results arrive with no pane to receive
    // them. The drawing may finish sooner or later, so it is tried five times.
    for (int i = 0; i < 5; ++i) {
        auto pane = makePane();
        pane.reset();
        drainEvents();
    }
    // There is nothing left to compare: the test passes if the loop ends without a crash.
    SUCCEED();
}

} // namespace
