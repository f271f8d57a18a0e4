/*
 * Stacks a heading with a grid switch, the picture and a note, and wires the switch straight to
 * the picture. Reloading refreshes the picture and leaves the switch as the user set it.
 */
#include "appearance/WindowSwitcherAppearancePreview.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/SwitcherPreviewBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

WindowSwitcherAppearancePreview::WindowSwitcherAppearancePreview(QWidget *parent) : QWidget(parent)
{
    QLabel *title = AppearanceStyle::secondaryLabel(QStringLiteral("Preview"), AppearanceStyle::headline(), this);
    m_gridSwitch = new QCheckBox(QStringLiteral("Show grid"), this);
    AppearanceStyle::setForeground(m_gridSwitch, AppearanceStyle::secondary());
    auto *header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_gridSwitch);

    m_box = new SwitcherPreviewBox(this);
    m_note = AppearanceStyle::secondaryLabel(QStringLiteral("These settings are independent from Layout Appearance."), AppearanceStyle::subheadline(), this);
    m_note->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_box);
    layout->addWidget(m_note);
    // Takes up spare height, so the picture and note stay at the top of a tall column.
    layout->addStretch(1);

    // Forwards later toggles but no starting value: the box must start without a grid to agree
    // with the unchecked switch.
    connect(m_gridSwitch, &QCheckBox::toggled, m_box, &SwitcherPreviewBox::setShowGrid);
}

void WindowSwitcherAppearancePreview::reload()
{
    m_box->reload();
}

} // namespace tilvane
