/*
 * Stacks the title, the picture, the snap switch and the note in one column, and passes a reload
 * on to the picture alone.
 */
#include "appearance/MoveResizeAppearancePreview.h"

#include "appearance/AppearanceStyle.h"
#include "settings/MoveResizeAppearanceKeys.h"
#include "appearance/MoveResizePreviewBox.h"
#include "appearance/ToggleRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

MoveResizeAppearancePreview::MoveResizeAppearancePreview(QWidget *parent) : QWidget(parent)
{
    QLabel *title = AppearanceStyle::secondaryLabel(QStringLiteral("Preview"), AppearanceStyle::headline(), this);
    m_box = new MoveResizePreviewBox(this);
    m_snapSwitch = new ToggleRow(QStringLiteral("Snap to neighbor windows"),
                                 QString::fromLatin1(MoveResizeAppearanceKeys::snapEnabled),
                                 MoveResizeAppearanceKeys::defaultSnapEnabled, this);
    m_note = AppearanceStyle::secondaryLabel(QStringLiteral("Changes are saved automatically."), AppearanceStyle::subheadline(), this);
    // Lets the note break into lines instead of forcing the column to its full width.
    m_note->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(m_box);
    layout->addWidget(m_snapSwitch);
    layout->addWidget(m_note);
    // Takes up the spare height, so that the widgets stay together at the top.
    layout->addStretch(1);
}

// The switch is not touched here; only the picture reads its settings again.
void MoveResizeAppearancePreview::reload()
{
    m_box->reload();
}

} // namespace tilvane
