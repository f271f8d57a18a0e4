/*
 * Builds the preview column and passes reload requests on to the picture. The switch is given its
 * settings key and default and the picture reads the same key, so the two meet in the stored
 * setting and hold no link to each other here. Child widgets are parented to this one, which
 * deletes them.
 */
#include "appearance/LayoutAppearancePreview.h"

#include "appearance/AppearanceStyle.h"
#include "settings/LayoutAppearanceKeys.h"
#include "appearance/LayoutPreviewBox.h"
#include "appearance/ToggleRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

LayoutAppearancePreview::LayoutAppearancePreview(QWidget *parent) : QWidget(parent)
{
    QLabel *title = AppearanceStyle::secondaryLabel(QStringLiteral("Preview"), AppearanceStyle::headline(), this);
    m_gridSwitch = new ToggleRow(QStringLiteral("Show grid"), QString::fromLatin1(LayoutAppearanceKeys::showPreviewGrid),
                                 LayoutAppearanceKeys::defaultShowPreviewGrid, this);
    AppearanceStyle::setForeground(m_gridSwitch->checkBox(), AppearanceStyle::secondary());
    auto *header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_gridSwitch);

    m_box = new LayoutPreviewBox(this);
    m_note = AppearanceStyle::secondaryLabel(QStringLiteral("Changes are saved automatically."), AppearanceStyle::subheadline(), this);
    m_note->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_box);
    layout->addWidget(m_note);
    // Takes up spare height, so the header, the picture with its own fixed height and the note
    // stay together at the top.
    layout->addStretch(1);
}

void LayoutAppearancePreview::reload()
{
    // Only the picture is read again; the switch is left as it is.
    m_box->reload();
}

} // namespace tilvane
