#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tilvane {

// Writes the fields of one theme record into a JSON object. A number that
// is not finite cannot be written: the writer then fails, error() names the
// key, and object() should not be used.
class ThemeJsonWriter final
{
public:
    // Upper-case 8-4-4-4-12 form.
    void uuid(const QString &key, const QUuid &value);
    void text(const QString &key, const QString &value);
    void number(const QString &key, double value);
    void integer(const QString &key, qint64 value);
    void flag(const QString &key, bool value);
    // Writes nothing for no value (never null).
    void optionalText(const QString &key, const std::optional<QString> &value);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QJsonObject object() const { return m_object; }

    // The text form of an identifier in the libraries.
    static QString uuidText(const QUuid &value);

private:
    QJsonObject m_object;
    QString m_error;
};

} // namespace tilvane
