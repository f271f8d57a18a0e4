/*
 * Builds the scrolling settings column, preview column and button bar of a pane, and runs its
 * dialogs. A row's change is passed on as settingsChanged; reloadSettings goes the other way,
 * making each registered row read its setting again before it emits the same signal. The themes
 * sheet, the save alert and the reset box open without blocking, so their results arrive through
 * signals. Each is held in a QPointer that clears itself when the closed dialog is deleted, and
 * that pointer also tells whether the dialog is still open.
 */
#include "appearance/AppearancePaneFrame.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/CloseKeyWindow.h"
#include "appearance/ThemeNameAlert.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace tilvane {

namespace {
// Fixed, so a wider window widens only the preview. With a preview minimum of 360 the content
// needs 16 + 420 + 18 + 360 + 16 = 830 pixels across before it scrolls.
constexpr int kSettingsColumnWidth = 420;
} // namespace

QString AppearancePaneFrame::saveThemeAlertMessage()
{
    return QStringLiteral("Enter a name for this theme.");
}

AppearancePaneFrame::AppearancePaneFrame(int previewMinimumWidth, QWidget *parent) : QWidget(parent)
{
    // Settings and preview, side by side; they scroll when the window is
    // smaller than they are.
    auto *content = new QWidget;
    auto *settingsAndPreview = new QHBoxLayout(content);
    settingsAndPreview->setSpacing(18);
    settingsAndPreview->setContentsMargins(16, 16, 16, 16);
    settingsAndPreview->setAlignment(Qt::AlignTop);

    m_settingsColumn = new QWidget(content);
    m_settingsColumn->setObjectName(QStringLiteral("settingsColumn"));
    m_settingsColumn->setFixedWidth(kSettingsColumnWidth);
    m_settingsLayout = new QVBoxLayout(m_settingsColumn);
    m_settingsLayout->setContentsMargins(0, 0, 0, 0);
    m_settingsLayout->setSpacing(14);

    m_previewColumn = new QWidget(content);
    m_previewColumn->setObjectName(QStringLiteral("previewColumn"));
    m_previewColumn->setMinimumWidth(previewMinimumWidth);
    m_previewLayout = new QVBoxLayout(m_previewColumn);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLayout->setSpacing(12);

    settingsAndPreview->addWidget(m_settingsColumn, 0, Qt::AlignTop);
    settingsAndPreview->addWidget(m_previewColumn, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the viewport; without it the content would keep its own size and
    // the preview could not take up spare width.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    QFrame *divider = AppearanceStyle::divider(this);

    m_manageThemesButton = new QPushButton(QStringLiteral("Manage Themes…"), this);
    m_resetButton = new QPushButton(QStringLiteral("Reset to Defaults"), this);
    m_saveButton = new QPushButton(QStringLiteral("Save Current Theme"), this);
    m_saveButton->setDefault(true);
    m_saveButton->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    // Inside a dialog, an auto-default button becomes the default while it has focus, so Enter
    // would press it in place of the save button.
    for (QPushButton *button : {m_manageThemesButton, m_resetButton, m_saveButton, m_closeButton})
        button->setAutoDefault(false);
    // A widget of its own, so that its buttons stand the style's spacing
    // apart rather than taking the pane stack's spacing of 0.
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("buttonBar"));
    auto *buttonBar = new QHBoxLayout(m_buttonBar);
    buttonBar->setContentsMargins(16, 12, 16, 12);
    buttonBar->addWidget(m_manageThemesButton);
    buttonBar->addWidget(m_resetButton);
    buttonBar->addStretch(1);
    buttonBar->addWidget(m_saveButton);
    buttonBar->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(divider);
    layout->addWidget(m_buttonBar);

    connect(m_manageThemesButton, &QPushButton::clicked, this, &AppearancePaneFrame::showThemesList);
    connect(m_resetButton, &QPushButton::clicked, this, &AppearancePaneFrame::showResetConfirm);
    connect(m_saveButton, &QPushButton::clicked, this, &AppearancePaneFrame::showSaveAlert);
    connect(m_closeButton, &QPushButton::clicked, this, [] { closeKeyWindow(); });
    // Window-wide while this pane is shown; a hidden tab's shortcuts are off.
    m_saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(m_saveShortcut, &QShortcut::activated, this, &AppearancePaneFrame::showSaveAlert);
    m_closeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(m_closeShortcut, &QShortcut::activated, this, [] { closeKeyWindow(); });
}

// Sections stack in the order of the calls, and m_sections keeps the same order. The caller fills
// the returned layout, which the group box owns.
QVBoxLayout *AppearancePaneFrame::addSection(const QString &title, int spacing)
{
    auto *box = new QGroupBox(title, m_settingsColumn);
    auto *stack = new QVBoxLayout(box);
    stack->setSpacing(spacing);
    stack->setContentsMargins(10, 10, 10, 10);
    m_settingsLayout->addWidget(box);
    m_sections.append(box);
    return stack;
}

void AppearancePaneFrame::finishSettingsColumn()
{
    // The stretch takes the spare height, so the sections stay packed at the top. Call this after
    // the last addSection, as a later section would land below the stretch.
    m_settingsLayout->addStretch(1);
}

// A row that is only put in a layout, and not registered, would miss reloadSettings, and its
// changes would not reach the preview.
void AppearancePaneFrame::registerRow(SettingRow *row)
{
    m_rows.append(row);
    connect(row, &SettingRow::changed, this, &AppearancePaneFrame::settingsChanged);
}

void AppearancePaneFrame::addToLayout(QVBoxLayout *layout, QWidget *widget, Qt::Alignment alignment)
{
    layout->addWidget(widget, 0, alignment);
}

void AppearancePaneFrame::reloadSettings()
{
    for (SettingRow *row : std::as_const(m_rows))
        row->reload();
    // Emitted here as well, so that listeners redraw once all rows are up to date, even if no row
    // reports a change.
    emit settingsChanged();
}

QString AppearancePaneFrame::nameForNewTheme() const
{
    return m_themeNameToSave.isEmpty() ? QStringLiteral("Untitled") : m_themeNameToSave;
}

void AppearancePaneFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Another writer may have changed the keys while the pane was hidden.
    reloadSettings();
}

// The pointer stays set until the closed sheet is deleted, so a second request while it is open
// does nothing.
void AppearancePaneFrame::showThemesList()
{
    if (m_themesListSheet)
        return;
    QDialog *sheet = makeThemesListSheet();
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // finished comes however the sheet is closed. The pane's store is brought up to date first,
    // then the rows show what an applied theme wrote.
    connect(sheet, &QDialog::finished, this, [this] {
        themesListClosed();
        reloadSettings();
    });
    m_themesListSheet = sheet;
    sheet->open();
}

// Reached from both the button and Ctrl+S. It does nothing while any of the three dialogs is open,
// so a save cannot start on top of a reset or the themes sheet.
void AppearancePaneFrame::showSaveAlert()
{
    if (m_saveAlert || m_themesListSheet || m_resetConfirm)
        return;
    auto *alert = new ThemeNameAlert(QStringLiteral("Save Theme"), saveThemeAlertMessage(),
                                     QStringLiteral("Save"), m_themeNameToSave, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the member equal to the field, so the name is already there when accepted runs
    // saveCurrentTheme. Rejecting the alert clears it, and the next alert starts empty.
    connect(alert->field(), &QLineEdit::textChanged, this, [this](const QString &text) { m_themeNameToSave = text; });
    connect(alert, &QDialog::accepted, this, [this] { saveCurrentTheme(); });
    connect(alert, &QDialog::rejected, this, [this] { cancelSaveTheme(); });
    m_saveAlert = alert;
    alert->open();
}

void AppearancePaneFrame::showResetConfirm()
{
    if (m_resetConfirm)
        return;
    auto *box = new QMessageBox(this);
    box->setWindowTitle(resetTitle());
    box->setIcon(QMessageBox::Warning);
    box->setText(resetTitle());
    box->setInformativeText(resetMessage());
    QPushButton *reset = box->addButton(QStringLiteral("Reset to Defaults"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel answers both Enter and Escape, so the settings are discarded only by choosing the
    // reset button itself.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The button is compared by pointer because it was added with a role and has no standard
    // button code. The defaults are written before the reload, since the rows read the stored
    // values back.
    connect(box, &QMessageBox::buttonClicked, this, [this, reset](QAbstractButton *clicked) {
        if (clicked != reset)
            return;
        resetToDefaults();
        reloadSettings();
    });
    m_resetConfirm = box;
    box->open();
}

} // namespace tilvane
