/*
 * Builds the Shortcuts pane and keeps its controls in step with the stored settings. The
 * constructor creates the recorder models first, then the widgets that connect to them, and ends
 * with refresh(), which copies the stored values into the controls. A changed setting is written
 * through m_settings and followed by refresh(), so a control shows what was stored and not merely
 * what was clicked. A recorded key takes another way: its model calls the writers given by bind(),
 * then posts a notification whose observer runs refresh(). Those writers are set by
 * configureModels() on each showing, and hideEvent() ends the recordings.
 */
#include "preferences/ShortcutPreferencesView.h"

#include "platform/KeyTap.h"
#include "platform/ModifierKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualKeys.h"
#include "appearance/CloseKeyWindow.h"
#include "preferences/CloseBar.h"
#include "settings/KeyboardLayoutProfile.h"
#include "preferences/PreferencesStyle.h"
#include "preferences/ShortcutPreferencesViewModel.h"
#include "preferences/ShortcutRowView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tilvane {

namespace {

using Id = ShortcutSettings::Id;

// Upper limits only: both pickers may end up narrower.
constexpr int profilePickerMaximumWidth = 300;
constexpr int popupPickerMaximumWidth = 140;

// Changes only the weight on a copy of the label's font, so family and size stay those the label
// started with.
QLabel *headline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// The rows of the Layout Mode box, then those of the Move/Resize Mode box.
constexpr Id layoutModeRows[] = {Id::activateOverlay, Id::nextLayout, Id::previousLayout,
                                 Id::nextScreen, Id::previousScreen};
// Each id in ShortcutSettings::allIds() must stand in one of these three tables: shortcutRow()
// alone fills m_rows, and refresh() calls through row(id) for each id without a null check.
constexpr Id focusSwitcherRows[] = {Id::focusSwitcher, Id::fsToggleMinimized,
                                    Id::fsToggleAllWindows};
// On screen Minimize comes before Exit Mode.
constexpr Id moveResizeRows[] = {Id::moveResize, Id::mrMoveLeft, Id::mrMoveRight,
                                 Id::mrMoveUp,   Id::mrMoveDown, Id::mrCycleWindows,
                                 Id::mrMinimize, Id::mrExitMode};

// Keys with a fixed name on every keyboard layout.
struct FixedKeyName
{
    // The macOS virtual key code, the same numbering the recorder stores.
    int keyCode;
    const char *name; // UTF-8
};
constexpr FixedKeyName fixedKeyNames[] = {
    {36, "Return"},
    {48, "Tab"},
    {49, "Space"},
    {51, "Delete"},
    {53, "Escape"},
    {55, "⌘"},
    {56, "Shift"},
    {57, "Caps Lock"},
    {58, "Option"},
    {59, "Control"},
    {60, "Right Shift"},
    {61, "Right Option"},
    {62, "Right Control"},
    {63, "Function"},
    {123, "←"},
    {124, "→"},
    {125, "↓"},
    {126, "↑"},
};

// An empty result means the code is not in the table; keyName() then tries the characters of the
// layout.
QString fixedKeyName(qint64 keyCode)
{
    for (const FixedKeyName &entry : fixedKeyNames)
        if (entry.keyCode == keyCode)
            return QString::fromUtf8(entry.name);
    return {};
}

// A stored mask as the rows read it. A value that no 32-bit mask holds only
// reaches the store from outside; it shows no modifiers.
quint32 storedMask(qint64 modifiers)
{
    // The cast alone would keep the low 32 bits, so a stored 0x100000100 would pass as 0x100 and
    // could show a modifier that is not in the store. With the check it gives 0, as does -1, while
    // 0xFFFFFFFF still passes.
    if (modifiers < 0 || modifiers > qint64(0xFFFFFFFFu))
        return 0;
    return quint32(modifiers);
}

} // namespace

ShortcutPreferencesView::ShortcutPreferencesView(QWidget *parent) : QWidget(parent)
{
    // Models come before widgets because shortcutRow() connects each row to model(id), which is
    // null until this loop has run. The pane is their parent and deletes them. Ids serve as array
    // indexes, so their values must stay below ShortcutSettings::rowCount.
    for (Id id : ShortcutSettings::allIds())
        m_models[size_t(id)] = new ShortcutPreferencesViewModel(this);

    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 16, 16);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(makeHeader());
    // With an alignment the layout centres the boxes at their preferred width instead of
    // stretching them across the pane.
    contentLayout->addWidget(makeGroups(), 0, Qt::AlignHCenter);
    body->addWidget(content);

    // Spare height collects here, which keeps the divider and the bar at the bottom edge.
    body->addStretch(1);
    auto *line = PreferencesStyle::divider(this);
    line->setObjectName(QStringLiteral("bottomDivider"));
    body->addWidget(line);
    // Escape closes the window while the pane is shown (a row that records
    // claims the key first).
    QWidget *bottomBar = makeCloseBar(this);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    body->addWidget(bottomBar);

    // Shortcut writes made elsewhere are announced: show them at once.
    NotificationCenter::defaultCenter().addObserver(ShortcutSettings::shortcutDidChangeNotification,
                                                    this,
                                                    [this](const Notification &) { refresh(); });
    // Must come after the widgets are built: refresh() uses the row, segment, picker and checkbox
    // pointers unchecked.
    refresh();
}

ShortcutPreferencesView::~ShortcutPreferencesView() = default;

QWidget *ShortcutPreferencesView::makeHeader()
{
    auto *header = new QGroupBox(this);
    header->setObjectName(QStringLiteral("header"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);

    auto *title = headline(QStringLiteral("Keyboard Layout"), header);
    title->setObjectName(QStringLiteral("keyboardLayoutTitle"));
    layout->addWidget(title);

    auto *picker = new QWidget(header);
    picker->setObjectName(QStringLiteral("profilePicker"));
    picker->setMaximumWidth(profilePickerMaximumWidth);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // m_profileButtons has four slots and refresh() walks all four without a null check, so
    // allCases() has to yield exactly four profiles.
    const auto &profiles = KeyboardLayoutProfile::allCases();
    for (size_t i = 0; i < profiles.size(); ++i) {
        const QString raw = profiles[i].rawValue();
        auto *segment = new QToolButton(picker);
        segment->setObjectName(QStringLiteral("profile:") + raw);
        // The raw value is both the label and the key that refresh() compares with the stored
        // profile. Showing another text here would leave the segment unchecked even when its
        // profile is the stored one.
        segment->setText(raw);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        const KeyboardLayoutProfile profile = profiles[i];
        // The segments share no button group, so a click toggles just the one clicked. The
        // refresh() afterwards makes the choice exclusive, and it checks the current segment again
        // when a click on it has switched it off.
        connect(segment, &QToolButton::clicked, this, [this, profile] {
            m_settings.setLayoutProfile(profile);
            refresh();
        });
        segments->addWidget(segment);
        m_profileButtons[i] = segment;
    }
    layout->addWidget(picker);
    layout->addStretch(1);

    m_resetButton = new QPushButton(QStringLiteral("Reset All Shortcuts"), header);
    m_resetButton->setObjectName(QStringLiteral("resetAllShortcutsButton"));
    m_resetButton->setFont(PreferencesStyle::scaledFont(m_resetButton->font(), PreferencesStyle::captionScale));
    // In a dialog, push buttons are auto-default and Return can press them; a reset should not be
    // that close at hand.
    m_resetButton->setAutoDefault(false);
    connect(m_resetButton, &QPushButton::clicked, this,
            &ShortcutPreferencesView::presentResetConfirmation);
    layout->addWidget(m_resetButton);
    return header;
}

QWidget *ShortcutPreferencesView::makeGroups()
{
    auto *groups = new QWidget(this);
    groups->setObjectName(QStringLiteral("groups"));
    // As tall as the taller box; both boxes take that height.
    groups->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(groups);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makeLayoutModeGroup());
    layout->addWidget(makeMoveResizeModeGroup());
    return groups;
}

// Holds two groups of settings in one box: the layout rows above the second divider, the focus
// switcher's rows and its popup position below it.
QGroupBox *ShortcutPreferencesView::makeLayoutModeGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("layoutModeGroup"));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(
        headline(ShortcutSettings::groupTitle(ShortcutSettings::Group::layoutMode), group));
    layout->addWidget(PreferencesStyle::divider(group));
    for (Id id : layoutModeRows)
        layout->addWidget(shortcutRow(id, group));
    layout->addWidget(PreferencesStyle::divider(group));
    layout->addWidget(
        headline(ShortcutSettings::groupTitle(ShortcutSettings::Group::focusSwitcher), group));
    for (Id id : focusSwitcherRows)
        layout->addWidget(shortcutRow(id, group));
    layout->addWidget(makePopupPositionRow(group));
    // Both boxes get the same height; the stretch takes what is left over here, so the rows keep
    // their spacing and stay at the top.
    layout->addStretch(1);
    return group;
}

// Built like the Layout Mode box, with a single group of rows and the resize-modifier checkboxes
// under the second divider. The closing stretch again takes the spare height.
QGroupBox *ShortcutPreferencesView::makeMoveResizeModeGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("moveResizeModeGroup"));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(
        headline(ShortcutSettings::groupTitle(ShortcutSettings::Group::moveResizeMode), group));
    layout->addWidget(PreferencesStyle::divider(group));
    for (Id id : moveResizeRows)
        layout->addWidget(shortcutRow(id, group));
    layout->addWidget(PreferencesStyle::divider(group));
    layout->addWidget(makeResizeModifierRow(group));
    layout->addStretch(1);
    return group;
}

QWidget *ShortcutPreferencesView::makePopupPositionRow(QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("popupPositionRow"));
    auto *layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Popup position"), rowWidget);
    title->setFixedWidth(ShortcutRowView::titleWidth);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(title);

    m_popupPosition = new QComboBox(rowWidget);
    m_popupPosition->setObjectName(QStringLiteral("popupPositionPicker"));
    m_popupPosition->setMaximumWidth(popupPickerMaximumWidth);
    // Each item carries the raw value of its position as item data. That string is what gets
    // stored and what refresh() searches for, so a title can change without touching stored
    // settings.
    for (const PopupPositionOption &option : popupPositionOptions())
        m_popupPosition->addItem(option.title, rawValue(option.position));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex().
    // With currentIndexChanged, refresh() would write the setting back and call itself again.
    connect(m_popupPosition, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_settings.setFsPopupPosition(m_popupPosition->itemData(index).toString());
        refresh();
    });
    layout->addWidget(m_popupPosition);
    layout->addStretch(1);
    return rowWidget;
}

QWidget *ShortcutPreferencesView::makeResizeModifierRow(QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("resizeModifierRow"));
    auto *layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Resize modifier"), rowWidget);
    title->setFont(PreferencesStyle::scaledFont(title->font(), PreferencesStyle::subheadlineScale));
    PreferencesStyle::useSecondaryStyle(title);
    layout->addWidget(title);

    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(16);
    const auto &toggleTable = resizeModifierToggles();
    for (size_t i = 0; i < toggleTable.size(); ++i) {
        auto *toggle = new QCheckBox(toggleTable[i].title, rowWidget);
        // The bit is written in hexadecimal without padding: a bit of 0x20000 gives
        // "resizeModifier:20000".
        toggle->setObjectName(QStringLiteral("resizeModifier:%1").arg(toggleTable[i].bit, 0, 16));
        const quint64 bit = toggleTable[i].bit;
        // Only Command and Option get a tooltip, since PC keyboards label those keys differently;
        // Shift and Control go by the same names there.
        if (bit == ModifierFlag::Command)
            toggle->setToolTip(QStringLiteral("The Super key"));
        else if (bit == ModifierFlag::Option)
            toggle->setToolTip(QStringLiteral("The Alt key"));
        // Connected to clicked and not to toggled: the setChecked() calls in refresh() emit
        // toggled, which would write the settings back while they are merely being shown.
        connect(toggle, &QCheckBox::clicked, this,
                [this, bit](bool checked) { setResizeModifier(bit, checked); });
        toggles->addWidget(toggle);
        m_resizeToggles[i] = toggle;
    }
    layout->addLayout(toggles);
    layout->addStretch(1);
    return rowWidget;
}

ShortcutRowView *ShortcutPreferencesView::shortcutRow(Id id, QWidget *parent)
{
    const ShortcutSettings::Row settingsRow = ShortcutSettings::row(id);
    auto *view = new ShortcutRowView(settingsRow.title, parent);
    view->setObjectName(QStringLiteral("row:") + settingsRow.base);
    ShortcutPreferencesViewModel *rowModel = model(id);
    // The model drives the row directly. The button therefore returns to "Record" also when the
    // recorder ends by itself after taking a key, without the pane doing anything.
    connect(rowModel, &ShortcutPreferencesViewModel::recordingChanged, view,
            &ShortcutRowView::setRecording);
    connect(view, &ShortcutRowView::recordClicked, this, [this, id] { startRecording(id); });
    connect(view, &ShortcutRowView::stopClicked, this, [this, id] { stopRecording(id); });
    connect(view, &ShortcutRowView::clearClicked, this, [this, id] { clearShortcut(id); });
    // Makes the row reachable for refresh(). Building a second row for the same id would replace
    // this pointer, and the first row would no longer be updated.
    m_rows[size_t(id)] = view;
    return view;
}

void ShortcutPreferencesView::bind(Id id)
{
    // The callbacks hold this copy by value, so they do not reach into the pane when the model
    // calls them.
    const ShortcutSettings settings = m_settings;
    // The model calls these in the order given: key code, modifiers, then the post. Announcing
    // last lets observers, this pane among them, read both new values together.
    model(id)->bind([settings, id](int keyCode) { settings.setKeyCode(id, keyCode); },
                    [settings, id](quint32 modifiers) { settings.setModifiers(id, modifiers); },
                    [settings] { settings.postShortcutDidChange(); });
}

void ShortcutPreferencesView::configureModels()
{
    for (Id id : ShortcutSettings::allIds())
        bind(id);
    // Both steps can change stored shortcuts, so refresh() has to follow them; otherwise the rows
    // would show the values from before.
    m_settings.fillMissingDefaults();
    m_settings.migrateArrowKeyModifiers();
    refresh();
}

void ShortcutPreferencesView::stopAllRecording()
{
    for (ShortcutPreferencesViewModel *rowModel : m_models) {
        if (!rowModel->recording())
            continue;
        // The model's stopRecording() only removes the event filter and leaves the flag alone.
        // Clearing the flag is what emits recordingChanged and puts the row's button back.
        rowModel->setRecording(false);
        rowModel->stopRecording();
    }
}

void ShortcutPreferencesView::startRecording(Id id)
{
    // Recordings on other rows are not stopped. If one row is recording and a second is started,
    // the next key goes to the second, and the first goes on waiting for the key after that.
    model(id)->startRecording(&carbonMaskForFlags);
}

void ShortcutPreferencesView::stopRecording(Id id)
{
    ShortcutPreferencesViewModel *rowModel = model(id);
    // Does nothing on an idle row. On a recording one it ends the wait without writing, so the
    // stored shortcut stays as it was.
    if (!rowModel->recording())
        return;
    rowModel->setRecording(false);
    rowModel->stopRecording();
}

void ShortcutPreferencesView::clearShortcut(Id id)
{
    m_settings.clearShortcut(id);
    // Called directly, so the row is up to date whether or not the write is announced.
    refresh();
}

bool ShortcutPreferencesView::isResizeModifierOn(quint64 bit) const
{
    return m_settings.isResizeModifierOn(bit);
}

void ShortcutPreferencesView::setResizeModifier(quint64 bit, bool isOn)
{
    m_settings.setResizeModifier(bit, isOn);
    // A refused change puts the checkbox back.
    refresh();
}

void ShortcutPreferencesView::presentResetConfirmation()
{
    // One confirmation at a time: further requests are ignored until resetConfirmationFinished()
    // lowers the flag.
    if (m_showResetConfirm)
        return;
    m_showResetConfirm = true;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("resetConfirmation"));
    // open() returns at once, so the box has to outlive this method; it lives on the heap and
    // deletes itself when closed. No member keeps a pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(QStringLiteral("Reset all shortcuts to defaults?"));
    box->setText(QStringLiteral("Reset all shortcuts to defaults?"));
    box->setInformativeText(
        QStringLiteral("This will discard your current keyboard shortcut customizations."));
    QPushButton *reset =
        box->addButton(QStringLiteral("Reset All Shortcuts"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("confirmReset"));
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelReset"));
    // Return and Escape both lead to Cancel when the box opens, so neither key, pressed out of
    // habit, discards the shortcuts.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box] { resetConfirmationFinished(box); });
    box->open();
}

void ShortcutPreferencesView::resetConfirmationFinished(QMessageBox *box)
{
    // Lowered for every outcome, before the answer is looked at; otherwise a cancelled box would
    // block the next request.
    m_showResetConfirm = false;
    // Custom buttons give finished() no standard result code to test, so the role of the clicked
    // button decides. The pointer is null when the box ended without a button, which counts as
    // Cancel.
    QAbstractButton *clicked = box->clickedButton();
    if (clicked && box->buttonRole(clicked) == QMessageBox::DestructiveRole) {
        m_settings.resetAllShortcuts();
        refresh();
    }
}

void ShortcutPreferencesView::refresh()
{
    // Reads the store afresh on each call. None of the setters used in this method emits a signal
    // that the pane listens to, so showing values neither writes them nor starts another refresh.
    for (Id id : ShortcutSettings::allIds())
        row(id)->setShortcutText(displayText(m_settings.shortcut(id)));

    const QString profileRaw = m_settings.layoutProfileRaw();
    // A stored profile that matches no segment leaves all of them unchecked.
    for (QToolButton *segment : m_profileButtons)
        segment->setChecked(segment->text() == profileRaw);

    // A stored value that is no position leaves the picker without a choice.
    m_popupPosition->setCurrentIndex(m_popupPosition->findData(m_settings.fsPopupPosition()));

    const auto &toggleTable = resizeModifierToggles();
    for (size_t i = 0; i < toggleTable.size(); ++i)
        m_resizeToggles[i]->setChecked(isResizeModifierOn(toggleTable[i].bit));
}

ShortcutPreferencesViewModel *ShortcutPreferencesView::model(Id id) const
{
    return m_models[size_t(id)];
}

// Null until shortcutRow() has built the row for this id.
ShortcutRowView *ShortcutPreferencesView::row(Id id) const
{
    return m_rows[size_t(id)];
}

// The fixed order of the tests makes a combination read the same however it was pressed. Bits
// other than these four are ignored.
QString ShortcutPreferencesView::modifierSymbols(quint32 mask)
{
    QString symbols;
    if (mask & CarbonModifier::Command)
        symbols += QStringLiteral("⌘");
    if (mask & CarbonModifier::Shift)
        symbols += QStringLiteral("⇧");
    if (mask & CarbonModifier::Option)
        symbols += QStringLiteral("⌥");
    if (mask & CarbonModifier::Control)
        symbols += QStringLiteral("⌃");
    return symbols;
}

QString ShortcutPreferencesView::keyName(qint64 keyCode)
{
    // Fixed names win over the layout, so code 36 reads "Return" whatever character a layout may
    // give for it.
    if (const QString fixed = fixedKeyName(keyCode); !fixed.isEmpty())
        return fixed;
    // The table is keyed by int. Without the range check 4294967297 would be cut to 1 and show
    // another key's character; with it the row shows "Key 4294967297".
    if (keyCode >= 0 && keyCode <= std::numeric_limits<int>::max()) {
        // The profile is asked on each call, so a newly chosen one shows with the next refresh().
        // The table needs a name of its own because the iterator found below points into it.
        const QHash<int, QString> characters =
            KeyboardLayoutProfile::current().keyCodeToCharacter();
        if (const auto found = characters.constFind(int(keyCode)); found != characters.cend())
            return found.value();
    }
    return QStringLiteral("Key %1").arg(keyCode);
}

QString ShortcutPreferencesView::displayText(const ShortcutSettings::Shortcut &shortcut)
{
    // Key code 0 means no shortcut, and any stored modifiers are then left out. The recorder
    // refuses codes of 0 and below, so a recorded key does not end up reading "None".
    if (shortcut.keyCode == 0)
        return QStringLiteral("None");
    // For example, key code 49 with the Command and Control bits shows "⌘⌃Space".
    return modifierSymbols(storedMask(shortcut.modifiers)) + keyName(shortcut.keyCode);
}

const std::array<ShortcutPreferencesView::ResizeModifierToggle, 4> &
ShortcutPreferencesView::resizeModifierToggles()
{
    // Built once, on the first call. The order is that of the checkboxes on screen, and the index
    // is shared with m_resizeToggles.
    static const std::array<ResizeModifierToggle, 4> toggles = {{
        {QStringLiteral("⇧ Shift"), ModifierFlag::Shift},
        {QStringLiteral("⌘ Command"), ModifierFlag::Command},
        {QStringLiteral("⌥ Option"), ModifierFlag::Option},
        {QStringLiteral("⌃ Control"), ModifierFlag::Control},
    }};
    return toggles;
}

const std::array<ShortcutPreferencesView::PopupPositionOption, 9> &
ShortcutPreferencesView::popupPositionOptions()
{
    // The order is that of the picker's list, row by row from the top left. Stored values depend
    // on the position and not on the index, so entries can be reordered.
    static const std::array<PopupPositionOption, 9> options = {{
        {QStringLiteral("Top Left"), LabelPosition::topLeft},
        {QStringLiteral("Top"), LabelPosition::top},
        {QStringLiteral("Top Right"), LabelPosition::topRight},
        {QStringLiteral("Left"), LabelPosition::leading},
        {QStringLiteral("Center"), LabelPosition::center},
        {QStringLiteral("Right"), LabelPosition::trailing},
        {QStringLiteral("Bottom Left"), LabelPosition::bottomLeft},
        {QStringLiteral("Bottom"), LabelPosition::bottom},
        {QStringLiteral("Bottom Right"), LabelPosition::bottomRight},
    }};
    return options;
}

void ShortcutPreferencesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimized is no new showing of the pane.
    if (!event->spontaneous())
        configureModels();
}

void ShortcutPreferencesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimizing the window sends a spontaneous hide, which leaves a recording running, just as
    // the return from it does not bind the models again.
    if (!event->spontaneous())
        stopAllRecording();
}

} // namespace tilvane
