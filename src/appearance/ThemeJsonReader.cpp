/*
 * Turns the values of one JSON object into typed fields, and the first failure sticks. Typed reads
 * go through `required`, except the optional text, which does its own lookup because an absent key
 * is fine there. An output is assigned only after its value has passed the checks, so a failed
 * read leaves it as it was. The error text doubles as the failed state, so a caller may run a
 * whole series of reads and ask ok() once at the end.
 */
#include "appearance/ThemeJsonReader.h"

#include <cmath>

namespace tilvane {

namespace {

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Checked before parsing because QUuid::fromString also takes text in braces, and answers bad text
// with a null UUID instead of an error.
bool isUuidText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text[i];
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23. Elsewhere the
        // test for a code below 128 comes first, so that isxdigit is not handed a negative char.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!(c.unicode() < 128 && std::isxdigit(c.toLatin1()))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ThemeJsonReader::fail(const QString &key, const QString &cause)
{
    // A later cause must not replace the first one. The constant false result lets a reader fail
    // and return in one statement.
    if (m_error.isEmpty())
        m_error = QStringLiteral("key \"%1\": %2").arg(key, cause);
    return false;
}

std::optional<QJsonValue> ThemeJsonReader::required(const QString &key,
                                                    bool (QJsonValue::*hasType)() const,
                                                    const QString &expected)
{
    if (!ok())
        return std::nullopt;
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        fail(key, QStringLiteral("no value found"));
        return std::nullopt;
    }
    const QJsonValue value = it.value();
    // Tested before the type, so that null gets its own message whatever type was expected.
    if (value.isNull()) {
        fail(key, QStringLiteral("expected a value but found null"));
        return std::nullopt;
    }
    // For example, `true` under a key read by number() gives "expected a number but found a
    // boolean".
    if (!(value.*hasType)()) {
        fail(key, QStringLiteral("expected %1 but found %2").arg(expected, typeName(value)));
        return std::nullopt;
    }
    return value;
}

bool ThemeJsonReader::uuid(const QString &key, QUuid &out)
{
    const auto value = required(key, &QJsonValue::isString, QStringLiteral("a string"));
    if (!value)
        return false;
    const QString text = value->toString();
    if (!isUuidText(text))
        return fail(key, QStringLiteral("attempted to read a UUID from invalid text \"%1\"").arg(text));
    out = QUuid::fromString(text);
    return true;
}

bool ThemeJsonReader::text(const QString &key, QString &out)
{
    const auto value = required(key, &QJsonValue::isString, QStringLiteral("a string"));
    if (!value)
        return false;
    out = value->toString();
    return true;
}

bool ThemeJsonReader::number(const QString &key, double &out)
{
    const auto value = required(key, &QJsonValue::isDouble, QStringLiteral("a number"));
    if (!value)
        return false;
    out = value->toDouble();
    return true;
}

bool ThemeJsonReader::integer(const QString &key, qint64 &out)
{
    const auto value = required(key, &QJsonValue::isDouble, QStringLiteral("a whole number"));
    if (!value)
        return false;
    // 2.0 passes and gives 2, while 2.5 differs from its truncation and fails. The lower bound
    // itself is allowed because -2^63 is a valid qint64; the range test also keeps the cast below
    // well defined.
    const double d = value->toDouble();
    // 2^63 is the first double beyond the 64-bit range.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return fail(key, QStringLiteral("the number %1 is not a whole number that fits 64 bits")
                             .arg(d, 0, 'g', 17));
    out = qint64(d);
    return true;
}

bool ThemeJsonReader::flag(const QString &key, bool &out)
{
    const auto value = required(key, &QJsonValue::isBool, QStringLiteral("true or false"));
    if (!value)
        return false;
    out = value->toBool();
    return true;
}

bool ThemeJsonReader::optionalText(const QString &key, std::optional<QString> &out)
{
    if (!ok())
        return false;
    const auto it = m_object.constFind(key);
    // Absence and null count as success here, and the reset clears whatever the caller's variable
    // held before.
    if (it == m_object.constEnd() || it.value().isNull()) {
        out.reset();
        return true;
    }
    if (!it.value().isString())
        return fail(key, QStringLiteral("expected a string but found ") + typeName(it.value()));
    out = it.value().toString();
    return true;
}

} // namespace tilvane
