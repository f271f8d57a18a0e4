#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tilvane {

// Reads the fields of one theme record from its JSON object, in the order
// the record declares them. The first field that is missing, null (but for
// an optional text), of another JSON type or not a valid value stops the
// reading: every later call fails at once and error() names the key and the
// cause. Keys that are never asked for are ignored.
class ThemeJsonReader final
{
public:
    explicit ThemeJsonReader(const QJsonObject &object) : m_object(object) {}

    // A string of 36 characters in the 8-4-4-4-12 hexadecimal form.
    bool uuid(const QString &key, QUuid &out);
    bool text(const QString &key, QString &out);
    // Any JSON number.
    bool number(const QString &key, double &out);
    // A JSON number without fraction that fits 64 bits.
    bool integer(const QString &key, qint64 &out);
    // true or false only.
    bool flag(const QString &key, bool &out);
    // A string; a missing key or null gives no value.
    bool optionalText(const QString &key, std::optional<QString> &out);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    // The value of a key that must be present, not null and of one JSON type
    // (`expected` names it in the error); nullopt once reading has failed.
    std::optional<QJsonValue> required(const QString &key, bool (QJsonValue::*hasType)() const,
                                       const QString &expected);
    bool fail(const QString &key, const QString &cause);

    QJsonObject m_object;
    QString m_error;
};

} // namespace tilvane
