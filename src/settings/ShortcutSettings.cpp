/*
 * Stores each shortcut as two integers, a key code and a modifier mask, under names built from a
 * base name in rowTable. row() combines a table entry with those names and, for two rows, with a
 * key that depends on the keyboard layout. The operations that change shortcuts write through
 * setters that notify nobody, then post one notification when all their writes are done. Instance
 * methods use the defaults and center given to the constructor, or the shared ones when there are
 * none.
 */
#include "settings/ShortcutSettings.h"

#include "platform/KeyTap.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeys.h"

namespace tilvane {

namespace {

using Id = ShortcutSettings::Id;
using Group = ShortcutSettings::Group;
using FillIn = ShortcutSettings::FillIn;

// Shortcut masks use Carbon modifier bits, whereas the resize modifier further down uses AppKit
// flags. The two have different values and must not be mixed.
constexpr quint32 commandShift = CarbonModifier::Command | CarbonModifier::Shift;
constexpr quint32 commandOption = CarbonModifier::Command | CarbonModifier::Option;
// Stands for the profile's key in the two rows whose default follows the keyboard layout.
constexpr int profileKey = -1;

// The constant form of a row. Character pointers instead of QString let the whole table be
// constexpr and be checked during the build.
struct RowEntry
{
    Id id;
    // Prefix of both settings keys: "nextLayout" gives "nextLayoutKeyCode" and
    // "nextLayoutModifiers". Changing it cuts the row off from values already saved.
    const char *base;
    const char *title;
    Group group;
    // May be profileKey, which row() has to replace before anyone uses the number.
    int defaultKeyCode;
    quint32 defaultModifiers;
    // Decides which stored state counts as missing and whether filling it in also writes the
    // modifiers.
    FillIn fillIn;
};

// Indexed by Id.
constexpr RowEntry rowTable[ShortcutSettings::rowCount] = {
    {Id::activateOverlay, "activateOverlay", "Activate", Group::layoutMode, profileKey,
     commandShift, FillIn::bothZero},
    {Id::nextLayout, "nextLayout", "Next Layout", Group::layoutMode, VirtualKey::DownArrow, 0,
     FillIn::keyCodeZero},
    {Id::previousLayout, "previousLayout", "Previous Layout", Group::layoutMode,
     VirtualKey::UpArrow, 0, FillIn::keyCodeZero},
    {Id::nextScreen, "nextScreen", "Next Screen", Group::layoutMode, VirtualKey::RightArrow, 0,
     FillIn::keyCodeZero},
    {Id::previousScreen, "previousScreen", "Previous Screen", Group::layoutMode,
     VirtualKey::LeftArrow, 0, FillIn::keyCodeZero},
    {Id::focusSwitcher, "focusSwitcher", "Activate", Group::focusSwitcher, VirtualKey::F,
     commandShift, FillIn::bothZero},
    {Id::fsToggleMinimized, "fsToggleMinimized", "Toggle Minimized", Group::focusSwitcher,
     VirtualKey::M, 0, FillIn::keyCodeZero},
    {Id::fsToggleAllWindows, "fsToggleAllWindows", "Toggle Frames / List", Group::focusSwitcher,
     VirtualKey::Tab, 0, FillIn::keyCodeZero},
    {Id::moveResize, "moveResize", "Activate", Group::moveResizeMode, profileKey, commandOption,
     FillIn::bothZero},
    {Id::mrMoveLeft, "mrMoveLeft", "Move Left", Group::moveResizeMode, VirtualKey::LeftArrow, 0,
     FillIn::keyCodeZeroKeepModifiers},
    {Id::mrMoveRight, "mrMoveRight", "Move Right", Group::moveResizeMode, VirtualKey::RightArrow, 0,
     FillIn::keyCodeZeroKeepModifiers},
    {Id::mrMoveUp, "mrMoveUp", "Move Up", Group::moveResizeMode, VirtualKey::UpArrow, 0,
     FillIn::keyCodeZeroKeepModifiers},
    {Id::mrMoveDown, "mrMoveDown", "Move Down", Group::moveResizeMode, VirtualKey::DownArrow, 0,
     FillIn::keyCodeZeroKeepModifiers},
    {Id::mrCycleWindows, "mrCycleWindows", "Cycle Windows", Group::moveResizeMode, VirtualKey::Tab,
     0, FillIn::keyCodeZeroKeepModifiers},
    {Id::mrMinimize, "mrMinimize", "Minimize", Group::moveResizeMode, VirtualKey::M, 0,
     FillIn::keyCodeZeroKeepModifiers},
    {Id::mrExitMode, "mrExitMode", "Exit Mode", Group::moveResizeMode, VirtualKey::Escape, 0,
     FillIn::keyCodeZeroKeepModifiers},
};

// Lookups use the id as an index into rowTable, so a row out of place would hand one shortcut the
// names and defaults of another. The assertion below turns that into a build error.
constexpr bool tableFollowsIds()
{
    for (int i = 0; i < ShortcutSettings::rowCount; ++i)
        if (int(rowTable[i].id) != i)
            return false;
    return true;
}
static_assert(tableFollowsIds());

// The fill-in visits the move/resize shortcut before the focus switcher's.
constexpr Id fillInOrder[ShortcutSettings::rowCount] = {
    Id::activateOverlay,    Id::nextLayout,     Id::previousLayout, Id::nextScreen,
    Id::previousScreen,     Id::moveResize,     Id::focusSwitcher,  Id::fsToggleMinimized,
    Id::fsToggleAllWindows, Id::mrMoveLeft,     Id::mrMoveRight,    Id::mrMoveUp,
    Id::mrMoveDown,         Id::mrCycleWindows, Id::mrMinimize,     Id::mrExitMode,
};

// The layout and screen shortcuts, which the migration rewrites.
constexpr Id arrowRows[] = {Id::nextLayout, Id::previousLayout, Id::nextScreen, Id::previousScreen};

// The four modifiers the resize toggles offer, as AppKit flags.
constexpr quint64 resizeModifierBits =
    ModifierFlag::Shift | ModifierFlag::Control | ModifierFlag::Option | ModifierFlag::Command;

// Takes the full 64-bit stored value, so an oversized number is not cut down to something that
// looks like an arrow key.
bool isArrowKey(qint64 keyCode)
{
    return keyCode == VirtualKey::LeftArrow || keyCode == VirtualKey::RightArrow ||
           keyCode == VirtualKey::DownArrow || keyCode == VirtualKey::UpArrow;
}

} // namespace

const std::array<Id, ShortcutSettings::rowCount> &ShortcutSettings::allIds()
{
    // Built during compilation by casting 0 to rowCount - 1, which relies on the ids being
    // consecutive from 0.
    static constexpr std::array<Id, rowCount> ids = [] {
        std::array<Id, rowCount> result{};
        for (int i = 0; i < rowCount; ++i)
            result[size_t(i)] = Id(i);
        return result;
    }();
    return ids;
}

ShortcutSettings::Row ShortcutSettings::row(Id id)
{
    // Takes the layout from the standard defaults. Instance methods pass layoutProfile() instead,
    // so that they follow their own store.
    return row(id, KeyboardLayoutProfile::current());
}

ShortcutSettings::Row ShortcutSettings::row(Id id, KeyboardLayoutProfile profile)
{
    // The id must be one of the table's rows, as it is used directly as an index.
    const RowEntry &entry = rowTable[int(id)];
    const QString base = QString::fromLatin1(entry.base);
    int keyCode = entry.defaultKeyCode;
    // These are the two rows marked with profileKey. Another row marked that way would need its
    // own branch here, or -1 would come out as its default key. With QWERTY the overlay gets 31,
    // with Dvorak 1.
    if (id == Id::activateOverlay)
        keyCode = profile.defaultOverlayKeyCode();
    else if (id == Id::moveResize)
        keyCode = profile.defaultMoveResizeKeyCode();
    return Row{entry.id,
               base,
               keyCodeKey(id),
               modifiersKey(id),
               QString::fromLatin1(entry.title),
               entry.group,
               keyCode,
               entry.defaultModifiers,
               entry.fillIn};
}

QString ShortcutSettings::keyCodeKey(Id id)
{
    return QString::fromLatin1(rowTable[int(id)].base) + QLatin1String("KeyCode");
}

QString ShortcutSettings::modifiersKey(Id id)
{
    return QString::fromLatin1(rowTable[int(id)].base) + QLatin1String("Modifiers");
}

QString ShortcutSettings::groupTitle(Group group)
{
    switch (group) {
    case Group::focusSwitcher:
        return QStringLiteral("Focus Switcher");
    case Group::moveResizeMode:
        return QStringLiteral("Move/Resize Mode");
    case Group::layoutMode:
        break;
    }
    return QStringLiteral("Layout Mode");
}

// Keeps pointers to both objects and owns neither, so they must outlive this one.
ShortcutSettings::ShortcutSettings(UserDefaults &defaults, NotificationCenter &center)
    : m_defaults(&defaults), m_center(&center)
{}

UserDefaults &ShortcutSettings::defaults() const
{
    // Looked up on each call, so an instance without its own store needs no setup.
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

NotificationCenter &ShortcutSettings::center() const
{
    return m_center ? *m_center : NotificationCenter::defaultCenter();
}

ShortcutSettings::Shortcut ShortcutSettings::shortcut(Id id) const
{
    return Shortcut{defaults().integerForKey(keyCodeKey(id)),
                    defaults().integerForKey(modifiersKey(id))};
}

void ShortcutSettings::setKeyCode(Id id, int keyCode) const
{
    defaults().setInteger(keyCodeKey(id), keyCode);
}

void ShortcutSettings::setModifiers(Id id, quint32 modifiers) const
{
    // Widening from an unsigned 32-bit value keeps the stored number from ever being negative.
    defaults().setInteger(modifiersKey(id), qint64(modifiers));
}

void ShortcutSettings::storeRecording(Id id, int keyCode, quint32 modifiers) const
{
    // Both halves are written before the notification, so a listener that reads the shortcut back
    // does not find the new key with the old modifiers.
    setKeyCode(id, keyCode);
    setModifiers(id, modifiers);
    postShortcutDidChange();
}

void ShortcutSettings::clearShortcut(Id id) const
{
    // Stores zeros instead of removing the entries. fillMissingDefaults() takes zeros as missing,
    // so a cleared shortcut gets its default again when that next runs.
    setKeyCode(id, 0);
    setModifiers(id, 0);
    postShortcutDidChange();
}

void ShortcutSettings::fillMissingDefaults() const
{
    // Read once, so every row in this pass gets its default from the same layout.
    const KeyboardLayoutProfile profile = layoutProfile();
    bool wrote = false;
    for (Id id : fillInOrder) {
        const Row r = row(id, profile);
        const Shortcut stored = shortcut(id);
        // Inside the cases, continue goes on to the next id while break only leaves the switch, so
        // wrote is set just for rows that were stored.
        switch (r.fillIn) {
        case FillIn::bothZero:
            // Key code 0 is also the A key, so the modifiers have to be checked too:
            // Command+Shift+A is stored as 0 with a non-zero mask and must be kept.
            if (stored.keyCode != 0 || stored.modifiers != 0)
                continue;
            setKeyCode(id, r.defaultKeyCode);
            setModifiers(id, r.defaultModifiers);
            break;
        case FillIn::keyCodeZero:
            if (stored.keyCode != 0)
                continue;
            setKeyCode(id, r.defaultKeyCode);
            // Clears modifiers left behind without a key, so the default key works on its own.
            setModifiers(id, 0);
            break;
        case FillIn::keyCodeZeroKeepModifiers:
            if (stored.keyCode != 0)
                continue;
            // Modifiers already stored for the row stay as they are.
            setKeyCode(id, r.defaultKeyCode);
            break;
        }
        wrote = true;
    }
    // One notification covers all rows, and a run that finds nothing missing sends none.
    if (wrote)
        postShortcutDidChange();
}

void ShortcutSettings::resetAllShortcuts() const
{
    // The chosen layout survives the reset and decides two of the defaults: with Dvorak,
    // activateOverlay returns to 1 and moveResize to 31. The resize modifier mask is not touched
    // either.
    const KeyboardLayoutProfile profile = layoutProfile();
    for (Id id : allIds()) {
        const Row r = row(id, profile);
        setKeyCode(id, r.defaultKeyCode);
        setModifiers(id, r.defaultModifiers);
    }
    defaults().setString(fsPopupPositionKey, fsPopupPositionDefault);
    postShortcutDidChange();
}

void ShortcutSettings::migrateArrowKeyModifiers() const
{
    bool changed = false;
    for (Id id : arrowRows) {
        const Shortcut stored = shortcut(id);
        // Only a mask of exactly Command is rewritten; Command+Shift with an arrow stays. A second
        // run finds 0 in the rows already changed and does nothing.
        if (isArrowKey(stored.keyCode) && stored.modifiers == CarbonModifier::Command) {
            setModifiers(id, 0);
            changed = true;
        }
    }
    if (changed)
        postShortcutDidChange();
}

qint64 ShortcutSettings::resizeModifierFlags() const
{
    // A stored 0 is a number and is returned as such; the default is only for an absent entry or
    // another type.
    if (!defaults().isNumber(mrResizeModifierFlagsKey))
        return mrResizeModifierFlagsDefault;
    return defaults().integerForKey(mrResizeModifierFlagsKey);
}

bool ShortcutSettings::isResizeModifierOn(quint64 bit) const
{
    // If the argument holds several bits, all of them must be set.
    return (quint64(resizeModifierFlags()) & bit) == bit;
}

void ShortcutSettings::setResizeModifier(quint64 bit, bool isOn) const
{
    // Starts from the effective flags, so a first toggle builds on the default: with nothing
    // stored, turning Option on saves Shift and Option together. Turning Shift off from there
    // leaves Option and is saved, but turning Option off next would leave 0 and is refused.
    const quint64 flags = quint64(resizeModifierFlags());
    const quint64 result = isOn ? (flags | bit) : (flags & ~bit);
    // The last modifier cannot be removed (other bits, which only reach the
    // store from outside, do not count as one); a toggle that changes nothing
    // stores nothing.
    if ((result & resizeModifierBits) == 0 || result == flags)
        return;
    defaults().setInteger(mrResizeModifierFlagsKey, qint64(result));
    postShortcutDidChange();
}

QString ShortcutSettings::fsPopupPosition() const
{
    // Any stored text is returned unchanged, whether or not it names a known position.
    if (!defaults().isString(fsPopupPositionKey))
        return fsPopupPositionDefault;
    return defaults().string(fsPopupPositionKey).value_or(fsPopupPositionDefault);
}

void ShortcutSettings::setFsPopupPosition(const QString &position) const
{
    // Posts nothing, unlike the writes that change a shortcut or the resize modifier.
    defaults().setString(fsPopupPositionKey, position);
}

QString ShortcutSettings::layoutProfileRaw() const
{
    if (!defaults().isString(KeyboardLayoutProfile::defaultsKey))
        return KeyboardLayoutProfile(KeyboardLayoutProfile::qwerty).rawValue();
    // Returns stored text even if it names no profile, whereas layoutProfile() gives QWERTY for
    // it.
    return defaults().string(KeyboardLayoutProfile::defaultsKey).value_or(QString());
}

KeyboardLayoutProfile ShortcutSettings::layoutProfile() const
{
    return KeyboardLayoutProfile::stored(defaults());
}

void ShortcutSettings::setLayoutProfile(KeyboardLayoutProfile profile) const
{
    // Saves only the name. Key codes already stored stay as they are, and the new layout's
    // defaults apply at the next reset or to rows still missing.
    defaults().setString(KeyboardLayoutProfile::defaultsKey, profile.rawValue());
}

void ShortcutSettings::postShortcutDidChange() const
{
    // Carries no details about what changed, so listeners have to read the settings again.
    center().post(shortcutDidChangeNotification);
}

} // namespace tilvane
