#pragma once

#include "engine/LayoutSummary.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QMimeData;
class QPushButton;
class QTableView;

namespace tilvane {

class LayoutCellView;
class LayoutFramesProviding;
class LayoutTableView;
class LayoutsManager;
class LayoutsTableModel;

// The Layouts pane: which predefined layouts the layout overlay steps
// through, in which order, and the digit that jumps to each.
//
// "Available" lists every layout of the layouts resource in collapsible
// sections by window count; "Selected" lists the chosen layouts in order.
// Layouts are added and removed with the arrow buttons or a double-click and
// reordered by dragging within Selected. Every change is written to the
// settings at once ("selectedLayoutIDs", "layoutShortcuts") and announced
// with "ShortcutDidChangeNotification"; the engine reads the settings afresh.
// The pane reads the resource and the stored selection once, when it is made.
//
// Thumbnails are drawn on worker threads and reach the cells on the main
// thread only; they are cached for the pane's life.
class LayoutsPreferencesViewController final : public QWidget
{
    Q_OBJECT
public:
    // Side of a layout thumbnail.
    static constexpr int thumbnailSize = 48;
    static constexpr int layoutRowHeight = 56;
    static constexpr int sectionHeaderRowHeight = 28;

    explicit LayoutsPreferencesViewController(QWidget *parent = nullptr);
    // Waits for thumbnails being drawn; those not started are dropped.
    ~LayoutsPreferencesViewController() override;

    QTableView *availableTable() const;
    QTableView *selectedTable() const;
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *closeButton() const { return m_closeButton; }

    // Every layout of the resource, in file order.
    const QList<LayoutSummary> &available() const { return m_available; }
    // The chosen layouts, in order: the rows of the Selected table.
    const QList<LayoutSummary> &selected() const { return m_selected; }
    // Titles of the collapsed sections of the Available table.
    const QSet<QString> &collapsedSections() const { return m_collapsedSections; }
    // Finished thumbnails by layout id.
    const QHash<QString, QImage> &imageCache() const { return m_imageCache; }

    // Table answers, asked by the tables' models. `table` is one of the two
    // tables; rows are rows of that table.
    int numberOfRows(const QTableView *table) const;
    int heightOfRow(const QTableView *table, int row) const;
    bool shouldSelectRow(const QTableView *table, int row) const;
    bool isGroupRow(const QTableView *table, int row) const;
    // The layout name of a layout row, the title of a section header.
    QString titleOfRow(const QTableView *table, int row) const;
    // The layout id of a layout row; nullopt for a section header.
    std::optional<QString> layoutIDOfRow(const QTableView *table, int row) const;
    // The drag data for `rows` of the Selected table; null for the Available
    // table, whose rows cannot be dragged.
    QMimeData *pasteboardWriter(const QTableView *table, const QList<int> &rows) const;
    // Whether a drag may be dropped: only the private type, only on Selected.
    bool validateDrop(const QTableView *table, const QMimeData *data) const;
    // Moves the dragged rows above `row`, stores the order and selects the
    // moved rows. Items that name no row, or a row twice, are skipped; a drop
    // with no usable index is refused (false) and changes nothing.
    bool acceptDrop(const QTableView *table, const QMimeData *data, int row);

    // Shows a finished thumbnail and caches it, when `cell` still exists and
    // still shows `layoutID`; drops it otherwise. Main thread only: the one
    // way a rendered image reaches the cache or a cell.
    void applyThumbnail(const QImage &image, const QString &layoutID,
                        const QPointer<LayoutCellView> &cell);
    // The thumbnail of a layout: its windows, from `frames`, drawn on a dark
    // rounded square of thumbnailSize points. Safe on any thread.
    static QImage thumbnail(const LayoutFramesProviding &frames, const QString &layoutID,
                            qreal devicePixelRatio = 1.0);

private:
    // One row of the Available table.
    struct AvailableRow
    {
        bool isSectionHeader = false;
        QString sectionTitle;
        LayoutSummary layout;
    };

    void loadView();
    void viewDidLoad();
    LayoutTableView *makeTable();
    void configureTable(LayoutTableView *table, LayoutsTableModel *model);

    void closeWindow();
    void onAdd();
    void onRemove();
    void onTableDoubleClick(const QTableView *table);
    void onSectionHeaderClick(const QAbstractButton *sender);

    void rebuildAvailableRows();
    void loadSelected();
    void updateButtons();
    void persistSelection();
    void saveLayoutShortcuts(const QJsonObject &bindings);
    // The stored digit bindings; empty when missing or not string to string.
    static QJsonObject storedLayoutShortcuts();
    void addSelectedAvailable();
    void removeSelected();
    void flash(QWidget *view);

    // Re-asks the table for every row: row count, heights and the filled
    // cells of the rows near the view (the others get theirs when they come
    // into it).
    void reloadData(LayoutTableView *table);
    // The filled view of a row, `reusable` itself when it fits; null for a
    // row that the table does not hold.
    QWidget *rowView(LayoutTableView *table, int row, QWidget *reusable);
    QWidget *viewForRow(LayoutTableView *table, int row, QWidget *reusable);
    QWidget *sectionHeaderView(const QString &title, QWidget *reusable);
    LayoutCellView *makeLayoutCell(const QString &identifier, bool showsDigitField);
    void fillLayoutCell(LayoutCellView *cell, const LayoutSummary &layout, bool isSelectedTable,
                        const QJsonObject &bindings);
    void controlTextDidEndEditing(QLineEdit *field);
    // The digit rule for `text` typed for `layoutID`; `field` shows the outcome.
    void applyDigit(const QString &layoutID, const QString &text, QLineEdit *field);
    void renderThumbnail(const QString &layoutID, LayoutCellView *cell);
    void selectRows(QTableView *table, int first, int count);

    const std::unique_ptr<LayoutsManager> m_layoutsManager;
    QList<LayoutSummary> m_available;
    QList<AvailableRow> m_availableRows;
    QSet<QString> m_collapsedSections;
    QList<LayoutSummary> m_selected;
    LayoutTableView *m_availableTable = nullptr;
    LayoutTableView *m_selectedTable = nullptr;
    LayoutsTableModel *m_availableModel = nullptr;
    LayoutsTableModel *m_selectedModel = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    const QString m_selectedDefaultsKey;
    QHash<QString, QImage> m_imageCache;
    // A view that flashes: its look from before the flash and the number of
    // its latest flash, the only one that restores that look.
    struct FlashState
    {
        QPalette restorePalette;
        QColor background;
        quint64 generation = 0;
    };
    QHash<QWidget *, FlashState> m_flashes;
    quint64 m_flashCount = 0;
    // Set while a table's rows are being filled.
    bool m_reloading = false;
    // The digits as read for the rows being filled by reloadData(); rows
    // that come into view later read them afresh.
    std::optional<QJsonObject> m_reloadBindings;
    // Draws the thumbnails; emptied and waited for before the manager goes.
    QThreadPool m_thumbnailPool;
};

} // namespace tilvane
