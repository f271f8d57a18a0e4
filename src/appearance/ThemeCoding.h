#pragma once

#include "appearance/ThemeJsonReader.h"
#include "appearance/ThemeJsonWriter.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <type_traits>
#include <variant>

namespace tilvane {

// The JSON form of a theme record, from one table of its fields: each
// field's key and member, in the order the record declares them. Reading
// stops at the first field that fails (ThemeJsonReader); writing fails on a
// number that is not finite (ThemeJsonWriter).
template <typename Record>
class ThemeCoding final
{
public:
    using Member = std::variant<QUuid Record::*, QString Record::*, double Record::*,
                                qint64 Record::*, bool Record::*, std::optional<QString> Record::*>;
    struct Field
    {
        QString key;
        Member member;
    };
    using Fields = QList<Field>;

    static QStringList keys(const Fields &fields)
    {
        QStringList keys;
        for (const Field &field : fields)
            keys.append(field.key);
        return keys;
    }

    // The record, or nullopt with the key and cause in `error`.
    static std::optional<Record> read(const Fields &fields, const QJsonObject &object, QString *error)
    {
        ThemeJsonReader reader(object);
        Record record;
        for (const Field &field : fields)
            std::visit([&](auto member) { readValue(reader, field.key, record.*member); }, field.member);
        if (!reader.ok()) {
            if (error)
                *error = reader.error();
            return std::nullopt;
        }
        return record;
    }

    // The object, or nullopt with the key in `error`.
    static std::optional<QJsonObject> write(const Fields &fields, const Record &record, QString *error)
    {
        ThemeJsonWriter writer;
        for (const Field &field : fields)
            std::visit([&](auto member) { writeValue(writer, field.key, record.*member); }, field.member);
        if (!writer.ok()) {
            if (error)
                *error = writer.error();
            return std::nullopt;
        }
        return writer.object();
    }

private:
    template <typename Value>
    static void readValue(ThemeJsonReader &reader, const QString &key, Value &out)
    {
        if constexpr (std::is_same_v<Value, QUuid>)
            reader.uuid(key, out);
        else if constexpr (std::is_same_v<Value, QString>)
            reader.text(key, out);
        else if constexpr (std::is_same_v<Value, double>)
            reader.number(key, out);
        else if constexpr (std::is_same_v<Value, qint64>)
            reader.integer(key, out);
        else if constexpr (std::is_same_v<Value, bool>)
            reader.flag(key, out);
        else
            reader.optionalText(key, out);
    }

    template <typename Value>
    static void writeValue(ThemeJsonWriter &writer, const QString &key, const Value &value)
    {
        if constexpr (std::is_same_v<Value, QUuid>)
            writer.uuid(key, value);
        else if constexpr (std::is_same_v<Value, QString>)
            writer.text(key, value);
        else if constexpr (std::is_same_v<Value, double>)
            writer.number(key, value);
        else if constexpr (std::is_same_v<Value, qint64>)
            writer.integer(key, value);
        else if constexpr (std::is_same_v<Value, bool>)
            writer.flag(key, value);
        else
            writer.optionalText(key, value);
    }
};

} // namespace tilvane
