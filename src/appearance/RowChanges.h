#pragma once

#include <QList>

namespace tilvane {

// How a list of records changed from one state to the next, told by the
// records' ids: from row `first` on, `removed` rows went and `inserted`
// rows came in their place; `changed` holds the rows (indices in the new
// list) outside that stretch whose record is no longer equal to the one it
// was. A save, a rename or a delete thus touches one row.
struct RowChanges final
{
    int first = 0;
    int removed = 0;
    int inserted = 0;
    QList<int> changed;

    bool isEmpty() const { return removed == 0 && inserted == 0 && changed.isEmpty(); }

    template <typename Record>
    static RowChanges between(const QList<Record> &before, const QList<Record> &after)
    {
        RowChanges changes;
        const int oldCount = int(before.size());
        const int newCount = int(after.size());
        int head = 0;
        while (head < oldCount && head < newCount && before[head].id == after[head].id)
            ++head;
        int tail = 0;
        while (tail < oldCount - head && tail < newCount - head &&
               before[oldCount - 1 - tail].id == after[newCount - 1 - tail].id)
            ++tail;
        changes.first = head;
        changes.removed = oldCount - head - tail;
        changes.inserted = newCount - head - tail;
        for (int i = 0; i < head; ++i)
            if (!(before[i] == after[i]))
                changes.changed.append(i);
        for (int i = 0; i < tail; ++i)
            if (!(before[oldCount - 1 - i] == after[newCount - 1 - i]))
                changes.changed.append(newCount - 1 - i);
        return changes;
    }
};

} // namespace tilvane
