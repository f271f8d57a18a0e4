/*
 * Shows a stored hex colour as a swatch button and lets a dialog replace it. An accepted colour
 * goes to pickColor(), which writes its hex text, calls reload() and then emits changed().
 * reload() reads the setting again, so the well shows what was stored and not the picked QColor
 * itself.
 */
#include "appearance/ColorRow.h"

#include "settings/AppearanceSettings.h"
#include "settings/HexColor.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tilvane {

namespace {

constexpr int kTitleWidth = 120;
const QSize kWellSize(44, 22);

// A swatch of the colour over a checkerboard, so that opacity shows.
QPixmap swatch(const QColor &color, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const int cell = 5;
    // Both loops step by the cell size, so (x + y) / 5 is column plus row: the cell at (5, 0)
    // gives 1 and is grey, the one at (5, 5) gives 2 and is white.
    for (int y = 0; y < size.height(); y += cell)
        for (int x = 0; x < size.width(); x += cell)
            p.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(200, 200, 200) : QColor(255, 255, 255));
    p.fillRect(pixmap.rect(), color);
    p.setPen(QColor(0, 0, 0, 60));
    // A one-pixel outline drawn on the full rectangle would put its right and bottom lines just
    // outside the pixmap, hence the -1.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

ColorRow::ColorRow(const QString &title, const QString &key, const QString &defaultHex, const QColor &fallback,
                   QWidget *parent)
    : SettingRow(key, parent), m_defaultHex(defaultHex), m_fallback(fallback)
{
    m_title = new QLabel(title, this);
    m_title->setFixedWidth(kTitleWidth);
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_well = new QPushButton(this);
    m_well->setObjectName(QStringLiteral("colorWell"));
    m_well->setIconSize(kWellSize);
    m_well->setAccessibleName(title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addWidget(m_well);
    connect(m_well, &QPushButton::clicked, this, [this] { openColorDialog(); });
    reload();
}

void ColorRow::reload()
{
    const QString stored = AppearanceSettings::text(key(), m_defaultHex);
    m_displayColor = HexColor::fromHex(stored).value_or(HexColor::fromHex(m_defaultHex).value_or(m_fallback));
    m_well->setIcon(QIcon(swatch(m_displayColor, kWellSize)));
    // The tooltip keeps the raw text, even when it does not parse and the swatch shows a
    // substitute.
    m_well->setToolTip(stored);
}

void ColorRow::pickColor(const QColor &color)
{
    AppearanceSettings::setText(key(), HexColor::hexString(color).value_or(m_defaultHex));
    reload();
    emit changed();
}

QColorDialog *ColorRow::openColorDialog()
{
    // One dialog at a time: m_dialog turns null when the closed dialog is deleted, and the next
    // click then builds a new one from the current colour.
    if (m_dialog)
        return m_dialog;
    auto *dialog = new QColorDialog(m_displayColor, this);
    dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(m_title->text());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // colorSelected comes only when the dialog is accepted, so cancelling leaves the setting
    // untouched.
    connect(dialog, &QColorDialog::colorSelected, this, &ColorRow::pickColor);
    m_dialog = dialog;
    dialog->open();
    return dialog;
}

} // namespace tilvane
