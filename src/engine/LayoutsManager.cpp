/*
 * Turns the layouts file and the stored user choices into answers about which layouts are offered,
 * which one is current and which digit reaches each. loadLayouts() fills the model and its id
 * index together; until it succeeds, layouts() and frames() return empty lists. The current layout
 * is held only as an index into the list that layouts() builds from the stored selection, so a
 * changed selection can make the same index mean another layout or none. The digit queries start
 * from storedBindings() and use layouts() to restrict, order or break ties.
 */
#include "engine/LayoutsManager.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <array>

namespace tilvane {

namespace {

// Silent unless enabled through QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcLayouts, "tilvane.engine.layouts", QtCriticalMsg)

const QString kBundledLayoutsPath = QStringLiteral(":/layouts.json");

// A function-local static is constructed on first use, so the override can be set or read during
// static initialisation of other files.
QString &overriddenResourcePath()
{
    static QString path;
    return path;
}

struct DefaultLayout
{
    const char *id;
    const char *digit;
};

// The layouts offered on the first run, in order, with their digits.
constexpr std::array<DefaultLayout, 6> kDefaultLayouts{{
    {"one_full_screen", "1"},
    {"centered", "2"},
    {"two_side_by_side", "3"},
    {"two_stacked", "4"},
    {"three_side_by_side", "5"},
    {"four_tiled", "6"},
}};

void reportLoadError(const QString &description)
{
    printLine(QStringLiteral("Error reading layouts JSON asset: ") + description);
}

} // namespace

// The path is fixed here: a later setResourcePath() does not change what this manager loads.
LayoutsManager::LayoutsManager(const QString &selectedDefaultsKey)
    : LayoutsManager(selectedDefaultsKey, resourcePath())
{}

LayoutsManager::LayoutsManager(const QString &selectedDefaultsKey, const QString &layoutsPath)
    : m_selectedDefaultsKey(selectedDefaultsKey), m_layoutsPath(layoutsPath)
{}

LayoutsManager::~LayoutsManager() = default;

QString LayoutsManager::resourcePath()
{
    const QString &path = overriddenResourcePath();
    return path.isEmpty() ? kBundledLayoutsPath : path;
}

void LayoutsManager::setResourcePath(const QString &path)
{
    overriddenResourcePath() = path;
}

void LayoutsManager::loadLayouts()
{
    QFile file(m_layoutsPath);
    // Checked apart from open() so that a missing file stays silent while one that exists but
    // cannot be opened is reported.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Both values go into one arg() call, which substitutes in a single pass; with chained
        // calls a path containing "%2" would be altered.
        reportLoadError(QStringLiteral("%1: %2").arg(m_layoutsPath, file.errorString()));
        return;
    }
    const QByteArray json = file.readAll();
    // readAll() has no failure result of its own and may return only part of the data, so the
    // file's error state is checked before decoding.
    if (file.error() != QFileDevice::NoError) {
        reportLoadError(QStringLiteral("%1: %2").arg(m_layoutsPath, file.errorString()));
        return;
    }

    QString error;
    std::optional<LayoutsModel> model = LayoutsModel::fromJson(json, &error);
    if (!model) {
        reportLoadError(error);
        return;
    }

    // Keep the first layout of each id, so that every id names one layout.
    QHash<QString, qsizetype> indexByID;
    // The result is built in locals and stored only at the end, so the early returns above leave
    // the earlier model and index untouched.
    LayoutsModel unique;
    unique.layouts.reserve(model->layouts.size());
    for (LayoutModel &layout : model->layouts) {
        if (indexByID.contains(layout.id)) {
            qCWarning(lcLayouts) << "Ignoring a second layout with the id" << layout.id;
            continue;
        }
        // The size before the append is the position the layout is about to take. With ids a, b,
        // a, c the second a is skipped and c is recorded at 2, not 3. The id must be read here,
        // before the layout is moved from.
        indexByID.insert(layout.id, unique.layouts.size());
        unique.layouts.append(std::move(layout));
    }
    // Model and index are replaced together, because layoutWithID() uses the stored positions
    // directly on the model's list.
    m_layoutsModel = std::move(unique);
    m_indexByID = std::move(indexByID);
}

void LayoutsManager::seedDefaultLayoutsIfNeeded()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.boolForKey(didSeedDefaultLayoutsKey))
        return;
    // An existing selection is left alone along with its digits; the flag below is set in either
    // case, so emptying the selection later does not bring the defaults back.
    if (storedSelection().isEmpty()) {
        QStringList ids;
        QJsonObject shortcuts;
        for (const DefaultLayout &layout : kDefaultLayouts) {
            ids.append(QString::fromLatin1(layout.id));
            shortcuts.insert(QString::fromLatin1(layout.id), QString::fromLatin1(layout.digit));
        }
        defaults.setStringArray(m_selectedDefaultsKey, ids);
        defaults.set(layoutShortcutsKey, shortcuts);
    }
    defaults.setBool(didSeedDefaultLayoutsKey, true);
}

// An empty selection means every layout, but a selection whose ids are all unknown gives an empty
// list. An id stored twice is offered twice, since the selection is followed entry by entry.
QList<LayoutModel> LayoutsManager::layouts() const
{
    if (!m_layoutsModel)
        return {};
    const QStringList selection = storedSelection();
    if (selection.isEmpty())
        return m_layoutsModel->layouts;
    QList<LayoutModel> offered;
    offered.reserve(selection.size());
    for (const QString &id : selection) {
        if (const LayoutModel *layout = layoutWithID(id))
            offered.append(*layout);
    }
    return offered;
}

QList<LayoutSummary> LayoutsManager::layoutSummaries() const
{
    QList<LayoutSummary> summaries;
    if (!m_layoutsModel)
        return summaries;
    summaries.reserve(m_layoutsModel->layouts.size());
    for (const LayoutModel &layout : m_layoutsModel->layouts)
        summaries.append(LayoutSummary{layout.id, layout.name});
    return summaries;
}

std::optional<LayoutModel> LayoutsManager::currentLayout() const
{
    const QList<LayoutModel> offered = layouts();
    if (m_selectedLayoutIndex < 0 || m_selectedLayoutIndex >= offered.size())
        return std::nullopt;
    return offered.at(m_selectedLayoutIndex);
}

// With 3 layouts, index 2 goes to (2 + 1) % 3 = 0. A stale index 5 goes to 6 % 3 = 0. The zero
// test avoids a remainder by zero when nothing is offered.
void LayoutsManager::selectNextLayout()
{
    const qint64 count = layouts().size();
    m_selectedLayoutIndex = count == 0 ? 0 : (m_selectedLayoutIndex + 1) % count;
}

void LayoutsManager::selectPreviousLayout()
{
    const qint64 count = layouts().size();
    // Adding count keeps the left operand from going negative, as % would then give a negative
    // result: with 3 layouts, index 0 goes to (0 - 1 + 3) % 3 = 2.
    m_selectedLayoutIndex = count == 0 ? 0 : (m_selectedLayoutIndex - 1 + count) % count;
}

bool LayoutsManager::selectLayout(const QString &id)
{
    const QList<LayoutModel> offered = layouts();
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (offered.at(i).id == id) {
            m_selectedLayoutIndex = i;
            return true;
        }
    }
    return false;
}

QList<ShortcutLegendEntry> LayoutsManager::shortcutLegendEntries() const
{
    const std::optional<QHash<QString, QString>> bindings = storedBindings();
    if (!bindings || bindings->isEmpty())
        return {};
    const QList<LayoutModel> offered = layouts();
    const bool hasCurrent = m_selectedLayoutIndex >= 0 && m_selectedLayoutIndex < offered.size();
    const QString currentID = hasCurrent ? offered.at(m_selectedLayoutIndex).id : QString();

    QList<ShortcutLegendEntry> entries;
    for (const LayoutModel &layout : offered) {
        const auto binding = bindings->constFind(layout.id);
        if (binding == bindings->constEnd())
            continue;
        entries.append(ShortcutLegendEntry{binding.value(), layout.name,
                                           hasCurrent && layout.id == currentID});
    }
    // Digits compare as strings, so "10" would come before "2". The stable sort keeps layouts that
    // share a digit in offered order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShortcutLegendEntry &a, const ShortcutLegendEntry &b) {
                         return a.digit < b.digit;
                     });
    return entries;
}

std::optional<QString> LayoutsManager::layoutID(const QString &shortcut) const
{
    const std::optional<QHash<QString, QString>> bindings = storedBindings();
    if (!bindings)
        return std::nullopt;
    QStringList bound;
    for (auto it = bindings->cbegin(); it != bindings->cend(); ++it) {
        if (it.value() == shortcut)
            bound.append(it.key());
    }
    if (bound.isEmpty())
        return std::nullopt;
    if (bound.size() == 1)
        return bound.first();

    // One digit on several layouts: prefer the one the legend shows.
    for (const LayoutModel &layout : layouts()) {
        if (bound.contains(layout.id))
            return layout.id;
    }
    // Hash iteration order is not fixed, so the smallest id is taken to give the same answer on
    // each call.
    return *std::min_element(bound.cbegin(), bound.cend());
}

QList<QRectF> LayoutsManager::frames(const QString &layoutID) const
{
    const LayoutModel *layout = layoutWithID(layoutID);
    if (!layout)
        return {};
    return unitSquareFrames(layout->windows);
}

QStringList LayoutsManager::storedSelection() const
{
    return UserDefaults::standard().stringArray(m_selectedDefaultsKey).value_or(QStringList());
}

std::optional<QHash<QString, QString>> LayoutsManager::storedBindings() const
{
    const std::optional<QJsonObject> dictionary =
        UserDefaults::standard().dictionary(layoutShortcutsKey);
    if (!dictionary)
        return std::nullopt;
    QHash<QString, QString> bindings;
    bindings.reserve(dictionary->size());
    for (auto it = dictionary->constBegin(); it != dictionary->constEnd(); ++it) {
        // One value of another type discards the whole set rather than just its own entry, so
        // callers see no bindings at all.
        if (!it.value().isString())
            return std::nullopt;
        bindings.insert(it.key(), it.value().toString());
    }
    return bindings;
}

// The pointer refers into the loaded model's list, so it must not be kept across a loadLayouts()
// call that replaces the model.
const LayoutModel *LayoutsManager::layoutWithID(const QString &id) const
{
    if (!m_layoutsModel)
        return nullptr;
    const auto it = m_indexByID.constFind(id);
    if (it == m_indexByID.constEnd())
        return nullptr;
    return &m_layoutsModel->layouts.at(it.value());
}

} // namespace tilvane
