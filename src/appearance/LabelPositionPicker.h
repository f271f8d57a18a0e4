#pragma once

#include "appearance/SettingRow.h"
#include "settings/LabelPosition.h"

#include <QStringList>

class QComboBox;
class QLabel;

namespace tilvane {

// The "Label position" picker: one option per label position, in
// declaration order, bound to a setting that holds the position's raw value.
class LabelPositionPicker final : public SettingRow
{
    Q_OBJECT

public:
    LabelPositionPicker(const QString &key, LabelPosition defaultValue, QWidget *parent = nullptr);

    // The option texts: each raw value with its first letter upper case and
    // the others lower case ("Topleft", "Top", ..., "Bottomright").
    static QStringList options();
    // Word capitalisation: the first letter of each word upper case, every
    // other character lower case.
    static QString capitalized(const QString &text);

    LabelPosition value() const;
    QComboBox *comboBox() const { return m_combo; }
    // Chooses an option as the user would.
    void choose(LabelPosition position);

    void reload() override;

private:
    LabelPosition m_default;
    QLabel *m_title = nullptr;
    QComboBox *m_combo = nullptr;
};

} // namespace tilvane
