/*
 * Keeps a check box and a stored flag in step: a toggle writes the flag and then emits changed(),
 * and reload() copies the flag back into the box.
 */
#include "appearance/ToggleRow.h"

#include "settings/AppearanceSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace tilvane {

ToggleRow::ToggleRow(const QString &title, const QString &key, bool defaultValue, QWidget *parent)
    : SettingRow(key, parent), m_default(defaultValue)
{
    m_checkBox = new QCheckBox(title, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_checkBox);
    layout->addStretch(1);
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) {
        AppearanceSettings::setFlag(this->key(), on);
        emit changed();
    });
    reload();
}

bool ToggleRow::value() const
{
    return AppearanceSettings::flag(key(), m_default);
}

void ToggleRow::reload()
{
    // Without the blocker, loading would run the toggled handler, storing a value the user did not
    // choose and emitting changed().
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setChecked(value());
}

} // namespace tilvane
