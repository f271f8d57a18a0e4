/*
 * Ties a slider that counts whole steps to a stored number. A user move is converted to a value,
 * stored, read back through reload() and then announced with changed(). reload() itself never
 * writes.
 */
#include "appearance/SliderRow.h"

#include "settings/AppearanceSettings.h"
#include "appearance/AppearanceStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {
constexpr int kLabelWidth = 120;
constexpr int kValueWidth = 48;
} // namespace

SliderRow::SliderRow(const Definition &definition, QWidget *parent)
    : SettingRow(definition.key, parent), m_definition(definition)
{
    m_label = new QLabel(definition.label, this);
    m_label->setFixedWidth(kLabelWidth);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setAccessibleName(definition.label);
    // Positions are step counts: 0 to 10 in steps of 0.5 gives 0 to 20. The step must not be zero.
    m_slider->setRange(0, int(std::lround((definition.maximum - definition.minimum) / definition.step)));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_value = new QLabel(this);
    m_value->setFixedWidth(kValueWidth);
    m_value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_value->setFont(AppearanceStyle::monospacedBody());
    AppearanceStyle::setForeground(m_value, AppearanceStyle::secondary());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_value);
    connect(m_slider, &QSlider::valueChanged, this, &SliderRow::userMoved);
    reload();
}

double SliderRow::value() const
{
    return AppearanceSettings::number(m_definition.key, m_definition.defaultValue);
}

QString SliderRow::valueText() const
{
    return m_value->text();
}

double SliderRow::valueAt(int position) const
{
    // The cap matters when the step does not divide the range: 0 to 1 by 0.35 has 3 positions, and
    // the last would be 1.05.
    return std::min(m_definition.maximum, m_definition.minimum + position * m_definition.step);
}

void SliderRow::reload()
{
    const double v = value();
    // A value that is not finite puts the slider at 0, since it cannot be converted to a position.
    const double steps = std::isfinite(v) ? std::round((v - m_definition.minimum) / m_definition.step) : 0.0;
    // Without the blocker, setValue() would call userMoved() and overwrite an off-step stored
    // value with the rounded one.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::clamp(steps, 0.0, double(m_slider->maximum()))));
    // Prints the stored value, not the slider's, so the format must take exactly one double.
    m_value->setText(QString::asprintf(m_definition.format.toLatin1().constData(), v));
}

void SliderRow::userMoved(int position)
{
    AppearanceSettings::setNumber(m_definition.key, valueAt(position));
    reload();
    emit changed();
}

} // namespace tilvane
