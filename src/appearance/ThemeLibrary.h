#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>
#include <QString>

#include <optional>

namespace tilvane {

// The stored form of one family's library: compact UTF-8 JSON, an array
// with one object per record, in list order. `Record` is Theme,
// SwitcherTheme or MoveResizeTheme.
template <typename Record> struct ThemeLibrary final
{
    // The whole list, or nullopt (with a description in `error`) when the
    // data is not JSON, not an array, or any element is not a valid record:
    // a reader never gets a partial list.
    static std::optional<QList<Record>> decode(const QByteArray &data, QString *error)
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            setError(error, QStringLiteral("the data is not valid JSON (%1 at offset %2)")
                                .arg(parseError.errorString())
                                .arg(parseError.offset));
            return std::nullopt;
        }
        if (!document.isArray()) {
            setError(error, QStringLiteral("expected an array of themes but found an object"));
            return std::nullopt;
        }
        const QJsonArray array = document.array();
        QList<Record> records;
        records.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject()) {
                setError(error, QStringLiteral("element %1: expected an object").arg(i));
                return std::nullopt;
            }
            QString recordError;
            std::optional<Record> record = Record::fromJson(array.at(i).toObject(), &recordError);
            if (!record) {
                setError(error, QStringLiteral("element %1: %2").arg(i).arg(recordError));
                return std::nullopt;
            }
            records.append(std::move(*record));
        }
        return records;
    }

    // The data of the whole list, or nullopt (with `error`) when a record
    // holds a number that is not finite.
    static std::optional<QByteArray> encode(const QList<Record> &records, QString *error)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < records.size(); ++i) {
            QString recordError;
            std::optional<QJsonObject> object = records.at(i).toJson(&recordError);
            if (!object) {
                setError(error, QStringLiteral("element %1: %2").arg(i).arg(recordError));
                return std::nullopt;
            }
            array.append(*object);
        }
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    }

private:
    static void setError(QString *error, const QString &text)
    {
        if (error)
            *error = text;
    }
};

} // namespace tilvane
