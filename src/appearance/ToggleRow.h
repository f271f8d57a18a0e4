#pragma once

#include "appearance/SettingRow.h"

class QCheckBox;

namespace tilvane {

// A check box bound to a boolean setting.
class ToggleRow final : public SettingRow
{
    Q_OBJECT

public:
    ToggleRow(const QString &title, const QString &key, bool defaultValue, QWidget *parent = nullptr);

    bool value() const;
    QCheckBox *checkBox() const { return m_checkBox; }

    void reload() override;

private:
    bool m_default;
    QCheckBox *m_checkBox = nullptr;
};

} // namespace tilvane
