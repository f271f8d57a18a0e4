#pragma once

#include "appearance/SettingRow.h"

#include <QString>

class QLabel;
class QSlider;

namespace tilvane {

// A labelled slider bound to a number setting, over a closed range in
// fixed steps, with the stored value printed beside it. A stored value off
// the range or off the steps is shown as stored (the slider stands at the
// nearest step) and stays stored until the user moves the slider.
class SliderRow final : public SettingRow
{
    Q_OBJECT

public:
    struct Definition
    {
        QString label;
        QString key;
        double defaultValue = 0;
        double minimum = 0;
        double maximum = 1;
        double step = 1;
        QString format; // printf style, such as "%.1f"
    };

    explicit SliderRow(const Definition &definition, QWidget *parent = nullptr);

    const Definition &definition() const { return m_definition; }
    // The value as stored (or the default).
    double value() const;
    // The value text beside the slider.
    QString valueText() const;
    QSlider *slider() const { return m_slider; }
    QLabel *titleLabel() const { return m_label; }
    QLabel *valueLabel() const { return m_value; }
    // The value of a slider position.
    double valueAt(int position) const;

    void reload() override;

private:
    void userMoved(int position);

    Definition m_definition;
    QLabel *m_label = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_value = nullptr;
};

} // namespace tilvane
