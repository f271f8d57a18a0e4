/*
 * Shows the layouts on offer and the chosen ones in two tables, and lets the user add, remove,
 * reorder and bind digits to them. m_availableRows and m_selected are the data behind the tables,
 * and the row functions tell the tables apart by pointer. A change to the selection or to a digit
 * goes through the same steps: work out the new list or bindings, write them to UserDefaults, post
 * the shortcut notification, then reloadData() so that the cells are filled again. LayoutTableView
 * asks rowView() for widgets as rows come near the view, so a cell can be refilled for another
 * layout at any reload. Thumbnails are drawn on a thread pool and come back to the main thread by
 * a queued call, which fills a cache keyed by layout id.
 */
#include "preferences/LayoutsPreferencesViewController.h"

#include "engine/LayoutFramesProviding.h"
#include "engine/LayoutsManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "preferences/LayoutCellView.h"
#include "preferences/LayoutDigit.h"
#include "preferences/LayoutRowPasteboard.h"
#include "preferences/LayoutTableView.h"
#include "preferences/LayoutsTableModel.h"
#include "preferences/PreferencesStyle.h"
#include "settings/ShortcutSettings.h"
#include "preferences/ThumbnailImageView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace tilvane {

namespace {

// A row widget carries one of these as its object name, and viewForRow() and sectionHeaderView()
// compare it before reusing the widget. The two cell names must stay different: a cell made for
// the Selected table has a digit field, one made for Available has none.
const QString sectionHeaderIdentifier = QStringLiteral("sectionHeader");
const QString availableCellIdentifier = QStringLiteral("cell");
const QString selectedCellIdentifier = QStringLiteral("selectedCell");

// The system's yellow, for thumbnails and the flash of the Selected list.
const QColor systemYellow = QColor(255, 204, 0);
// The highlight stays at full strength for 150 ms and then fades over 250 ms, so a flash lasts
// about 400 ms unless another one starts on the same view.
constexpr int flashMilliseconds = 150;
constexpr int flashFadeMilliseconds = 250;

// The theme's icon, or a plain plus or minus sign drawn in the button text colour.
QIcon symbolIcon(const QString &themeName, bool plus, const QColor &color)
{
    // fromTheme() gives a null icon when the theme has no such name; the sign is drawn by hand
    // only then.
    QIcon icon = QIcon::fromTheme(themeName);
    if (!icon.isNull())
        return icon;
    // 32 pixels at a ratio of 2 make a canvas of 16 by 16 units. The lines below use those units:
    // they run from 3.5 to 12.5, centred on 8.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
    if (plus)
        painter.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    // The painter has to let go of the pixmap before the icon takes a copy of it.
    painter.end();
    return QIcon(pixmap);
}

QColor blended(const QColor &below, const QColor &above, double alpha)
{
    const auto mix = [alpha](double b, double a) { return b * (1.0 - alpha) + a * alpha; };
    return QColor::fromRgbF(float(mix(below.redF(), above.redF())),
                            float(mix(below.greenF(), above.greenF())),
                            float(mix(below.blueF(), above.blueF())), below.alphaF());
}

// The title is more than a label: m_collapsedSections stores it and the header's button hands it
// back on a click, so two window counts must not share one title.
QString sectionTitle(qsizetype windowCount)
{
    if (windowCount == 1)
        return QStringLiteral("1 Window");
    return QString::number(windowCount) + QStringLiteral(" Windows");
}

// Sorted because the selection model lists rows by how they were selected, not from top to bottom.
// removeSelected() walks its list once and depends on ascending rows, and addSelectedAvailable()
// adds layouts in this order.
QList<int> selectedRowNumbers(const QTableView *table)
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

LayoutsPreferencesViewController::LayoutsPreferencesViewController(QWidget *parent)
    : QWidget(parent),
      m_layoutsManager(std::make_unique<LayoutsManager>(LayoutsManager::selectedLayoutIDsKey)),
      m_selectedDefaultsKey(LayoutsManager::selectedLayoutIDsKey)
{
    // loadView() has to run first, since viewDidLoad() reloads the tables and updates the buttons
    // that it creates.
    loadView();
    viewDidLoad();
}

LayoutsPreferencesViewController::~LayoutsPreferencesViewController()
{
    // clear() drops the jobs that have not started, so waitForDone() blocks only for those already
    // running. Results that were already posted need no handling, as Qt discards queued calls when
    // their context object is destroyed.
    m_thumbnailPool.clear();
    m_thumbnailPool.waitForDone();
    // The child widgets outlive the members below; nothing they send while
    // they go (a digit field losing focus) may reach this pane any more.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The providers capture `this`, and the tables are deleted by the QWidget destructor, after
    // this class's members are gone. With an empty provider, LayoutTableView::updateRowViews()
    // returns before it asks for a row.
    for (LayoutTableView *table : {m_availableTable, m_selectedTable})
        table->setRowViewProvider({});
}

QTableView *LayoutsPreferencesViewController::availableTable() const
{
    return m_availableTable;
}

QTableView *LayoutsPreferencesViewController::selectedTable() const
{
    return m_selectedTable;
}

// MARK: View

void LayoutsPreferencesViewController::loadView()
{
    setWindowTitle(QStringLiteral("Layouts"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_availableTable = makeTable();
    m_availableTable->setObjectName(QStringLiteral("availableTable"));
    m_availableModel = new LayoutsTableModel(this, m_availableTable, m_availableTable);
    m_selectedTable = makeTable();
    m_selectedTable->setObjectName(QStringLiteral("selectedTable"));
    m_selectedModel = new LayoutsTableModel(this, m_selectedTable, m_selectedTable);
    // The row functions compare their table argument with m_availableTable and m_selectedTable, so
    // both members are set before either table gets its model and its provider.
    configureTable(m_availableTable, m_availableModel);
    configureTable(m_selectedTable, m_selectedModel);

    // Only the Selected table's rows move, and only within it.
    m_availableTable->setDragEnabled(false);
    m_availableTable->setAcceptDrops(false);
    m_availableTable->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_selectedTable->setDragEnabled(true);
    m_selectedTable->setAcceptDrops(true);
    m_selectedTable->setDragDropMode(QAbstractItemView::DragDrop);
    // LayoutTableView::startDrag() removes no rows after a move; acceptDrop() does the whole
    // rearrangement of the list.
    m_selectedTable->setDefaultDropAction(Qt::MoveAction);
    // A QTableView overwrites the item under the cursor by default. With that off, a drop inserts
    // between rows, which is how acceptDrop() reads its target row.
    m_selectedTable->setDragDropOverwriteMode(false);
    m_selectedTable->setDropIndicatorShown(true);

    const QColor symbolColor = palette().color(QPalette::ButtonText);
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setIcon(symbolIcon(QStringLiteral("list-add"), true, symbolColor));
    m_addButton->setToolTip(QStringLiteral("Add to Selected"));
    m_addButton->setAccessibleName(QStringLiteral("Add to Selected"));
    m_addButton->setFixedWidth(44);
    connect(m_addButton, &QPushButton::clicked, this, &LayoutsPreferencesViewController::onAdd);
    m_removeButton = new QPushButton(this);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setIcon(symbolIcon(QStringLiteral("list-remove"), false, symbolColor));
    m_removeButton->setToolTip(QStringLiteral("Remove from Selected"));
    m_removeButton->setAccessibleName(QStringLiteral("Remove from Selected"));
    m_removeButton->setFixedWidth(44);
    connect(m_removeButton, &QPushButton::clicked, this,
            &LayoutsPreferencesViewController::onRemove);
    auto *buttonStack = new QVBoxLayout;
    buttonStack->setSpacing(8);
    buttonStack->addStretch();
    buttonStack->addWidget(m_addButton, 0, Qt::AlignHCenter);
    buttonStack->addWidget(m_removeButton, 0, Qt::AlignHCenter);
    buttonStack->addStretch();

    const QFont columnTitleFont = PreferencesStyle::scaledFont(font(), 1.0, QFont::DemiBold);
    auto *availableLabel = new QLabel(QStringLiteral("Available"), this);
    auto *selectedLabel = new QLabel(QStringLiteral("Selected"), this);
    for (QLabel *label : {availableLabel, selectedLabel}) {
        label->setFont(columnTitleFont);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    auto *tip = new QLabel(QStringLiteral("Tip: type a digit (1\u20139) next to a layout to jump "
                                          "straight to it while the overlay is open."),
                           this);
    tip->setObjectName(QStringLiteral("tip"));
    tip->setWordWrap(true);
    tip->setFont(PreferencesStyle::scaledFont(font(), PreferencesStyle::subheadlineScale, QFont::Normal));
    PreferencesStyle::useSecondaryStyle(tip);
    // The wrapped text gets taller as the column gets narrower. The new policy replaces the
    // label's own, so height-for-width is set again for the layout to ask for the right height,
    // while Fixed leaves the spare height to the table.
    QSizePolicy tipPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tipPolicy.setHeightForWidth(true);
    tip->setSizePolicy(tipPolicy);

    for (QTableView *table : {static_cast<QTableView *>(m_availableTable),
                              static_cast<QTableView *>(m_selectedTable)}) {
        table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        table->setMinimumHeight(200);
    }

    auto *availableColumn = new QVBoxLayout;
    availableColumn->setSpacing(6);
    availableColumn->addWidget(availableLabel);
    availableColumn->addWidget(m_availableTable, 1);
    auto *selectedColumn = new QVBoxLayout;
    selectedColumn->setSpacing(6);
    selectedColumn->addWidget(selectedLabel);
    selectedColumn->addWidget(m_selectedTable, 1);
    selectedColumn->addWidget(tip);

    // Three columns of equal width: Available, the buttons, Selected.
    auto *mainRow = new QHBoxLayout;
    mainRow->setContentsMargins(20, 20, 20, 20);
    mainRow->setSpacing(12);
    mainRow->addLayout(availableColumn, 1);
    mainRow->addLayout(buttonStack, 1);
    mainRow->addLayout(selectedColumn, 1);

    QFrame *separator = PreferencesStyle::divider(this);
    separator->setObjectName(QStringLiteral("separator"));

    auto *bottomBar = new QWidget(this);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    auto *bar = new QHBoxLayout(bottomBar);
    bar->setContentsMargins(16, 12, 16, 12);
    bar->addStretch();
    m_closeButton = new QPushButton(QStringLiteral("Close"), bottomBar);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // A button's shortcut works only while the button is visible, so Escape is bound here only
    // while this pane is on screen.
    m_closeButton->setShortcut(QKeySequence(Qt::Key_Escape));
    // In a dialog, Enter can press an auto-default button. With this off, Enter typed in a digit
    // field does not make this button close the window.
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this,
            &LayoutsPreferencesViewController::closeWindow);
    bar->addWidget(m_closeButton);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(mainRow, 1);
    root->addWidget(separator);
    root->addWidget(bottomBar);
}

LayoutTableView *LayoutsPreferencesViewController::makeTable()
{
    return new LayoutTableView(this);
}

void LayoutsPreferencesViewController::configureTable(LayoutTableView *table,
                                                      LayoutsTableModel *model)
{
    table->setModel(model);
    // The table calls this whenever a row comes near the view, not only during reloadData(), so
    // rowView() must be able to fill a row at any time from the members alone.
    table->setRowViewProvider(
        [this, table](int row, QWidget *reusable) { return rowView(table, row, reusable); });
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(false);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The digits are typed into line edits that belong to the cells, so the table's own item
    // editors stay out of use.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control, not to the next row.
    table->setTabKeyNavigation(false);
    table->setShowGrid(false);
    table->setWordWrap(false);
    // Only a starting value: LayoutTableView::updateGeometries() sets the column to the width of
    // the viewport.
    table->setColumnWidth(0, 300);
    // The style's minimum section size could otherwise raise a row above the height that
    // heightOfRow() asks for.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(layoutRowHeight);
    // Fixed stops the user and the contents from resizing rows; setRowHeight() in reloadData()
    // still works.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this, table](const QModelIndex &) { onTableDoubleClick(table); });
    // Connected after setModel(), because that call gives the table a new selection model. The
    // buttons do not exist yet at this point of loadView(), so no row may be selected before they
    // are made: updateButtons() uses both.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LayoutsPreferencesViewController::updateButtons);
}

// MARK: Loading

void LayoutsPreferencesViewController::viewDidLoad()
{
    // The summaries and the frames below both come from the manager, so its layouts are loaded
    // before anything is asked of it.
    m_layoutsManager->loadLayouts();
    m_available = m_layoutsManager->layoutSummaries();
    rebuildAvailableRows();
    loadSelected();
    // Keeps the rule that a selected layout is also an available one. Nothing is written back
    // here, so the stored ids of layouts that were not found stay in the defaults until the next
    // persistSelection().
    const QSet<LayoutSummary> available(m_available.cbegin(), m_available.cend());
    m_selected.removeIf(
        [&available](const LayoutSummary &layout) { return !available.contains(layout); });
    reloadData(m_availableTable);
    reloadData(m_selectedTable);
    updateButtons();
}

void LayoutsPreferencesViewController::rebuildAvailableRows()
{
    // A std::map keeps the sections in ascending order of window count, and the layouts within a
    // section keep their order in m_available.
    std::map<qsizetype, QList<LayoutSummary>> groups;
    for (const LayoutSummary &layout : std::as_const(m_available)) {
        // A layout without frames counts as having one window. With A of 2 frames, B of none and C
        // of 2, the rows are "1 Window", B, "2 Windows", A, C.
        const qsizetype count = std::max<qsizetype>(m_layoutsManager->frames(layout.id).size(), 1);
        groups[count].append(layout);
    }
    QList<AvailableRow> rows;
    for (const auto &[count, layouts] : groups) {
        const QString title = sectionTitle(count);
        rows.append(AvailableRow{true, title, {}});
        // A collapsed section keeps its header row, which is needed to open it again, and leaves
        // out only its layouts.
        if (m_collapsedSections.contains(title))
            continue;
        for (const LayoutSummary &layout : layouts)
            rows.append(AvailableRow{false, {}, layout});
    }
    m_availableRows = rows;
}

void LayoutsPreferencesViewController::loadSelected()
{
    // A missing value counts as an empty list. The stored order becomes the order of the table,
    // and ids that match no available layout are passed over.
    const QStringList ids =
        UserDefaults::standard().stringArray(m_selectedDefaultsKey).value_or(QStringList());
    QHash<QString, LayoutSummary> byID;
    for (const LayoutSummary &layout : std::as_const(m_available)) {
        // The first layout with an id wins; insert() alone would replace it with a later one.
        if (!byID.contains(layout.id))
            byID.insert(layout.id, layout);
    }
    m_selected.clear();
    for (const QString &id : ids) {
        const auto found = byID.constFind(id);
        if (found != byID.constEnd())
            m_selected.append(*found);
    }
}

// MARK: Table answers

int LayoutsPreferencesViewController::numberOfRows(const QTableView *table) const
{
    if (table == m_availableTable)
        return int(m_availableRows.size());
    if (table == m_selectedTable)
        return int(m_selected.size());
    return 0;
}

int LayoutsPreferencesViewController::heightOfRow(const QTableView *table, int row) const
{
    return isGroupRow(table, row) ? sectionHeaderRowHeight : layoutRowHeight;
}

// Answers false for a section header, a row out of range and a table that is neither of the two,
// so a caller need not check the row first.
bool LayoutsPreferencesViewController::shouldSelectRow(const QTableView *table, int row) const
{
    if (table == m_availableTable)
        return row >= 0 && row < m_availableRows.size() && !m_availableRows.at(row).isSectionHeader;
    return table == m_selectedTable && row >= 0 && row < m_selected.size();
}

bool LayoutsPreferencesViewController::isGroupRow(const QTableView *table, int row) const
{
    return table == m_availableTable && row >= 0 && row < m_availableRows.size() &&
           m_availableRows.at(row).isSectionHeader;
}

QString LayoutsPreferencesViewController::titleOfRow(const QTableView *table, int row) const
{
    if (table == m_availableTable && row >= 0 && row < m_availableRows.size()) {
        const AvailableRow &entry = m_availableRows.at(row);
        return entry.isSectionHeader ? entry.sectionTitle : entry.layout.name;
    }
    if (table == m_selectedTable && row >= 0 && row < m_selected.size())
        return m_selected.at(row).name;
    return {};
}

// nullopt means that the row stands for no layout: a section header, a row out of range or an
// unknown table.
std::optional<QString> LayoutsPreferencesViewController::layoutIDOfRow(const QTableView *table,
                                                                       int row) const
{
    if (table == m_availableTable && row >= 0 && row < m_availableRows.size()) {
        const AvailableRow &entry = m_availableRows.at(row);
        if (entry.isSectionHeader)
            return std::nullopt;
        return entry.layout.id;
    }
    if (table == m_selectedTable && row >= 0 && row < m_selected.size())
        return m_selected.at(row).id;
    return std::nullopt;
}

// A null result stops the drag, as LayoutTableView::startDrag() gives up without data. The data
// names rows by index, so it only makes sense against m_selected as it is when the drop arrives.
// The caller receives newly made data.
QMimeData *LayoutsPreferencesViewController::pasteboardWriter(const QTableView *table,
                                                              const QList<int> &rows) const
{
    if (table != m_selectedTable || rows.isEmpty())
        return nullptr;
    return LayoutRowPasteboard::write(rows);
}

bool LayoutsPreferencesViewController::validateDrop(const QTableView *table,
                                                    const QMimeData *data) const
{
    // Looks only at the format, not at the contents; acceptDrop() reads the items and can still
    // refuse the drop.
    return table == m_selectedTable && data && data->hasFormat(LayoutRowPasteboard::mimeType);
}

// Moves the named rows so that they stand together in front of the row that was at `row` before
// the move. Returns false and changes nothing when no valid row is named.
bool LayoutsPreferencesViewController::acceptDrop(const QTableView *table, const QMimeData *data,
                                                  int row)
{
    if (table != m_selectedTable)
        return false;
    const QStringList items = LayoutRowPasteboard::items(data);
    if (items.isEmpty())
        return false;
    QList<qint64> indexes;
    for (const QString &item : items) {
        const std::optional<qint64> index = LayoutRowPasteboard::rowIndex(item);
        // Only another drag source could name a row that is not there, or one
        // row twice; such items are skipped.
        if (index && *index >= 0 && *index < m_selected.size())
            indexes.append(*index);
    }
    // The pass below compares one index at a time with an ascending i. An index out of order, or
    // one listed twice, would leave `next` stuck and the indexes after it would be missed.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.isEmpty())
        return false;

    // The moved rows in ascending order and the others in theirs, in one
    // pass; every moved row above the target row lowers it by one.
    QList<LayoutSummary> moved;
    QList<LayoutSummary> others;
    moved.reserve(indexes.size());
    others.reserve(m_selected.size() - indexes.size());
    // Traced with A B C D E, rows 1 and 3 dropped at row 4: both lie above row 4, so target falls
    // from 4 to 2. The others are A C E, and B D goes in after the first two, giving A C B D E.
    qint64 target = row;
    auto next = indexes.cbegin();
    for (qsizetype i = 0; i < m_selected.size(); ++i) {
        if (next != indexes.cend() && *next == i) {
            moved.append(m_selected.at(i));
            if (i < row)
                --target;
            ++next;
        } else {
            others.append(m_selected.at(i));
        }
    }
    // Makes any `row` usable: a negative one puts the block at the top, one past the end puts it
    // at the bottom.
    target = std::clamp<qint64>(target, 0, others.size());
    m_selected = others.first(target);
    m_selected.append(moved);
    m_selected.append(others.sliced(target));

    persistSelection();
    reloadData(m_selectedTable);
    // Done after the reload, so that the indexes come from the rows as they now stand. The moved
    // rows form one block that starts at target, rows 2 and 3 in the example above.
    selectRows(m_selectedTable, int(target), int(moved.size()));
    return true;
}

// MARK: Filling rows

void LayoutsPreferencesViewController::reloadData(LayoutTableView *table)
{
    LayoutsTableModel *model = table == m_selectedTable ? m_selectedModel : m_availableModel;
    // Removing or refilling a widget can make a digit field lose its focus and report the end of
    // an edit; controlTextDidEndEditing() reads this flag and puts the work off. Restoring the
    // former value, not false, keeps the flag set for an outer reload when calls are nested.
    const bool wasReloading = std::exchange(m_reloading, true);
    const auto restore = qScopeGuard([this, wasReloading] { m_reloading = wasReloading; });
    // The model comes first: the heights below can be set only on rows that the table already
    // knows.
    model->reload();
    const int rows = numberOfRows(table);
    for (int row = 0; row < rows; ++row) {
        const int height = heightOfRow(table, row);
        // Setting a height makes the header lay out again, so rows that already have the right one
        // are left alone.
        if (table->rowHeight(row) != height)
            table->setRowHeight(row, height);
    }
    // The rows filled now share one reading of the digits.
    const std::optional<QJsonObject> wasRead =
        std::exchange(m_reloadBindings, storedLayoutShortcuts());
    // The shared reading must not outlive the reload. Rows that are built later by scrolling find
    // no reading here and fetch the stored digits themselves, so they do not show old ones.
    const auto forget = qScopeGuard([this, wasRead] { m_reloadBindings = wasRead; });
    // Fills only the rows near the view; the table asks for the others when they are scrolled
    // close.
    table->reloadRowViews();
}

QWidget *LayoutsPreferencesViewController::rowView(LayoutTableView *table, int row,
                                                   QWidget *reusable)
{
    // The bounds check for all that follows: viewForRow() and the at() calls below index without
    // checking. On null, the table leaves the row without a widget.
    if (row < 0 || row >= numberOfRows(table))
        return nullptr;
    QWidget *view = viewForRow(table, row, reusable);
    // A section header is not a LayoutCellView, so the cast fails for it and the empty layout of
    // its row is not used.
    if (auto *cell = qobject_cast<LayoutCellView *>(view)) {
        const bool isSelectedTable = table == m_selectedTable;
        const LayoutSummary &layout =
            isSelectedTable ? m_selected.at(row) : m_availableRows.at(row).layout;
        QJsonObject bindings;
        // Cells of the Available table have no digit field, so only the Selected table pays for
        // reading the bindings.
        if (isSelectedTable)
            bindings = m_reloadBindings ? *m_reloadBindings : storedLayoutShortcuts();
        fillLayoutCell(cell, layout, isSelectedTable, bindings);
    }
    return view;
}

QWidget *LayoutsPreferencesViewController::viewForRow(LayoutTableView *table, int row,
                                                      QWidget *reusable)
{
    if (table == m_availableTable && m_availableRows.at(row).isSectionHeader)
        return sectionHeaderView(m_availableRows.at(row).sectionTitle, reusable);
    const bool isSelectedTable = table == m_selectedTable;
    const QString identifier = isSelectedTable ? selectedCellIdentifier : availableCellIdentifier;
    auto *cell = qobject_cast<LayoutCellView *>(reusable);
    // The caller refills the cell in either case, so a reused one needs no clearing here.
    if (cell && cell->objectName() == identifier)
        return cell;
    // The new cell has no parent. LayoutTableView hands it to setIndexWidget(), which takes it
    // over, and deletes the replaced widget later.
    return makeLayoutCell(identifier, isSelectedTable);
}

QWidget *LayoutsPreferencesViewController::sectionHeaderView(const QString &title,
                                                             QWidget *reusable)
{
    QWidget *view = reusable && reusable->objectName() == sectionHeaderIdentifier &&
                            !qobject_cast<LayoutCellView *>(reusable)
                        ? reusable
                        : nullptr;
    if (!view) {
        view = new QWidget;
        view->setObjectName(sectionHeaderIdentifier);
        auto *grid = new QGridLayout(view);
        grid->setContentsMargins(0, 0, 0, 0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(4, 0, 0, 0);
        row->setSpacing(4);

        auto *disclosure = new QToolButton(view);
        disclosure->setObjectName(QStringLiteral("disclosure"));
        disclosure->setCheckable(true);
        disclosure->setAutoRaise(true);
        disclosure->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; }"));
        disclosure->setFocusPolicy(Qt::NoFocus);
        // The arrow only displays the state and takes no clicks; its checked state is set below
        // from m_collapsedSections, so the two cannot drift apart.
        disclosure->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(disclosure, 0, Qt::AlignVCenter);

        auto *label = new QLabel(view);
        label->setObjectName(QStringLiteral("title"));
        label->setFont(PreferencesStyle::scaledFont(font(), PreferencesStyle::subheadlineScale, QFont::DemiBold));
        PreferencesStyle::useSecondaryStyle(label);
        row->addWidget(label, 0, Qt::AlignVCenter);
        row->addStretch();
        grid->addLayout(row, 0, 0);

        // Covers the whole header, so that a click anywhere toggles the section.
        auto *toggle = new QPushButton(view);
        toggle->setObjectName(QStringLiteral("toggle"));
        toggle->setFlat(true);
        // Without a focus policy, a click on the header leaves the keyboard focus where it was.
        toggle->setFocusPolicy(Qt::NoFocus);
        toggle->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; color: "
                           "transparent; }"));
        // Keeps the size of the invisible text out of the layout, so the button just fills the
        // cell it shares with the arrow and the title.
        toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Connected once, when the header is made. The title is not captured, because a reused
        // header may stand for another section by the time it is clicked.
        connect(toggle, &QPushButton::clicked, this,
                [this, toggle] { onSectionHeaderClick(toggle); });
        // The same grid cell as the visible row, so the two overlap; raise() puts the button on
        // top, where it gets the clicks.
        grid->addWidget(toggle, 0, 0);
        toggle->raise();
    }
    // Set on every call, since a reused header may have shown another section or the other state
    // until now.
    const bool expanded = !m_collapsedSections.contains(title);
    auto *disclosure = view->findChild<QToolButton *>(QStringLiteral("disclosure"));
    disclosure->setChecked(expanded);
    disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    view->findChild<QLabel *>(QStringLiteral("title"))->setText(title);
    // The text is transparent but needed: onSectionHeaderClick() reads it to learn which section
    // to toggle.
    view->findChild<QPushButton *>(QStringLiteral("toggle"))->setText(title);
    return view;
}

LayoutCellView *LayoutsPreferencesViewController::makeLayoutCell(const QString &identifier,
                                                                 bool showsDigitField)
{
    auto *cell = new LayoutCellView(identifier, showsDigitField);
    if (QLineEdit *field = cell->digitField()) {
        // Only the field is captured. Which layout it belongs to is read from its object name when
        // the signal comes, since a cell can be given to another layout in the meantime.
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { controlTextDidEndEditing(field); });
    }
    return cell;
}

void LayoutsPreferencesViewController::fillLayoutCell(LayoutCellView *cell,
                                                      const LayoutSummary &layout,
                                                      bool isSelectedTable,
                                                      const QJsonObject &bindings)
{
    // Set before a thumbnail is requested, because applyThumbnail() compares this id with the one
    // it was asked to draw.
    cell->setLayoutID(layout.id);
    cell->setName(layout.name);
    if (isSelectedTable) {
        if (QLineEdit *field = cell->digitField()) {
            // The object name ties the field to its layout; controlTextDidEndEditing() and
            // applyDigit() rely on it. The two lines must stay together, or a digit would be
            // stored for the layout the cell showed before.
            field->setObjectName(layout.id);
            // A layout without a binding yields an empty string, which clears what a reused field
            // still held. setText() does not send editingFinished, so filling a cell stores
            // nothing.
            field->setText(bindings.value(layout.id).toString());
        }
    }
    const auto cached = m_imageCache.constFind(layout.id);
    if (cached != m_imageCache.constEnd()) {
        cell->imageView()->setImage(*cached);
        return;
    }
    // A reused cell keeps the previous layout's picture until the new one arrives.
    if (cell->imageView()->image().isNull()) {
        // A cell without any picture gets a fully transparent one to show until the job delivers.
        QImage empty(thumbnailSize, thumbnailSize, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        cell->imageView()->setImage(empty);
    }
    renderThumbnail(layout.id, cell);
}

// MARK: Actions

void LayoutsPreferencesViewController::closeWindow()
{
    // window() is the pane itself when nothing contains it; it is then closed only if it is on
    // screen.
    QWidget *owner = window();
    if (owner != this || isVisible())
        owner->close();
}

void LayoutsPreferencesViewController::onAdd()
{
    addSelectedAvailable();
}

void LayoutsPreferencesViewController::onRemove()
{
    removeSelected();
}

// Acts on the whole selection of the table, not only on the row that was clicked.
void LayoutsPreferencesViewController::onTableDoubleClick(const QTableView *table)
{
    if (table == m_availableTable)
        addSelectedAvailable();
    else
        removeSelected();
}

void LayoutsPreferencesViewController::onSectionHeaderClick(const QAbstractButton *sender)
{
    // Copied before the reload, which may write another title on this button or drop the row it
    // belongs to.
    const QString title = sender->text();
    // remove() returns false when the title was not in the set, so these two lines toggle it.
    if (!m_collapsedSections.remove(title))
        m_collapsedSections.insert(title);

    // Keep the selection on the same layouts, as far as they stay visible.
    QList<LayoutSummary> wasSelected;
    // Collected before rebuildAvailableRows(), because the row numbers refer to the old
    // m_availableRows.
    for (int row : selectedRowNumbers(m_availableTable)) {
        if (row < m_availableRows.size() && !m_availableRows.at(row).isSectionHeader)
            wasSelected.append(m_availableRows.at(row).layout);
    }
    rebuildAvailableRows();
    reloadData(m_availableTable);
    QItemSelection selection;
    for (int row = 0; row < m_availableRows.size(); ++row) {
        const AvailableRow &entry = m_availableRows.at(row);
        if (!entry.isSectionHeader && wasSelected.contains(entry.layout)) {
            const QModelIndex index = m_availableModel->index(row, 0);
            selection.select(index, index);
        }
    }
    // Applied as one selection, which also clears the old one: if no selected layout is visible
    // any more, an empty selection remains.
    m_availableTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    // Called outright, since a selection model that is reset along with its model sends no
    // selectionChanged.
    updateButtons();
}

void LayoutsPreferencesViewController::updateButtons()
{
    m_addButton->setEnabled(!m_availableTable->selectionModel()->selectedRows().isEmpty());
    m_removeButton->setEnabled(!m_selectedTable->selectionModel()->selectedRows().isEmpty());
}

void LayoutsPreferencesViewController::addSelectedAvailable()
{
    const QList<int> rows = selectedRowNumbers(m_availableTable);
    if (rows.isEmpty())
        return;
    QList<LayoutSummary> adding;
    for (int row : rows) {
        if (row < 0 || row >= m_availableRows.size() || m_availableRows.at(row).isSectionHeader)
            continue;
        const LayoutSummary &layout = m_availableRows.at(row).layout;
        // A layout is not added twice; the list flashes instead. With A and B selected and B and C
        // chosen, the list flashes for B and becomes A, B, C.
        if (m_selected.contains(layout))
            flash(m_selectedTable->viewport());
        else
            adding.append(layout);
    }
    m_selected.append(adding);
    persistSelection();
    reloadData(m_selectedTable);
    updateButtons();
}

void LayoutsPreferencesViewController::removeSelected()
{
    QList<int> rows = selectedRowNumbers(m_selectedTable);
    if (rows.isEmpty())
        return;
    // One pass over the list, however many rows go.
    QSet<QString> removedIDs;
    QList<LayoutSummary> kept;
    kept.reserve(m_selected.size());
    auto removed = rows.cbegin();
    // `removed` moves along with i, which needs the ascending order of selectedRowNumbers(). With
    // A B C D and rows 1 and 3, A and C are kept and the ids of B and D are collected.
    for (qsizetype i = 0; i < m_selected.size(); ++i) {
        while (removed != rows.cend() && *removed < i)
            ++removed;
        if (removed != rows.cend() && *removed == i)
            removedIDs.insert(m_selected.at(i).id);
        else
            kept.append(m_selected.at(i));
    }
    m_selected = std::move(kept);
    // A layout that leaves the list gives up its digit as well, which frees it for another layout.
    QJsonObject bindings = storedLayoutShortcuts();
    for (const QString &id : std::as_const(removedIDs))
        bindings.remove(id);
    // Skips the write and its notification when none of the removed layouts had a digit.
    if (bindings != storedLayoutShortcuts())
        saveLayoutShortcuts(bindings);
    persistSelection();
    // The removed rows were the selection; the rows now in their places are not.
    m_selectedTable->clearSelection();
    reloadData(m_selectedTable);
    updateButtons();
}

void LayoutsPreferencesViewController::flash(QWidget *view)
{
    if (!view)
        return;
    auto state = m_flashes.find(view);
    if (state == m_flashes.end()) {
        // The look to come back to is the one from before any flash began.
        FlashState original;
        // A view without a palette of its own gets a default QPalette back at the end, which makes
        // it inherit again. Restoring a copy of the inherited colours would pin them and cut the
        // view off from later palette changes.
        original.restorePalette =
            view->testAttribute(Qt::WA_SetPalette) ? view->palette() : QPalette();
        original.background = view->palette().color(view->backgroundRole());
        state = m_flashes.insert(view, original);
    }
    // Each flash takes a new number, and the timer and the fade stop acting once the view's entry
    // holds another one. A second flash thus takes over from the first instead of fighting it over
    // the palette.
    const quint64 generation = ++m_flashCount;
    state->generation = generation;
    const QColor background = state->background;
    // Mixed from the remembered background, not from the current one, so repeated flashes do not
    // grow more yellow.
    const QColor highlight = blended(background, systemYellow, 0.15);
    QPalette palette = view->palette();
    palette.setColor(view->backgroundRole(), highlight);
    view->setPalette(palette);

    // The view may be deleted before the timer fires or during the fade; the guarded pointer is
    // then null.
    const QPointer<QWidget> target(view);
    QTimer::singleShot(flashMilliseconds, this, [this, target, generation, highlight, background] {
        if (!target || m_flashes.value(target).generation != generation)
            return;
        // A child of the view, so the animation goes when the view does.
        auto *fade = new QVariantAnimation(target);
        fade->setDuration(flashFadeMilliseconds);
        fade->setStartValue(highlight);
        fade->setEndValue(background);
        connect(fade, &QVariantAnimation::valueChanged, this,
                [this, target, generation, fade](const QVariant &value) {
                    if (!target || m_flashes.value(target).generation != generation) {
                        // Stopping early does not send finished, so the newer flash keeps its
                        // entry and its colours.
                        fade->stop();
                        return;
                    }
                    QPalette faded = target->palette();
                    faded.setColor(target->backgroundRole(), value.value<QColor>());
                    target->setPalette(faded);
                });
        connect(fade, &QVariantAnimation::finished, this, [this, target, generation] {
            if (!target || m_flashes.value(target).generation != generation)
                return;
            // The fade ends on the old background colour but still as an explicit palette; this
            // puts the real original back. Removing the entry afterwards lets the next flash
            // record the look afresh.
            target->setPalette(m_flashes.value(target).restorePalette);
            m_flashes.remove(target);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// MARK: Storing

void LayoutsPreferencesViewController::persistSelection()
{
    // Stores the ids alone, in the order of the list; loadSelected() turns them back into layouts.
    QStringList ids;
    ids.reserve(m_selected.size());
    for (const LayoutSummary &layout : std::as_const(m_selected))
        ids.append(layout.id);
    UserDefaults::standard().setStringArray(m_selectedDefaultsKey, ids);
    // Posted after the write, so an observer that reads the defaults in response finds the new
    // list.
    NotificationCenter::defaultCenter().post(ShortcutSettings::shortcutDidChangeNotification);
}

void LayoutsPreferencesViewController::saveLayoutShortcuts(const QJsonObject &bindings)
{
    // Replaces the whole dictionary, so callers start from storedLayoutShortcuts() and pass back
    // the full set of bindings, not just the changed one.
    UserDefaults::standard().set(LayoutsManager::layoutShortcutsKey, bindings);
    NotificationCenter::defaultCenter().post(ShortcutSettings::shortcutDidChangeNotification);
}

QJsonObject LayoutsPreferencesViewController::storedLayoutShortcuts()
{
    const std::optional<QJsonObject> stored =
        UserDefaults::standard().dictionary(LayoutsManager::layoutShortcutsKey);
    if (!stored)
        return {};
    // One value that is not a string makes the whole dictionary count as empty: {"a": "1", "b": 2}
    // gives no bindings at all. Callers can therefore use toString() on any value.
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
        if (!it.value().isString())
            return {};
    }
    return *stored;
}

// MARK: Digits

void LayoutsPreferencesViewController::controlTextDidEndEditing(QLineEdit *field)
{
    // An empty object name means that the field has not been filled for a layout yet.
    if (!field || field->objectName().isEmpty())
        return;
    // The id and the text are taken as copies now, because the field may be refilled for another
    // layout before the delayed call below runs.
    const QString layoutID = field->objectName();
    const QString text = LayoutDigit::trimmed(field->text());
    if (m_reloading) {
        // The field is going away with its row (rows are being reloaded);
        // apply what it held once the reload is over.
        QTimer::singleShot(0, this, [this, layoutID, text, target = QPointer<QLineEdit>(field)] {
            applyDigit(layoutID, text, target);
        });
        return;
    }
    applyDigit(layoutID, text, field);
}

void LayoutsPreferencesViewController::applyDigit(const QString &layoutID, const QString &text,
                                                  QLineEdit *field)
{
    // Keeps a digit bound to at most one layout. With A on "1" and B on "2", typing "1" for B
    // removes A's binding and leaves only B on "1". An empty text removes the layout's own
    // binding.
    QJsonObject bindings = storedLayoutShortcuts();
    if (!text.isEmpty() && !LayoutDigit::isAcceptable(text)) {
        // A refused text such as "0" or "12" is replaced by the stored digit. The field may be
        // null by now or belong to another layout, and is then left alone.
        if (field && field->objectName() == layoutID)
            field->setText(bindings.value(layoutID).toString());
        return;
    }
    if (text.isEmpty()) {
        bindings.remove(layoutID);
    } else {
        // Loops over a copy of the keys, since bindings are removed along the way.
        const QStringList ids = bindings.keys();
        for (const QString &id : ids) {
            if (id != layoutID && bindings.value(id).toString() == text)
                bindings.remove(id);
        }
        bindings.insert(layoutID, text);
    }
    saveLayoutShortcuts(bindings);
    if (field && field->objectName() == layoutID)
        field->setText(bindings.value(layoutID).toString());
    // Another row may have lost its digit to this one; the reload makes its field show that.
    reloadData(m_selectedTable);
}

// MARK: Thumbnails

void LayoutsPreferencesViewController::renderThumbnail(const QString &layoutID,
                                                       LayoutCellView *cell)
{
    // The job asks the manager for frames on a pool thread, while rebuildAvailableRows() asks on
    // the main thread, so both can be in frames() at the same time.
    const LayoutFramesProviding *frames = m_layoutsManager.get();
    // Read here because a widget may be used only on the main thread. The job just carries
    // `target` along and does not look through it.
    const qreal ratio = devicePixelRatioF();
    const QPointer<LayoutCellView> target(cell);
    // The pool is emptied and waited for before this pane goes, so the job
    // may use the pane and its manager while it runs. Only the posted
    // functor, run on the main thread, touches the cell.
    m_thumbnailPool.start([this, frames, layoutID, ratio, target] {
        // Drawn into a QImage, which may be painted outside the main thread, unlike a QPixmap.
        const QImage image = thumbnail(*frames, layoutID, ratio);
        QMetaObject::invokeMethod(
            this, [this, image, layoutID, target] { applyThumbnail(image, layoutID, target); },
            Qt::QueuedConnection);
    });
}

void LayoutsPreferencesViewController::applyThumbnail(const QImage &image, const QString &layoutID,
                                                      const QPointer<LayoutCellView> &cell)
{
    // The cell may be gone, or show another layout after scrolling. The picture is then dropped
    // without being cached, and the layout is drawn again the next time a cell is filled for it.
    if (!cell || cell->layoutID() != layoutID)
        return;
    m_imageCache.insert(layoutID, image);
    cell->imageView()->setImage(image);
}

QImage LayoutsPreferencesViewController::thumbnail(const LayoutFramesProviding &frames,
                                                   const QString &layoutID, qreal devicePixelRatio)
{
    // A ratio below 1 or one that is not finite would give a tiny or meaningless image size; 1 is
    // used instead.
    const qreal ratio =
        std::isfinite(devicePixelRatio) && devicePixelRatio >= 1.0 ? devicePixelRatio : 1.0;
    const qreal side = thumbnailSize;
    // Rounded up so that the drawing is not cut at the edge: a side of 48 at a ratio of 1.3 is
    // 62.4, hence 63 pixels.
    const int pixels = int(std::ceil(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn with the origin at the bottom-left and y up, like the frames.
    painter.translate(0, side);
    painter.scale(1, -1);

    QPainterPath background;
    background.addRoundedRect(QRectF(0, 0, side, side), 8, 8);
    painter.fillPath(background, QColor::fromRgbF(0.22f, 0.15f, 0.06f, 1.0f));

    QList<QRectF> rects = frames.frames(layoutID);
    if (rects.isEmpty()) {
        rects = {QRectF(0.08, 0.08, 0.38, 0.38), QRectF(0.54, 0.08, 0.38, 0.38),
                 QRectF(0.08, 0.54, 0.38, 0.38), QRectF(0.54, 0.54, 0.38, 0.38)};
    }
    const QRectF area(6, 6, side - 12, side - 12);
    QColor fill = systemYellow;
    fill.setAlphaF(0.15f);
    QColor stroke = systemYellow;
    stroke.setAlphaF(0.9f);
    const QPen pen(stroke, 1.0);
    for (const QRectF &r : std::as_const(rects)) {
        // Frames are fractions of the area inside a margin of 6 units. With a side of 48 the area
        // is 36 wide, so a frame with x 0.5 and width 0.5 starts at 6 + 18 = 24 and is 18 wide,
        // ending at 42.
        const QRectF cell(area.x() + area.width() * r.x(), area.y() + area.height() * r.y(),
                          area.width() * r.width(), area.height() * r.height());
        // A frame with an infinite or undefined coordinate is left out; the other frames are still
        // drawn.
        if (!std::isfinite(cell.x()) || !std::isfinite(cell.y()) || !std::isfinite(cell.width()) ||
            !std::isfinite(cell.height()))
            continue;
        QPainterPath path;
        path.addRoundedRect(cell, 3, 3);
        painter.fillPath(path, fill);
        painter.strokePath(path, pen);
    }
    painter.end();
    return image;
}

// MARK: Helpers

void LayoutsPreferencesViewController::selectRows(QTableView *table, int first, int count)
{
    // With a count of 0, the bottom row below would come before the top one.
    if (count <= 0)
        return;
    const QModelIndex top = table->model()->index(first, 0);
    const QModelIndex bottom = table->model()->index(first + count - 1, 0);
    table->selectionModel()->select(QItemSelection(top, bottom),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just made, so the arrow keys
    // carry on from the top of the block.
    table->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
}

} // namespace tilvane
