/*
 * Decodes the layouts JSON strictly, from the root object through each layout down to its windows.
 * Every level first checks that its value is an object, then reads its fields through a
 * FieldReader, which stops at the first problem. A failure travels up as false and becomes nullopt
 * in fromJson(), so a partly decoded model never reaches the caller. The location text is extended
 * on the way down, which lets a message point at one exact window.
 */
#include "engine/LayoutsModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace tilvane {

namespace {

// Reads required fields of one JSON object, stopping at the first failure and
// remembering a description of it that names the key and where it was.
class FieldReader final
{
public:
    // The object is kept by reference, so it must outlive the reader; that is why callers hold it
    // in a named local. The error pointer may be null.
    FieldReader(const QJsonObject &object, QString where, QString *error)
        : m_object(object), m_where(std::move(where)), m_error(error)
    {}

    bool ok() const { return m_ok; }

    QString string(const QString &key)
    {
        const QJsonValue value = require(key, QJsonValue::String, "a string");
        return value.toString();
    }

    // JSON has a single number type, so whole numbers such as 1 are accepted here as well as 0.5.
    double number(const QString &key)
    {
        const QJsonValue value = require(key, QJsonValue::Double, "a number");
        return value.toDouble();
    }

    QJsonArray array(const QString &key)
    {
        const QJsonValue value = require(key, QJsonValue::Array, "an array");
        return value.toArray();
    }

private:
    // Once a read has failed, later ones return a null value without looking at the object.
    // Callers can therefore read several fields in a row and test ok() once, and the first
    // description is not overwritten.
    QJsonValue require(const QString &key, QJsonValue::Type type, const char *typeName)
    {
        if (!m_ok)
            return {};
        const auto it = m_object.constFind(key);
        if (it == m_object.constEnd())
            return fail(QStringLiteral("key \"%1\" is missing in %2").arg(key, m_where));
        const QJsonValue value = it.value();
        // Null is tested before the type so that it gets its own message instead of the general
        // "is not a string" kind.
        if (value.isNull())
            return fail(QStringLiteral("key \"%1\" is null in %2").arg(key, m_where));
        if (value.type() != type)
            return fail(QStringLiteral("key \"%1\" in %2 is not %3")
                            .arg(key, m_where, QString::fromLatin1(typeName)));
        return value;
    }

    QJsonValue fail(const QString &description)
    {
        m_ok = false;
        if (m_error)
            *m_error = description;
        // The null value converts to an empty string, 0 or an empty array in the typed readers;
        // such results mean nothing unless ok() is true.
        return {};
    }

    const QJsonObject &m_object;
    QString m_where;
    QString *m_error;
    bool m_ok = true;
};

bool failWith(QString *error, const QString &description)
{
    if (error)
        *error = description;
    return false;
}

// On failure the window may be partly filled, so the caller must drop it. Corners are not compared
// with each other or with any range.
bool decodeWindow(const QJsonValue &value, const QString &where, WindowModel &window,
                  QString *error)
{
    if (!value.isObject())
        return failWith(error, QStringLiteral("%1 is not an object").arg(where));
    const QJsonObject object = value.toObject();
    FieldReader read(object, where, error);
    window.bottom_left_x = read.number(QStringLiteral("bottom_left_x"));
    window.bottom_left_y = read.number(QStringLiteral("bottom_left_y"));
    window.top_right_x = read.number(QStringLiteral("top_right_x"));
    window.top_right_y = read.number(QStringLiteral("top_right_y"));
    return read.ok();
}

bool decodeLayout(const QJsonValue &value, const QString &where, LayoutModel &layout,
                  QString *error)
{
    if (!value.isObject())
        return failWith(error, QStringLiteral("%1 is not an object").arg(where));
    const QJsonObject object = value.toObject();
    FieldReader read(object, where, error);
    layout.id = read.string(QStringLiteral("id"));
    layout.name = read.string(QStringLiteral("name"));
    const QJsonArray windows = read.array(QStringLiteral("windows"));
    // One test covers all three reads above. An empty windows array passes and gives a layout
    // without cells.
    if (!read.ok())
        return false;
    layout.windows.reserve(windows.size());
    for (qsizetype j = 0; j < windows.size(); ++j) {
        WindowModel window;
        // The path grows with each level: the first window of the third layout is reported as
        // layouts[2].windows[0].
        if (!decodeWindow(windows.at(j), QStringLiteral("%1.windows[%2]").arg(where).arg(j), window,
                          error))
            return false;
        layout.windows.append(window);
    }
    return true;
}

} // namespace

std::optional<LayoutsModel> LayoutsModel::fromJson(const QByteArray &json,
                                                   QString *errorDescription)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        failWith(errorDescription, QStringLiteral("the text is not valid JSON (%1 at offset %2)")
                                       .arg(parseError.errorString())
                                       .arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        failWith(errorDescription, QStringLiteral("the root is not an object"));
        return std::nullopt;
    }

    const QJsonObject root = document.object();
    FieldReader read(root, QStringLiteral("the root object"), errorDescription);
    const QJsonArray layouts = read.array(QStringLiteral("layouts"));
    // A missing list is a failure, while an empty one yields a valid model with no layouts.
    if (!read.ok())
        return std::nullopt;

    LayoutsModel model;
    model.layouts.reserve(layouts.size());
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        LayoutModel layout;
        if (!decodeLayout(layouts.at(i), QStringLiteral("layouts[%1]").arg(i), layout,
                          errorDescription))
            return std::nullopt;
        model.layouts.append(std::move(layout));
    }
    return model;
}

} // namespace tilvane
