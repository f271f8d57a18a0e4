/*
 * Lays out one theme card and paints the plate behind it. The name and date are put into labels at
 * construction, and this class has no method to refresh them. The buttons are not connected here:
 * whoever builds the card reaches them through the accessors and decides what they do.
 */
#include "appearance/ThemeCardRow.h"

#include "appearance/AbbreviatedDate.h"
#include "appearance/AppearanceStyle.h"
#include "appearance/ElidedLabel.h"
#include "appearance/SymbolIcon.h"
#include "overlay/OverlayPainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tilvane {

ThemeCardRow::ThemeCardRow(QWidget *thumbnail, const QString &name, double createdAt,
                           QWidget *parent)
    : QWidget(parent), m_thumbnail(thumbnail)
{
    // The thumbnail must not be null. From here on the card is its parent and deletes it.
    m_thumbnail->setParent(this);
    // A long name is cut short: the buttons stay on the card.
    m_name = new ElidedLabel(name, this);
    m_name->setFont(AppearanceStyle::headline());
    m_created = AppearanceStyle::secondaryLabel(AbbreviatedDate::createdText(createdAt),
                                                AppearanceStyle::caption(), this);
    auto *details = new QVBoxLayout;
    details->setSpacing(4);
    details->addWidget(m_name);
    details->addWidget(m_created);

    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_rename = new QPushButton(QStringLiteral("Rename"), this);
    m_delete = new QPushButton(this);
    m_delete->setIcon(SymbolIcon::fromResource(SymbolIcon::resource(QStringLiteral("trash")),
                                               AppearanceStyle::destructive()));
    // The button shows only an icon, so screen readers and the tooltip need the word.
    m_delete->setAccessibleName(QStringLiteral("Delete"));
    m_delete->setToolTip(QStringLiteral("Delete"));
    QPalette red = m_delete->palette();
    red.setColor(QPalette::ButtonText, AppearanceStyle::destructive());
    m_delete->setPalette(red);
    // Without auto-default, Enter in the surrounding dialog does not press a card's button, which
    // matters most for the delete button.
    for (QPushButton *b : {m_apply, m_rename, m_delete}) {
        b->setAutoDefault(false);
        b->setFont(AppearanceStyle::subheadline());
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_rename);
    buttons->addWidget(m_delete);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_thumbnail);
    // The stretch gives spare width to the name and date, so the buttons line up at the right
    // edge.
    layout->addLayout(details, 1);
    layout->addLayout(buttons);
}

void ThemeCardRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt paints a widget before its children, so the plate lies behind the thumbnail, labels and
    // buttons. The outline comes after the fill, which would otherwise cover it.
    OverlayPainting::fillRounded(painter, rect(), 8, AppearanceStyle::controlBackground());
    OverlayPainting::strokeInside(painter, rect(), 8, 1, AppearanceStyle::separator());
}

} // namespace tilvane
