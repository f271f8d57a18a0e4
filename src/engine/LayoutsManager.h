#pragma once

#include "engine/LayoutFramesProviding.h"
#include "engine/LayoutModel.h"
#include "engine/LayoutSummary.h"
#include "engine/LayoutsModel.h"
#include "engine/ShortcutLegendEntry.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace tilvane {

// Stands between the bundled layouts resource and the rest of the program:
// the layouts the user offers, in the user's order, the current one while the
// overlay steps through them, the digits that jump to a layout and the legend
// rows that show them, the first-run selection and the unit-square frames.
//
// The user's choices live only in the settings store and are read afresh on
// every query, so two managers (the engine's and the Layouts pane's) see each
// other's writes at once. The resource is read once, by loadLayouts().
//
// A resource that repeats a layout id keeps the first layout of that id; the
// later ones are dropped when loading.
class LayoutsManager final : public LayoutFramesProviding
{
public:
    // Settings keys.
    static constexpr QLatin1String selectedLayoutIDsKey{"selectedLayoutIDs"};
    static constexpr QLatin1String layoutShortcutsKey{"layoutShortcuts"};
    static constexpr QLatin1String didSeedDefaultLayoutsKey{"didSeedDefaultLayouts"};

    // A manager without a model and with index 0, whose selection lives under
    // `selectedDefaultsKey` and which loads the resource at resourcePath().
    explicit LayoutsManager(const QString &selectedDefaultsKey = selectedLayoutIDsKey);
    // Likewise, loading the layouts from the file at `layoutsPath`.
    LayoutsManager(const QString &selectedDefaultsKey, const QString &layoutsPath);
    ~LayoutsManager() override;
    LayoutsManager(const LayoutsManager &) = delete;
    LayoutsManager &operator=(const LayoutsManager &) = delete;

    // The layouts file that new managers load: the bundled ":/layouts.json"
    // unless replaced (tests). An empty path restores the bundled one.
    static QString resourcePath();
    static void setResourcePath(const QString &path);

    // Reads and decodes the layouts file. A missing file changes nothing,
    // silently; a file that cannot be read or decoded is reported on standard
    // output and the previous model is kept.
    void loadLayouts();
    // On the first run, stores the default selection and its digits unless
    // the user already has a selection; never runs again afterwards.
    void seedDefaultLayoutsIfNeeded();

    // Whether a model has been loaded.
    bool hasLayoutsModel() const { return m_layoutsModel.has_value(); }
    // The offered layouts in the user's order; every layout in file order
    // when the selection is empty. Ids that name no layout are skipped.
    QList<LayoutModel> layouts() const;
    // Id and name of every layout of the resource, in file order.
    QList<LayoutSummary> layoutSummaries() const;
    // layouts()[selectedLayoutIndex()], or nullopt when the index is out of range.
    std::optional<LayoutModel> currentLayout() const;
    // Position of the current layout within layouts(); never negative.
    qint64 selectedLayoutIndex() const { return m_selectedLayoutIndex; }

    // Steps the current layout forward or back, wrapping around; both bring an
    // index left out of range by a shrunken selection back into range.
    void selectNextLayout();
    void selectPreviousLayout();
    // Makes the first offered layout with `id` current; false (index kept)
    // when no offered layout has that id.
    bool selectLayout(const QString &id);

    // The legend rows: each offered layout that has a digit, sorted by digit.
    QList<ShortcutLegendEntry> shortcutLegendEntries() const;
    // The id of the layout bound to `shortcut` (a digit), offered or not.
    // Should several layouts share the digit, an offered one wins, else the
    // smallest id.
    std::optional<QString> layoutID(const QString &shortcut) const;

    QList<QRectF> frames(const QString &layoutID) const override;

private:
    // The stored selection; empty when missing or not an array of strings.
    QStringList storedSelection() const;
    // The stored digit bindings (id to digit); nullopt when missing, not a
    // dictionary, or holding any value that is not a string.
    std::optional<QHash<QString, QString>> storedBindings() const;
    // The layout with `id` in the loaded model, or nullptr.
    const LayoutModel *layoutWithID(const QString &id) const;

    std::optional<LayoutsModel> m_layoutsModel;
    qint64 m_selectedLayoutIndex = 0;
    const QString m_selectedDefaultsKey;
    const QString m_layoutsPath;
    // Position of each id in m_layoutsModel; set only by loadLayouts().
    QHash<QString, qsizetype> m_indexByID;
};

} // namespace tilvane
