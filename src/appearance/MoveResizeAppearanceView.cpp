#include "appearance/MoveResizeAppearanceView.h"

#include "appearance/AppearanceSettings.h"
#include "appearance/ColorRow.h"
#include "appearance/CornerRadiusPicker.h"
#include "appearance/MoveResizeAppearanceKeys.h"
#include "appearance/MoveResizeAppearancePreview.h"
#include "appearance/MoveResizeThemeStore.h"
#include "appearance/MoveResizeThemesListView.h"
#include "appearance/ReferenceDate.h"
#include "appearance/SliderRow.h"
#include "appearance/ToggleRow.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

namespace {

using K = MoveResizeAppearanceKeys;

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// The last fallback of the colour rows.
const QColor kYellow(255, 255, 0);

} // namespace

MoveResizeAppearanceView::MoveResizeAppearanceView(QWidget *parent) : AppearancePaneFrame(300, parent)
{
    struct FrameKeys
    {
        const char *title, *color, *defaultColor, *width, *glow;
        double defaultWidth;
        bool defaultGlow;
    };
    const FrameKeys frames[] = {
        {"Selection Frame", K::selectionColor, K::defaultSelectionColor, K::selectionBorderWidth, K::selectionGlow,
         K::defaultSelectionBorderWidth, K::defaultSelectionGlow},
        {"Snap Target Frame", K::snapTargetColor, K::defaultSnapTargetColor, K::snapTargetBorderWidth,
         K::snapTargetGlow, K::defaultSnapTargetBorderWidth, K::defaultSnapTargetGlow},
    };
    for (const FrameKeys &f : frames) {
        QVBoxLayout *section = addSection(QString::fromLatin1(f.title));
        addRow(section, new ColorRow(QStringLiteral("Border color"), key(f.color), key(f.defaultColor), kYellow));
        addRow(section, new SliderRow({QStringLiteral("Border width"), key(f.width), f.defaultWidth, 1, 10, 0.5,
                                       QStringLiteral("%.1f")}));
        addRow(section, new ToggleRow(QStringLiteral("Glow effect"), key(f.glow), f.defaultGlow));
    }

    QVBoxLayout *radius = addSection(QStringLiteral("Corner Radius"), 6);
    m_radiusLabel = new QLabel(QStringLiteral("Radius (px)"));
    radius->addWidget(m_radiusLabel, 0, Qt::AlignLeft);
    addRow(radius, new CornerRadiusPicker(key(K::cornerRadius), K::defaultCornerRadius));

    QVBoxLayout *behavior = addSection(QStringLiteral("Behavior"));
    addRow(behavior, new SliderRow({QStringLiteral("Move step (px)"), key(K::moveStep), K::defaultMoveStep, 5, 50, 5,
                                    QStringLiteral("%.0f")}));
    addRow(behavior, new SliderRow({QStringLiteral("Snap distance (px)"), key(K::snapThreshold),
                                    K::defaultSnapThreshold, 5, 50, 5, QStringLiteral("%.0f")}));
    addRow(behavior, new SliderRow({QStringLiteral("Snap resistance"), key(K::snapResistance),
                                    K::defaultSnapResistance, 1, 10, 1, QStringLiteral("%.0f")}));
    finishSettingsColumn();

    m_preview = new MoveResizeAppearancePreview(previewColumn());
    previewLayout()->addWidget(m_preview);
    registerRow(m_preview->snapSwitch());
    connect(this, &AppearancePaneFrame::settingsChanged, m_preview, &MoveResizeAppearancePreview::reload);
    connect(this, &AppearancePaneFrame::settingsChanged, this, &MoveResizeAppearanceView::updateSnapRows);
    updateSnapRows();
}

MoveResizeAppearanceView::~MoveResizeAppearanceView() = default;

MoveResizeThemeStore &MoveResizeAppearanceView::themeStore()
{
    if (!m_themeStore)
        m_themeStore = new MoveResizeThemeStore(this);
    return *m_themeStore;
}

void MoveResizeAppearanceView::showEvent(QShowEvent *event)
{
    themeStore();
    AppearancePaneFrame::showEvent(event);
}

void MoveResizeAppearanceView::updateSnapRows()
{
    const bool snapping = AppearanceSettings::flag(key(K::snapEnabled), K::defaultSnapEnabled);
    for (const char *k : {K::snapThreshold, K::snapResistance}) {
        SliderRow *row = this->row<SliderRow>(key(k));
        if (!row)
            continue;
        row->setEnabled(snapping);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(row);
            row->setGraphicsEffect(effect);
        }
        effect->setOpacity(snapping ? 1.0 : 0.5);
    }
}

QString MoveResizeAppearanceView::resetTitle() const
{
    return QStringLiteral("Reset Move/Resize appearance to defaults?");
}

QString MoveResizeAppearanceView::resetMessage() const
{
    return QStringLiteral("This will discard your current Move/Resize customizations.");
}

void MoveResizeAppearanceView::saveCurrentTheme()
{
    MoveResizeTheme t;
    t.id = QUuid::createUuid();
    t.name = nameForNewTheme();
    t.selectionColorHex = AppearanceSettings::text(key(K::selectionColor), key(K::defaultSelectionColor));
    t.selectionBorderWidth = AppearanceSettings::number(key(K::selectionBorderWidth), K::defaultSelectionBorderWidth);
    t.selectionGlow = AppearanceSettings::flag(key(K::selectionGlow), K::defaultSelectionGlow);
    t.snapTargetColorHex = AppearanceSettings::text(key(K::snapTargetColor), key(K::defaultSnapTargetColor));
    t.snapTargetBorderWidth =
        AppearanceSettings::number(key(K::snapTargetBorderWidth), K::defaultSnapTargetBorderWidth);
    t.snapTargetGlow = AppearanceSettings::flag(key(K::snapTargetGlow), K::defaultSnapTargetGlow);
    t.cornerRadius = AppearanceSettings::integer(key(K::cornerRadius), K::defaultCornerRadius);
    t.snapEnabled = AppearanceSettings::flag(key(K::snapEnabled), K::defaultSnapEnabled);
    t.snapThreshold = AppearanceSettings::number(key(K::snapThreshold), K::defaultSnapThreshold);
    t.snapResistance = AppearanceSettings::number(key(K::snapResistance), K::defaultSnapResistance);
    t.moveStep = AppearanceSettings::number(key(K::moveStep), K::defaultMoveStep);
    t.createdAt = ReferenceDate::now();
    t.updatedAt = ReferenceDate::now();

    // Renames and deletions made meanwhile in a themes sheet are kept.
    MoveResizeThemeStore &store = themeStore();
    store.reload();
    store.append(t);
    store.save();
    setThemeNameToSave(QString());
}

void MoveResizeAppearanceView::applyTheme(const MoveResizeTheme &theme)
{
    AppearanceSettings::setText(key(K::selectionColor), theme.selectionColorHex);
    AppearanceSettings::setNumber(key(K::selectionBorderWidth), theme.selectionBorderWidth);
    AppearanceSettings::setFlag(key(K::selectionGlow), theme.selectionGlow);
    AppearanceSettings::setText(key(K::snapTargetColor), theme.snapTargetColorHex);
    AppearanceSettings::setNumber(key(K::snapTargetBorderWidth), theme.snapTargetBorderWidth);
    AppearanceSettings::setFlag(key(K::snapTargetGlow), theme.snapTargetGlow);
    AppearanceSettings::setInteger(key(K::cornerRadius), theme.cornerRadius);
    AppearanceSettings::setFlag(key(K::snapEnabled), theme.snapEnabled);
    AppearanceSettings::setNumber(key(K::snapThreshold), theme.snapThreshold);
    AppearanceSettings::setNumber(key(K::snapResistance), theme.snapResistance);
    AppearanceSettings::setNumber(key(K::moveStep), theme.moveStep);
    reloadSettings();
}

void MoveResizeAppearanceView::resetToDefaults()
{
    AppearanceSettings::setText(key(K::selectionColor), key(K::defaultSelectionColor));
    AppearanceSettings::setNumber(key(K::selectionBorderWidth), K::defaultSelectionBorderWidth);
    AppearanceSettings::setFlag(key(K::selectionGlow), K::defaultSelectionGlow);
    AppearanceSettings::setText(key(K::snapTargetColor), key(K::defaultSnapTargetColor));
    AppearanceSettings::setNumber(key(K::snapTargetBorderWidth), K::defaultSnapTargetBorderWidth);
    AppearanceSettings::setFlag(key(K::snapTargetGlow), K::defaultSnapTargetGlow);
    AppearanceSettings::setInteger(key(K::cornerRadius), K::defaultCornerRadius);
    AppearanceSettings::setFlag(key(K::snapEnabled), K::defaultSnapEnabled);
    AppearanceSettings::setNumber(key(K::snapThreshold), K::defaultSnapThreshold);
    AppearanceSettings::setNumber(key(K::snapResistance), K::defaultSnapResistance);
    AppearanceSettings::setNumber(key(K::moveStep), K::defaultMoveStep);
}

QDialog *MoveResizeAppearanceView::makeThemesListSheet()
{
    return new MoveResizeThemesListView([this](const MoveResizeTheme &theme) { applyTheme(theme); }, this);
}

void MoveResizeAppearanceView::themesListClosed()
{
    themeStore().reload();
}

} // namespace tilvane
