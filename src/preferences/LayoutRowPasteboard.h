#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

namespace tilvane {

// The private drag type of the Layouts pane's Selected table. A drag carries
// a list of items, each one row index of that table as a decimal string
// ("0", "3"); the data of the type is the items' UTF-8 text, one item a line.
class LayoutRowPasteboard final
{
public:
    LayoutRowPasteboard() = delete;

    // The type's MIME name, of the application's own domain.
    static const QString mimeType;

    // New drag data holding one item per row, in the order given.
    static QMimeData *write(const QList<int> &rows);
    // The items of the private type in `data`; empty when there are none.
    static QStringList items(const QMimeData *data);
    // The row index an item names: a whole signed decimal integer (an
    // optional "+" or "-", then only the digits 0-9) within the 64-bit range;
    // nullopt for anything else, the empty string included.
    static std::optional<qint64> rowIndex(const QString &item);
};

} // namespace tilvane
