#pragma once

#include "appearance/SettingRow.h"

#include <QList>

class QAbstractButton;
class QButtonGroup;

namespace tilvane {

// Two segmented rows bound to one integer setting: 0, 4, 6, 8, 10, 12 and
// 14, 16, 18, 20, 22. Choosing a segment stores its value; the segment
// whose value is stored is highlighted, in whichever row holds it. A stored
// value in neither row highlights nothing and stays stored.
class CornerRadiusPicker final : public SettingRow
{
    Q_OBJECT

public:
    CornerRadiusPicker(const QString &key, qint64 defaultValue, QWidget *parent = nullptr);

    static const QList<int> &firstRowValues();
    static const QList<int> &secondRowValues();

    qint64 value() const;
    // The segment of a value, if either row has one.
    QAbstractButton *segment(int value) const;
    // The highlighted segment's value in each row (-1 for none).
    int checkedInFirstRow() const;
    int checkedInSecondRow() const;

    void reload() override;

private:
    qint64 m_default;
    QButtonGroup *m_first = nullptr;
    QButtonGroup *m_second = nullptr;
};

} // namespace tilvane
