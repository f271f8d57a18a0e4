/*
 * Binds two radio buttons to one stored mode. Picking an option runs choose(), which writes the
 * mode's raw value, lets reload() check the button for the stored mode, and then emits changed().
 * The same reload() sets the first state at the end of the constructor.
 */
#include "appearance/DisplayModePicker.h"

#include "settings/AppearanceSettings.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tilvane {

DisplayModePicker::DisplayModePicker(const QString &key, FocusSwitcherDisplayMode defaultValue, QWidget *parent)
    : SettingRow(key, parent), m_default(defaultValue)
{
    m_title = new QLabel(QStringLiteral("When activating focus switcher"), this);
    m_frames = new QRadioButton(QStringLiteral("Show frames and labels"), this);
    m_list = new QRadioButton(QStringLiteral("Show window list"), this);
    // The group is exclusive by default, so checking one button unchecks the other and reload()
    // need not clear anything.
    m_group = new QButtonGroup(this);
    m_group->addButton(m_frames);
    m_group->addButton(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_frames);
    layout->addWidget(m_list);
    // clicked, unlike toggled, is not emitted by setChecked(), so reload() cannot lead back into
    // choose().
    connect(m_frames, &QRadioButton::clicked, this, [this] { choose(FocusSwitcherDisplayMode::framesAndLabels); });
    connect(m_list, &QRadioButton::clicked, this, [this] { choose(FocusSwitcherDisplayMode::windowList); });
    reload();
}

FocusSwitcherDisplayMode DisplayModePicker::value() const
{
    return AppearanceSettings::displayMode(key(), m_default);
}

void DisplayModePicker::choose(FocusSwitcherDisplayMode mode)
{
    AppearanceSettings::setText(key(), rawValue(mode));
    reload();
    emit changed();
}

void DisplayModePicker::reload()
{
    // Both buttons are silenced because checking one also toggles the other.
    const QSignalBlocker frames(m_frames);
    const QSignalBlocker list(m_list);
    (value() == FocusSwitcherDisplayMode::windowList ? m_list : m_frames)->setChecked(true);
}

} // namespace tilvane
