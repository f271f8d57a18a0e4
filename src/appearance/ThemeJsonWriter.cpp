/*
 * Collects typed values into one JSON object, an insert per call. Only a non-finite number sets
 * the error, and later writes still go ahead after it, so ok() has to be checked before the object
 * is used.
 */
#include "appearance/ThemeJsonWriter.h"

#include <cmath>

namespace tilvane {

QString ThemeJsonWriter::uuidText(const QUuid &value)
{
    // QUuid gives lower-case digits, hence the conversion.
    return value.toString(QUuid::WithoutBraces).toUpper();
}

void ThemeJsonWriter::uuid(const QString &key, const QUuid &value)
{
    m_object.insert(key, uuidText(value));
}

void ThemeJsonWriter::text(const QString &key, const QString &value)
{
    m_object.insert(key, value);
}

void ThemeJsonWriter::number(const QString &key, double value)
{
    // JSON has no form for infinity or NaN, so the key is left out and the first such key is
    // reported.
    if (!std::isfinite(value)) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("key \"%1\": unable to write the non-finite number %2")
                          .arg(key, QString::number(value));
        return;
    }
    m_object.insert(key, value);
}

void ThemeJsonWriter::integer(const QString &key, qint64 value)
{
    m_object.insert(key, value);
}

void ThemeJsonWriter::flag(const QString &key, bool value)
{
    m_object.insert(key, value);
}

void ThemeJsonWriter::optionalText(const QString &key, const std::optional<QString> &value)
{
    if (value)
        m_object.insert(key, *value);
}

} // namespace tilvane
