/*
 * Builds a settings pane from rows that are each tied to a stored key and its default, next to a
 * preview. The same keys and defaults are listed once more in themedSettings(), which tells the
 * base class which setting belongs to which SwitcherTheme field. The constructor adds the sections
 * first, then finishes the settings column, then fills the preview column. Afterwards
 * settingsChanged reloads the preview, and the themes sheet hands a chosen theme back through a
 * callback to applyTheme().
 */
#include "appearance/WindowSwitcherAppearanceView.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/ColorRow.h"
#include "appearance/DisplayModePicker.h"
#include "appearance/LabelPositionPicker.h"
#include "appearance/SliderRow.h"
#include "appearance/SwitcherPreviewBox.h"
#include "appearance/SwitcherThemesListView.h"
#include "appearance/ToggleRow.h"
#include "settings/WindowSwitcherAppearanceKeys.h"
#include "appearance/WindowSwitcherAppearancePreview.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

namespace {

using K = WindowSwitcherAppearanceKeys;

// The key constants and the colour defaults are plain C strings, while the rows take QString; both
// go through here.
QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// The last fallback of the colour rows.
const QColor kBlue(0, 0, 255);

// Made without a parent, which it gets from the layout it is added to. Word wrap lets the long
// sentences fit the narrow settings column.
QLabel *caption(const QString &text)
{
    QLabel *label = AppearanceStyle::secondaryLabel(text, AppearanceStyle::caption());
    label->setWordWrap(true);
    return label;
}

// The settings a SwitcherTheme keeps, in its field order.
ThemedSettings<SwitcherTheme> themedSettings()
{
    using S = ThemedSettings<SwitcherTheme>;
    using T = SwitcherTheme;
    // Each entry joins a storage key, its default and the theme field, and the entry's type says
    // how the value is handled. These are the same fourteen settings that the constructor's rows
    // edit, so a new themed setting needs both a row and an entry here, with the same default
    // constant in each. If the two defaults differed, an unset value would look one way in its row
    // and be saved another way in a theme.
    return {
        S::Text{K::borderColor, K::defaultBorderColor, &T::overlayBorderColorHex},
        S::Text{K::backgroundColor, K::defaultBackgroundColor, &T::overlayBackgroundColorHex},
        S::Number{K::borderWidth, K::defaultBorderWidth, &T::overlayBorderWidth},
        S::Number{K::borderRadius, K::defaultBorderRadius, &T::overlayBorderRadius},
        S::Text{K::textBorderColor, K::defaultTextBorderColor, &T::textBorderColorHex},
        S::Text{K::textBackgroundColor, K::defaultTextBackgroundColor, &T::textBackgroundColorHex},
        S::Number{K::textBorderWidth, K::defaultTextBorderWidth, &T::textBorderWidth},
        S::Text{K::textColor, K::defaultTextColor, &T::textColorHex},
        S::Number{K::textSize, K::defaultTextSize, &T::textSize},
        S::Number{K::textBorderRadius, K::defaultTextBorderRadius, &T::textBorderRadius},
        S::Flag{K::textBold, K::defaultTextBold, &T::isTextBold},
        S::Position{K::labelPosition, K::defaultLabelPosition, &T::labelPositionRaw},
        S::Flag{K::showWindowInfo, K::defaultShowWindowInfo, &T::showWindowInfo},
        S::DisplayMode{K::defaultDisplayMode, K::defaultDisplayModeValue, &T::defaultDisplayModeRaw},
    };
}

} // namespace

// The settings table comes from a free function, so it can be built for the base class before this
// class's own members exist.
WindowSwitcherAppearanceView::WindowSwitcherAppearanceView(QWidget *parent)
    : ThemedAppearancePane(360, themedSettings(), parent)
{
    QVBoxLayout *border = addSection(QStringLiteral("Window Border"));
    addRow(border, new ColorRow(QStringLiteral("Border color"), key(K::borderColor), key(K::defaultBorderColor), kBlue));
    addRow(border, new ColorRow(QStringLiteral("Background"), key(K::backgroundColor), key(K::defaultBackgroundColor),
                                kBlue));
    // The numbers are the lowest value, the highest value and the step, followed by the printf
    // format of the readout. A step of 0.5 needs one decimal: with "%.0f" the values 0 and 0.5
    // would both read "0". Sliders that move in whole steps use "%.0f".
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
    // The text size starts at 10 where the other sliders start at 0: a width or radius of 0 is a
    // usable choice, a text size of 0 is not.
    addRow(label, new SliderRow({QStringLiteral("Size"), key(K::textSize), K::defaultTextSize, 10, 96, 1,
                                 QStringLiteral("%.0f")}));
    addRow(label, new SliderRow({QStringLiteral("Corner radius"), key(K::textBorderRadius), K::defaultTextBorderRadius,
                                 0, 16, 1, QStringLiteral("%.0f")}));
    addRow(label, new LabelPositionPicker(key(K::labelPosition), K::defaultLabelPosition));
    addRow(label, new ToggleRow(QStringLiteral("Bold"), key(K::textBold), K::defaultTextBold));

    QVBoxLayout *info = addSection(QStringLiteral("Window Info"));
    addRow(info, new ToggleRow(QStringLiteral("Show app name and window title"), key(K::showWindowInfo),
                               K::defaultShowWindowInfo));
    m_windowInfoCaption = caption(QStringLiteral(
        "When enabled, displays the application name and window title below the keyboard shortcut label."));
    // Added to the layout directly, not through addRow(), because a caption is bound to no
    // setting.
    info->addWidget(m_windowInfoCaption);

    QVBoxLayout *mode = addSection(QStringLiteral("Default Display Mode"));
    // Left alignment is asked for so that the picker keeps its own width and is not stretched
    // across the column.
    addRow(mode, new DisplayModePicker(key(K::defaultDisplayMode), K::defaultDisplayModeValue), Qt::AlignLeft);
    m_displayModeCaption = caption(QStringLiteral("Choose what is shown when you first activate the focus switcher. "
                                                  "You can toggle between modes using the configured key."));
    mode->addWidget(m_displayModeCaption);
    finishSettingsColumn();

    m_preview = new WindowSwitcherAppearancePreview(previewColumn());
    previewLayout()->addWidget(m_preview);
    // The signal only says that something changed; the preview reads the settings again by itself.
    // With m_preview as the receiver, Qt drops the connection when the preview is destroyed.
    connect(this, &AppearancePaneFrame::settingsChanged, m_preview, &WindowSwitcherAppearancePreview::reload);
}

WindowSwitcherAppearanceView::~WindowSwitcherAppearanceView() = default;

bool WindowSwitcherAppearanceView::showPreviewGrid() const
{
    // Read from the check box itself, so there is no second copy of the state to keep in step.
    return m_preview->gridSwitch()->isChecked();
}

QString WindowSwitcherAppearanceView::resetTitle() const
{
    return QStringLiteral("Reset Window Switcher appearance to defaults?");
}

QString WindowSwitcherAppearanceView::resetMessage() const
{
    return QStringLiteral("This will discard your current Window Switcher customizations.");
}

QDialog *WindowSwitcherAppearanceView::makeThemesListSheet()
{
    // The callback captures this pane, which is also passed as the sheet's parent, so the sheet
    // does not outlive what its callback points to.
    return new SwitcherThemesListView([this](const SwitcherTheme &theme) { applyTheme(theme); }, this);
}

} // namespace tilvane
