#include "appearance/AppearancePreferencesView.h"

#include "appearance/AppearanceSettings.h"
#include "appearance/ColorRow.h"
#include "appearance/LabelPositionPicker.h"
#include "appearance/LayoutAppearanceKeys.h"
#include "appearance/LayoutAppearancePreview.h"
#include "appearance/ReferenceDate.h"
#include "appearance/SliderRow.h"
#include "appearance/ThemeStore.h"
#include "appearance/ThemesListView.h"
#include "appearance/ToggleRow.h"

#include <QVBoxLayout>

namespace tilvane {

namespace {

using K = LayoutAppearanceKeys;

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// The last fallback of the colour rows.
const QColor kYellow(255, 255, 0);

} // namespace

AppearancePreferencesView::AppearancePreferencesView(QWidget *parent) : AppearancePaneFrame(360, parent)
{
    QVBoxLayout *overlay = addSection(QStringLiteral("Overlay"));
    addRow(overlay, new ColorRow(QStringLiteral("Border color"), key(K::overlayBorderColor),
                                 key(K::defaultOverlayBorderColor), kYellow));
    addRow(overlay, new ColorRow(QStringLiteral("Background"), key(K::overlayBackgroundColor),
                                 key(K::defaultOverlayBackgroundColor), kYellow));
    addRow(overlay, new SliderRow({QStringLiteral("Border width"), key(K::overlayBorderWidth),
                                   K::defaultOverlayBorderWidth, 0, 10, 0.5, QStringLiteral("%.1f")}));
    addRow(overlay, new SliderRow({QStringLiteral("Corner radius"), key(K::overlayBorderRadius),
                                   K::defaultOverlayBorderRadius, 0, 32, 1, QStringLiteral("%.0f")}));

    QVBoxLayout *text = addSection(QStringLiteral("Text"));
    addRow(text, new ColorRow(QStringLiteral("Text color"), key(K::textColor), key(K::defaultTextColor), kYellow));
    addRow(text, new ColorRow(QStringLiteral("Background"), key(K::textBackgroundColor),
                              key(K::defaultTextBackgroundColor), kYellow));
    addRow(text, new ColorRow(QStringLiteral("Border color"), key(K::textBorderColor),
                              key(K::defaultTextBorderColor), kYellow));
    addRow(text, new SliderRow({QStringLiteral("Border width"), key(K::textBorderWidth), K::defaultTextBorderWidth,
                                0, 10, 0.5, QStringLiteral("%.1f")}));
    addRow(text, new SliderRow({QStringLiteral("Size"), key(K::textSize), K::defaultTextSize, 10, 64, 1,
                                QStringLiteral("%.0f")}));
    addRow(text, new SliderRow({QStringLiteral("Corner radius"), key(K::textBorderRadius),
                                K::defaultTextBorderRadius, 0, 16, 1, QStringLiteral("%.0f")}));
    addRow(text, new LabelPositionPicker(key(K::labelPosition), LabelPosition::center));
    addRow(text, new ToggleRow(QStringLiteral("Bold"), key(K::isTextBold), K::defaultIsTextBold));
    finishSettingsColumn();

    m_preview = new LayoutAppearancePreview(previewColumn());
    previewLayout()->addWidget(m_preview);
    registerRow(m_preview->gridSwitch());
    connect(this, &AppearancePaneFrame::settingsChanged, m_preview, &LayoutAppearancePreview::reload);
}

AppearancePreferencesView::~AppearancePreferencesView() = default;

ThemeStore &AppearancePreferencesView::themeStore()
{
    if (!m_themeStore)
        m_themeStore = new ThemeStore(this);
    return *m_themeStore;
}

void AppearancePreferencesView::showEvent(QShowEvent *event)
{
    themeStore();
    AppearancePaneFrame::showEvent(event);
}

QString AppearancePreferencesView::resetTitle() const
{
    return QStringLiteral("Reset Layout appearance to defaults?");
}

QString AppearancePreferencesView::resetMessage() const
{
    return QStringLiteral("This will discard your current Layout overlay customizations.");
}

void AppearancePreferencesView::saveCurrentTheme()
{
    Theme t;
    t.id = QUuid::createUuid();
    t.name = nameForNewTheme();
    t.overlayBorderColorHex = AppearanceSettings::text(key(K::overlayBorderColor), key(K::defaultOverlayBorderColor));
    t.overlayBackgroundColorHex =
        AppearanceSettings::text(key(K::overlayBackgroundColor), key(K::defaultOverlayBackgroundColor));
    t.overlayBorderWidth = AppearanceSettings::number(key(K::overlayBorderWidth), K::defaultOverlayBorderWidth);
    t.overlayBorderRadius = AppearanceSettings::number(key(K::overlayBorderRadius), K::defaultOverlayBorderRadius);
    t.textBorderColorHex = AppearanceSettings::text(key(K::textBorderColor), key(K::defaultTextBorderColor));
    t.textBackgroundColorHex =
        AppearanceSettings::text(key(K::textBackgroundColor), key(K::defaultTextBackgroundColor));
    t.textBorderWidth = AppearanceSettings::number(key(K::textBorderWidth), K::defaultTextBorderWidth);
    t.textColorHex = AppearanceSettings::text(key(K::textColor), key(K::defaultTextColor));
    t.textSize = AppearanceSettings::number(key(K::textSize), K::defaultTextSize);
    t.textBorderRadius = AppearanceSettings::number(key(K::textBorderRadius), K::defaultTextBorderRadius);
    t.isTextBold = AppearanceSettings::flag(key(K::isTextBold), K::defaultIsTextBold);
    t.labelPositionRaw = rawValue(AppearanceSettings::labelPosition(key(K::labelPosition), LabelPosition::center));
    t.createdAt = ReferenceDate::now();
    t.updatedAt = ReferenceDate::now();

    // Renames and deletions made meanwhile in a themes sheet are kept.
    ThemeStore &store = themeStore();
    store.reload();
    store.append(t);
    store.save();
    setThemeNameToSave(QString());
}

void AppearancePreferencesView::applyTheme(const Theme &theme)
{
    AppearanceSettings::setText(key(K::overlayBorderColor), theme.overlayBorderColorHex);
    AppearanceSettings::setText(key(K::overlayBackgroundColor), theme.overlayBackgroundColorHex);
    AppearanceSettings::setNumber(key(K::overlayBorderWidth), theme.overlayBorderWidth);
    AppearanceSettings::setNumber(key(K::overlayBorderRadius), theme.overlayBorderRadius);
    AppearanceSettings::setText(key(K::textBorderColor), theme.textBorderColorHex);
    AppearanceSettings::setText(key(K::textBackgroundColor), theme.textBackgroundColorHex);
    AppearanceSettings::setNumber(key(K::textBorderWidth), theme.textBorderWidth);
    AppearanceSettings::setText(key(K::textColor), theme.textColorHex);
    AppearanceSettings::setNumber(key(K::textSize), theme.textSize);
    AppearanceSettings::setNumber(key(K::textBorderRadius), theme.textBorderRadius);
    AppearanceSettings::setFlag(key(K::isTextBold), theme.isTextBold);
    if (const auto position = labelPositionFromRawValue(theme.labelPositionRaw))
        AppearanceSettings::setText(key(K::labelPosition), rawValue(*position));
    reloadSettings();
}

void AppearancePreferencesView::resetToDefaults()
{
    AppearanceSettings::setText(key(K::overlayBorderColor), key(K::defaultOverlayBorderColor));
    AppearanceSettings::setText(key(K::overlayBackgroundColor), key(K::defaultOverlayBackgroundColor));
    AppearanceSettings::setNumber(key(K::overlayBorderWidth), K::defaultOverlayBorderWidth);
    AppearanceSettings::setNumber(key(K::overlayBorderRadius), K::defaultOverlayBorderRadius);
    AppearanceSettings::setText(key(K::textBorderColor), key(K::defaultTextBorderColor));
    AppearanceSettings::setText(key(K::textBackgroundColor), key(K::defaultTextBackgroundColor));
    AppearanceSettings::setNumber(key(K::textBorderWidth), K::defaultTextBorderWidth);
    AppearanceSettings::setText(key(K::textColor), key(K::defaultTextColor));
    AppearanceSettings::setNumber(key(K::textSize), K::defaultTextSize);
    AppearanceSettings::setNumber(key(K::textBorderRadius), K::defaultTextBorderRadius);
    AppearanceSettings::setFlag(key(K::isTextBold), K::defaultIsTextBold);
    AppearanceSettings::setText(key(K::labelPosition), key(K::defaultLabelPosition));
}

QDialog *AppearancePreferencesView::makeThemesListSheet()
{
    return new ThemesListView([this](const Theme &theme) { applyTheme(theme); }, this);
}

void AppearancePreferencesView::themesListClosed()
{
    themeStore().reload();
}

} // namespace tilvane
