/*
 * Turns row numbers into drag data and back, with items() splitting the text and rowIndex()
 * judging each item strictly.
 */
#include "preferences/LayoutRowPasteboard.h"

#include <QMimeData>

namespace tilvane {

const QString LayoutRowPasteboard::mimeType =
    QStringLiteral("application/x-app.tilvane.selected-layout-row");

QMimeData *LayoutRowPasteboard::write(const QList<int> &rows)
{
    QStringList items;
    items.reserve(rows.size());
    for (int row : rows)
        items.append(QString::number(row));
    auto *data = new QMimeData;
    data->setData(mimeType, items.join(QLatin1Char('\n')).toUtf8());
    return data;
}

QStringList LayoutRowPasteboard::items(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType))
        return {};
    // Empty data still yields one item, the empty string, which rowIndex() turns down.
    return QString::fromUtf8(data->data(mimeType)).split(QLatin1Char('\n'));
}

std::optional<qint64> LayoutRowPasteboard::rowIndex(const QString &item)
{
    qsizetype digitsFrom = 0;
    if (item.startsWith(QLatin1Char('+')) || item.startsWith(QLatin1Char('-')))
        digitsFrom = 1;
    // Covers both the empty string and a sign standing alone.
    if (digitsFrom >= item.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < item.size(); ++i) {
        // Checked by hand because toLongLong() would also accept surrounding white space.
        const QChar c = item.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = item.toLongLong(&ok, 10);
    // The digits are known to be good here, so a failure means the number does not fit in 64 bits.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace tilvane
