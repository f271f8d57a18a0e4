#include "appearance/MoveResizeAppearancePreview.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/MoveResizeAppearanceKeys.h"
#include "appearance/MoveResizePreviewBox.h"
#include "appearance/ToggleRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tilvane {

MoveResizeAppearancePreview::MoveResizeAppearancePreview(QWidget *parent) : QWidget(parent)
{
    auto *title = new QLabel(QStringLiteral("Preview"), this);
    title->setFont(AppearanceStyle::headline());
    AppearanceStyle::setForeground(title, AppearanceStyle::secondary());
    m_box = new MoveResizePreviewBox(this);
    m_snapSwitch = new ToggleRow(QStringLiteral("Snap to neighbor windows"),
                                 QString::fromLatin1(MoveResizeAppearanceKeys::snapEnabled),
                                 MoveResizeAppearanceKeys::defaultSnapEnabled, this);
    m_note = new QLabel(QStringLiteral("Changes are saved automatically."), this);
    m_note->setFont(AppearanceStyle::subheadline());
    m_note->setWordWrap(true);
    AppearanceStyle::setForeground(m_note, AppearanceStyle::secondary());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(m_box);
    layout->addWidget(m_snapSwitch);
    layout->addWidget(m_note);
    layout->addStretch(1);
}

void MoveResizeAppearancePreview::reload()
{
    m_box->reload();
}

} // namespace tilvane
