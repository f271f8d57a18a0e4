/*
 * Keeps two rows of number buttons in step with one stored integer. A click writes the segment's
 * number to the setting, reload() reads it back and sets the check marks of both rows, and
 * changed() goes out last. The class holds no copy of the number, as value() reads the setting at
 * each call. The groups uncheck nothing by themselves, so reload() is what clears the old segment.
 */
#include "appearance/CornerRadiusPicker.h"

#include "settings/AppearanceSettings.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tilvane {

namespace {

QButtonGroup *segmentedRow(const QList<int> &values, QWidget *owner, QVBoxLayout *into)
{
    auto *group = new QButtonGroup(owner);
    group->setExclusive(false); // a stored value in neither row checks nothing
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    for (int v : values) {
        auto *segment = new QToolButton(owner);
        segment->setText(QString::asprintf("%lld", static_cast<long long>(v)));
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button id is the radius itself, so idClicked delivers the number to store and
        // button(value) finds its segment.
        group->addButton(segment, v);
        row->addWidget(segment);
    }
    into->addLayout(row);
    return group;
}

int checkedId(const QButtonGroup *group)
{
    for (QAbstractButton *b : group->buttons())
        if (b->isChecked())
            return group->id(b);
    // -1 cannot be mistaken for a segment, since the ids in both rows start at 0.
    return -1;
}

} // namespace

const QList<int> &CornerRadiusPicker::firstRowValues()
{
    static const QList<int> values{0, 4, 6, 8, 10, 12};
    return values;
}

const QList<int> &CornerRadiusPicker::secondRowValues()
{
    static const QList<int> values{14, 16, 18, 20, 22};
    return values;
}

CornerRadiusPicker::CornerRadiusPicker(const QString &key, qint64 defaultValue, QWidget *parent)
    : SettingRow(key, parent), m_default(defaultValue)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_first = segmentedRow(firstRowValues(), this, layout);
    m_second = segmentedRow(secondRowValues(), this, layout);
    for (QButtonGroup *group : {m_first, m_second})
        connect(group, &QButtonGroup::idClicked, this, [this](int id) {
            AppearanceSettings::setInteger(this->key(), id);
            // The click has already toggled the segment. Clicking the stored 8 again unchecks it,
            // and this reload checks it again.
            reload();
            emit changed();
        });
    reload();
}

qint64 CornerRadiusPicker::value() const
{
    return AppearanceSettings::integer(key(), m_default);
}

QAbstractButton *CornerRadiusPicker::segment(int value) const
{
    if (QAbstractButton *b = m_first->button(value))
        return b;
    return m_second->button(value);
}

int CornerRadiusPicker::checkedInFirstRow() const
{
    return checkedId(m_first);
}

int CornerRadiusPicker::checkedInSecondRow() const
{
    return checkedId(m_second);
}

void CornerRadiusPicker::reload()
{
    const qint64 v = value();
    for (QButtonGroup *group : {m_first, m_second})
        for (QAbstractButton *b : group->buttons()) {
            // Keeps toggled() from going out for check marks that only follow the setting.
            const QSignalBlocker blocker(b);
            // The int id is widened to 64 bits for the comparison, so a stored 4294967300 is not
            // cut down to 4 and matches no segment.
            b->setChecked(group->id(b) == v);
        }
}

} // namespace tilvane
