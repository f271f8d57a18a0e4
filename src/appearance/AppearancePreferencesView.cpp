/*
 * Fills the shared pane frame with the controls of the layout overlay, and describes to the themed
 * base class which settings make up a Theme. The two halves meet in the key and default constants:
 * a row edits the setting under a key, and the table ties that same key to a field of the theme
 * record. Changes from the rows, a reset or an applied theme reach the preview through
 * settingsChanged.
 */
#include "appearance/AppearancePreferencesView.h"

#include "appearance/ColorRow.h"
#include "appearance/LabelPositionPicker.h"
#include "settings/LayoutAppearanceKeys.h"
#include "appearance/LayoutAppearancePreview.h"
#include "appearance/SliderRow.h"
#include "appearance/ThemesListView.h"
#include "appearance/ToggleRow.h"

#include <QVBoxLayout>

namespace tilvane {

namespace {

using K = LayoutAppearanceKeys;

// The constants are plain C strings. Colour defaults pass through here as well as keys, because a
// ColorRow takes both as QString.
QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// The last fallback of the colour rows.
const QColor kYellow(255, 255, 0);

// The settings a Theme keeps, in its field order.
ThemedSettings<Theme> themedSettings()
{
    using S = ThemedSettings<Theme>;
    // Each entry joins a setting's key, its default and the Theme field that stores it, and the
    // entry type follows the kind of value. The twelve entries match the twelve rows added in the
    // constructor. A new themed setting needs both: with a row alone it could be edited, but this
    // table would not tie it to a theme.
    return {
        S::Text{K::overlayBorderColor, K::defaultOverlayBorderColor, &Theme::overlayBorderColorHex},
        S::Text{K::overlayBackgroundColor, K::defaultOverlayBackgroundColor, &Theme::overlayBackgroundColorHex},
        S::Number{K::overlayBorderWidth, K::defaultOverlayBorderWidth, &Theme::overlayBorderWidth},
        S::Number{K::overlayBorderRadius, K::defaultOverlayBorderRadius, &Theme::overlayBorderRadius},
        S::Text{K::textBorderColor, K::defaultTextBorderColor, &Theme::textBorderColorHex},
        S::Text{K::textBackgroundColor, K::defaultTextBackgroundColor, &Theme::textBackgroundColorHex},
        S::Number{K::textBorderWidth, K::defaultTextBorderWidth, &Theme::textBorderWidth},
        S::Text{K::textColor, K::defaultTextColor, &Theme::textColorHex},
        S::Number{K::textSize, K::defaultTextSize, &Theme::textSize},
        S::Number{K::textBorderRadius, K::defaultTextBorderRadius, &Theme::textBorderRadius},
        S::Flag{K::isTextBold, K::defaultIsTextBold, &Theme::isTextBold},
        S::Position{K::labelPosition, K::defaultLabelPosition, &Theme::labelPositionRaw},
    };
}

} // namespace

AppearancePreferencesView::AppearancePreferencesView(QWidget *parent)
    : ThemedAppearancePane(360, themedSettings(), parent)
{
    // Rows appear, and are later reloaded, in the order they are added here. Each takes its
    // default from the same constant as the table above, so a control and a reset agree on it.
    QVBoxLayout *overlay = addSection(QStringLiteral("Overlay"));
    addRow(overlay, new ColorRow(QStringLiteral("Border color"), key(K::overlayBorderColor),
                                 key(K::defaultOverlayBorderColor), kYellow));
    addRow(overlay, new ColorRow(QStringLiteral("Background"), key(K::overlayBackgroundColor),
                                 key(K::defaultOverlayBackgroundColor), kYellow));
    // Widths move in half steps and so need the one decimal of "%.1f"; "%.0f" would show 2.5 as a
    // whole number. The radii move in whole steps and do without it.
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
    // Unlike the widths and radii, the size starts at 10 and not at 0, so the slider cannot shrink
    // the letters to nothing.
    addRow(text, new SliderRow({QStringLiteral("Size"), key(K::textSize), K::defaultTextSize, 10, 64, 1,
                                QStringLiteral("%.0f")}));
    addRow(text, new SliderRow({QStringLiteral("Corner radius"), key(K::textBorderRadius),
                                K::defaultTextBorderRadius, 0, 16, 1, QStringLiteral("%.0f")}));
    addRow(text, new LabelPositionPicker(key(K::labelPosition), K::defaultLabelPosition));
    addRow(text, new ToggleRow(QStringLiteral("Bold"), key(K::isTextBold), K::defaultIsTextBold));
    finishSettingsColumn();

    m_preview = new LayoutAppearancePreview(previewColumn());
    previewLayout()->addWidget(m_preview);
    // The switch already sits in the preview, so it is only registered; addRow would move it into
    // a settings section.
    registerRow(m_preview->gridSwitch());
    // showEvent reloads the settings and so emits this signal too, which means the preview is also
    // redrawn each time the pane is shown.
    connect(this, &AppearancePaneFrame::settingsChanged, m_preview, &LayoutAppearancePreview::reload);
}

AppearancePreferencesView::~AppearancePreferencesView() = default;

// Used twice by the reset dialog, as its window title and as its main text.
QString AppearancePreferencesView::resetTitle() const
{
    return QStringLiteral("Reset Layout appearance to defaults?");
}

QString AppearancePreferencesView::resetMessage() const
{
    return QStringLiteral("This will discard your current Layout overlay customizations.");
}

// Only builds the sheet; showThemesList makes it modal, has it deleted on closing and opens it. A
// theme chosen there comes back through the callback and is applied by this pane.
QDialog *AppearancePreferencesView::makeThemesListSheet()
{
    return new ThemesListView([this](const Theme &theme) { applyTheme(theme); }, this);
}

} // namespace tilvane
