#include "appearance/WindowSwitcherAppearanceView.h"

#include "appearance/AppearanceSettings.h"
#include "appearance/AppearanceStyle.h"
#include "appearance/ColorRow.h"
#include "appearance/DisplayModePicker.h"
#include "appearance/LabelPositionPicker.h"
#include "appearance/ReferenceDate.h"
#include "appearance/SliderRow.h"
#include "appearance/SwitcherPreviewBox.h"
#include "appearance/SwitcherThemeStore.h"
#include "appearance/SwitcherThemesListView.h"
#include "appearance/ToggleRow.h"
#include "appearance/WindowSwitcherAppearanceKeys.h"
#include "appearance/WindowSwitcherAppearancePreview.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

namespace {

using K = WindowSwitcherAppearanceKeys;

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// The last fallback of the colour rows.
const QColor kBlue(0, 0, 255);

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(AppearanceStyle::caption());
    label->setWordWrap(true);
    AppearanceStyle::setForeground(label, AppearanceStyle::secondary());
    return label;
}

} // namespace

WindowSwitcherAppearanceView::WindowSwitcherAppearanceView(QWidget *parent) : AppearancePaneFrame(360, parent)
{
    QVBoxLayout *border = addSection(QStringLiteral("Window Border"));
    addRow(border, new ColorRow(QStringLiteral("Border color"), key(K::borderColor), key(K::defaultBorderColor), kBlue));
    addRow(border, new ColorRow(QStringLiteral("Background"), key(K::backgroundColor), key(K::defaultBackgroundColor),
                                kBlue));
    addRow(border, new SliderRow({QStringLiteral("Border width"), key(K::borderWidth), K::defaultBorderWidth, 0, 10,
                                  0.5, QStringLiteral("%.1f")}));
    addRow(border, new SliderRow({QStringLiteral("Corner radius"), key(K::borderRadius), K::defaultBorderRadius, 0, 32,
                                  1, QStringLiteral("%.0f")}));

    QVBoxLayout *label = addSection(QStringLiteral("Label"));
    addRow(label, new ColorRow(QStringLiteral("Text color"), key(K::textColor), key(K::defaultTextColor), kBlue));
    addRow(label, new ColorRow(QStringLiteral("Background"), key(K::textBackgroundColor),
                               key(K::defaultTextBackgroundColor), kBlue));
    addRow(label, new ColorRow(QStringLiteral("Border color"), key(K::textBorderColor), key(K::defaultTextBorderColor),
                               kBlue));
    addRow(label, new SliderRow({QStringLiteral("Border width"), key(K::textBorderWidth), K::defaultTextBorderWidth, 0,
                                 10, 0.5, QStringLiteral("%.1f")}));
    addRow(label, new SliderRow({QStringLiteral("Size"), key(K::textSize), K::defaultTextSize, 10, 96, 1,
                                 QStringLiteral("%.0f")}));
    addRow(label, new SliderRow({QStringLiteral("Corner radius"), key(K::textBorderRadius), K::defaultTextBorderRadius,
                                 0, 16, 1, QStringLiteral("%.0f")}));
    addRow(label, new LabelPositionPicker(key(K::labelPosition), LabelPosition::topLeft));
    addRow(label, new ToggleRow(QStringLiteral("Bold"), key(K::textBold), K::defaultTextBold));

    QVBoxLayout *info = addSection(QStringLiteral("Window Info"));
    addRow(info, new ToggleRow(QStringLiteral("Show app name and window title"), key(K::showWindowInfo),
                               K::defaultShowWindowInfo));
    m_windowInfoCaption = caption(QStringLiteral(
        "When enabled, displays the application name and window title below the keyboard shortcut label."));
    info->addWidget(m_windowInfoCaption);

    QVBoxLayout *mode = addSection(QStringLiteral("Default Display Mode"));
    addRow(mode, new DisplayModePicker(key(K::defaultDisplayMode), FocusSwitcherDisplayMode::framesAndLabels),
           Qt::AlignLeft);
    m_displayModeCaption = caption(QStringLiteral("Choose what is shown when you first activate the focus switcher. "
                                                  "You can toggle between modes using the configured key."));
    mode->addWidget(m_displayModeCaption);
    finishSettingsColumn();

    m_preview = new WindowSwitcherAppearancePreview(previewColumn());
    previewLayout()->addWidget(m_preview);
    connect(this, &AppearancePaneFrame::settingsChanged, m_preview, &WindowSwitcherAppearancePreview::reload);
}

WindowSwitcherAppearanceView::~WindowSwitcherAppearanceView() = default;

SwitcherThemeStore &WindowSwitcherAppearanceView::themeStore()
{
    if (!m_themeStore)
        m_themeStore = new SwitcherThemeStore(this);
    return *m_themeStore;
}

bool WindowSwitcherAppearanceView::showPreviewGrid() const
{
    return m_preview->gridSwitch()->isChecked();
}

void WindowSwitcherAppearanceView::showEvent(QShowEvent *event)
{
    themeStore();
    AppearancePaneFrame::showEvent(event);
}

QString WindowSwitcherAppearanceView::resetTitle() const
{
    return QStringLiteral("Reset Window Switcher appearance to defaults?");
}

QString WindowSwitcherAppearanceView::resetMessage() const
{
    return QStringLiteral("This will discard your current Window Switcher customizations.");
}

void WindowSwitcherAppearanceView::saveCurrentTheme()
{
    SwitcherTheme t;
    t.id = QUuid::createUuid();
    t.name = nameForNewTheme();
    t.overlayBorderColorHex = AppearanceSettings::text(key(K::borderColor), key(K::defaultBorderColor));
    t.overlayBackgroundColorHex = AppearanceSettings::text(key(K::backgroundColor), key(K::defaultBackgroundColor));
    t.overlayBorderWidth = AppearanceSettings::number(key(K::borderWidth), K::defaultBorderWidth);
    t.overlayBorderRadius = AppearanceSettings::number(key(K::borderRadius), K::defaultBorderRadius);
    t.textBorderColorHex = AppearanceSettings::text(key(K::textBorderColor), key(K::defaultTextBorderColor));
    t.textBackgroundColorHex =
        AppearanceSettings::text(key(K::textBackgroundColor), key(K::defaultTextBackgroundColor));
    t.textBorderWidth = AppearanceSettings::number(key(K::textBorderWidth), K::defaultTextBorderWidth);
    t.textColorHex = AppearanceSettings::text(key(K::textColor), key(K::defaultTextColor));
    t.textSize = AppearanceSettings::number(key(K::textSize), K::defaultTextSize);
    t.textBorderRadius = AppearanceSettings::number(key(K::textBorderRadius), K::defaultTextBorderRadius);
    t.isTextBold = AppearanceSettings::flag(key(K::textBold), K::defaultTextBold);
    t.labelPositionRaw = rawValue(AppearanceSettings::labelPosition(key(K::labelPosition), LabelPosition::topLeft));
    t.showWindowInfo = AppearanceSettings::flag(key(K::showWindowInfo), K::defaultShowWindowInfo);
    t.defaultDisplayModeRaw = rawValue(
        AppearanceSettings::displayMode(key(K::defaultDisplayMode), FocusSwitcherDisplayMode::framesAndLabels));
    t.createdAt = ReferenceDate::now();
    t.updatedAt = ReferenceDate::now();

    // Renames and deletions made meanwhile in a themes sheet are kept.
    SwitcherThemeStore &store = themeStore();
    store.reload();
    store.append(t);
    store.save();
    setThemeNameToSave(QString());
}

void WindowSwitcherAppearanceView::applyTheme(const SwitcherTheme &theme)
{
    AppearanceSettings::setText(key(K::borderColor), theme.overlayBorderColorHex);
    AppearanceSettings::setText(key(K::backgroundColor), theme.overlayBackgroundColorHex);
    AppearanceSettings::setNumber(key(K::borderWidth), theme.overlayBorderWidth);
    AppearanceSettings::setNumber(key(K::borderRadius), theme.overlayBorderRadius);
    AppearanceSettings::setText(key(K::textBorderColor), theme.textBorderColorHex);
    AppearanceSettings::setText(key(K::textBackgroundColor), theme.textBackgroundColorHex);
    AppearanceSettings::setNumber(key(K::textBorderWidth), theme.textBorderWidth);
    AppearanceSettings::setText(key(K::textColor), theme.textColorHex);
    AppearanceSettings::setNumber(key(K::textSize), theme.textSize);
    AppearanceSettings::setNumber(key(K::textBorderRadius), theme.textBorderRadius);
    AppearanceSettings::setFlag(key(K::textBold), theme.isTextBold);
    if (const auto position = labelPositionFromRawValue(theme.labelPositionRaw))
        AppearanceSettings::setText(key(K::labelPosition), rawValue(*position));
    AppearanceSettings::setFlag(key(K::showWindowInfo), theme.showWindowInfo);
    if (const auto mode = focusSwitcherDisplayModeFromRawValue(theme.defaultDisplayModeRaw))
        AppearanceSettings::setText(key(K::defaultDisplayMode), rawValue(*mode));
    reloadSettings();
}

void WindowSwitcherAppearanceView::resetToDefaults()
{
    AppearanceSettings::setText(key(K::borderColor), key(K::defaultBorderColor));
    AppearanceSettings::setText(key(K::backgroundColor), key(K::defaultBackgroundColor));
    AppearanceSettings::setNumber(key(K::borderWidth), K::defaultBorderWidth);
    AppearanceSettings::setNumber(key(K::borderRadius), K::defaultBorderRadius);
    AppearanceSettings::setText(key(K::textBorderColor), key(K::defaultTextBorderColor));
    AppearanceSettings::setText(key(K::textBackgroundColor), key(K::defaultTextBackgroundColor));
    AppearanceSettings::setNumber(key(K::textBorderWidth), K::defaultTextBorderWidth);
    AppearanceSettings::setText(key(K::textColor), key(K::defaultTextColor));
    AppearanceSettings::setNumber(key(K::textSize), K::defaultTextSize);
    AppearanceSettings::setNumber(key(K::textBorderRadius), K::defaultTextBorderRadius);
    AppearanceSettings::setFlag(key(K::textBold), K::defaultTextBold);
    AppearanceSettings::setText(key(K::labelPosition), key(K::defaultLabelPosition));
    AppearanceSettings::setFlag(key(K::showWindowInfo), K::defaultShowWindowInfo);
    AppearanceSettings::setText(key(K::defaultDisplayMode), key(K::defaultDisplayModeValue));
}

QDialog *WindowSwitcherAppearanceView::makeThemesListSheet()
{
    return new SwitcherThemesListView([this](const SwitcherTheme &theme) { applyTheme(theme); }, this);
}

void WindowSwitcherAppearanceView::themesListClosed()
{
    themeStore().reload();
}

} // namespace tilvane
