/*
 * Builds the pane's rows, each tied to a settings key, and hands the base class the list that
 * links those settings to the fields of a theme. The settings column is filled first and closed
 * with finishSettingsColumn, then the preview is put in its own column. From then on
 * settingsChanged drives both the picture and the state of the two snap rows, which read the
 * stored values again rather than asking each other.
 */
#include "appearance/MoveResizeAppearanceView.h"

#include "settings/AppearanceSettings.h"
#include "appearance/ColorRow.h"
#include "appearance/CornerRadiusPicker.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "appearance/MoveResizeAppearancePreview.h"
#include "appearance/MoveResizeThemesListView.h"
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

// The settings a MoveResizeTheme keeps, in its field order.
ThemedSettings<MoveResizeTheme> themedSettings()
{
    using S = ThemedSettings<MoveResizeTheme>;
    using T = MoveResizeTheme;
    // Each entry joins a settings key, its default and the theme member that holds the value, and
    // its kind has to fit the member's type: cornerRadius is a qint64, so it is an Integer, while
    // the widths are Numbers. The theme's id, name, dates and notes are not settings and have no
    // entry.
    return {
        S::Text{K::selectionColor, K::defaultSelectionColor, &T::selectionColorHex},
        S::Number{K::selectionBorderWidth, K::defaultSelectionBorderWidth, &T::selectionBorderWidth},
        S::Flag{K::selectionGlow, K::defaultSelectionGlow, &T::selectionGlow},
        S::Text{K::snapTargetColor, K::defaultSnapTargetColor, &T::snapTargetColorHex},
        S::Number{K::snapTargetBorderWidth, K::defaultSnapTargetBorderWidth, &T::snapTargetBorderWidth},
        S::Flag{K::snapTargetGlow, K::defaultSnapTargetGlow, &T::snapTargetGlow},
        S::Integer{K::cornerRadius, K::defaultCornerRadius, &T::cornerRadius},
        S::Flag{K::snapEnabled, K::defaultSnapEnabled, &T::snapEnabled},
        S::Number{K::snapThreshold, K::defaultSnapThreshold, &T::snapThreshold},
        S::Number{K::snapResistance, K::defaultSnapResistance, &T::snapResistance},
        S::Number{K::moveStep, K::defaultMoveStep, &T::moveStep},
    };
}

} // namespace

MoveResizeAppearanceView::MoveResizeAppearanceView(QWidget *parent)
    : ThemedAppearancePane(300, themedSettings(), parent)
{
    // The two frame sections differ only in these values, so one loop builds both.
    struct FrameKeys
    {
        const char *title, *color, *defaultColor, *width, *glow;
        double defaultWidth;
        bool defaultGlow;
    };
    // The first five values are all plain strings, so two of them in the wrong order would still
    // compile and tie a row to the wrong setting.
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
    // Keeps the label at its own width instead of stretching it across the section.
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
    // The preview makes this switch itself, so it does not pass through addRow like the other rows
    // and is registered here.
    registerRow(m_preview->snapSwitch());
    connect(this, &AppearancePaneFrame::settingsChanged, m_preview, &MoveResizeAppearancePreview::reload);
    connect(this, &AppearancePaneFrame::settingsChanged, this, &MoveResizeAppearanceView::updateSnapRows);
    // The signal reports later changes only; this call sets the rows for the value stored now.
    updateSnapRows();
}

MoveResizeAppearanceView::~MoveResizeAppearanceView() = default;

// Reads the stored flag, not the switch, so the rows also follow a change made some other way,
// such as by a theme, once settingsChanged is sent.
void MoveResizeAppearanceView::updateSnapRows()
{
    const bool snapping = AppearanceSettings::flag(key(K::snapEnabled), K::defaultSnapEnabled);
    for (const char *k : {K::snapThreshold, K::snapResistance}) {
        // The `this->` is needed: inside its own initializer, plain `row` would mean the new
        // variable and not the method.
        SliderRow *row = this->row<SliderRow>(key(k));
        if (!row)
            continue;
        row->setEnabled(snapping);
        // The effect made on the first call is found again and reused later. The row owns it, and
        // an effect of another kind would be replaced.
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

// The sheet gets only a callback, so a chosen theme is applied by this pane. The lambda holds
// `this`, so the sheet must not outlive the pane, which is passed to it as parent.
QDialog *MoveResizeAppearanceView::makeThemesListSheet()
{
    return new MoveResizeThemesListView([this](const MoveResizeTheme &theme) { applyTheme(theme); }, this);
}

} // namespace tilvane
