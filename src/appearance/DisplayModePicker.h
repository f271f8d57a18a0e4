#pragma once

#include "settings/FocusSwitcherDisplayMode.h"
#include "appearance/SettingRow.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace tilvane {

// The radio group "When activating focus switcher": "Show frames and
// labels" or "Show window list", bound to a setting that holds the mode's
// raw value ("frames" or "list"). A stored text that names neither shows
// the first option and stays stored until an option is picked.
class DisplayModePicker final : public SettingRow
{
    Q_OBJECT

public:
    DisplayModePicker(const QString &key, FocusSwitcherDisplayMode defaultValue, QWidget *parent = nullptr);

    FocusSwitcherDisplayMode value() const;
    QRadioButton *framesButton() const { return m_frames; }
    QRadioButton *listButton() const { return m_list; }
    QLabel *titleLabel() const { return m_title; }

    void reload() override;

private:
    void choose(FocusSwitcherDisplayMode mode);

    FocusSwitcherDisplayMode m_default;
    QLabel *m_title = nullptr;
    QRadioButton *m_frames = nullptr;
    QRadioButton *m_list = nullptr;
    QButtonGroup *m_group = nullptr;
};

} // namespace tilvane
