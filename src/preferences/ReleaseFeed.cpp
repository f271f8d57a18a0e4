/*
 * Turns the bytes of a release feed into a checked value, or into nullopt and a message. The
 * checks run in a fixed order (JSON syntax, root object, version, link) and stop at the first
 * failure, so the message names one problem even if there are more. On success the error text is
 * left untouched, so callers must go by the returned optional.
 */
#include "preferences/ReleaseFeed.h"

#include "preferences/ProductLinks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tilvane {

std::optional<QVersionNumber> ReleaseFeed::parseVersion(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[vV]?([0-9]+(\\.[0-9]+)*)$"));
    // "v2.10" gives the segments 2 and 10; "2." and "2.1-beta" do not match and give nullopt.
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QStringList parts = match.captured(1).split(QLatin1Char('.'));
    QList<int> segments;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok) // too large for a version segment
            return std::nullopt;
        segments.append(value);
    }
    return QVersionNumber(segments);
}

int ReleaseFeed::compareVersions(const QVersionNumber &a, const QVersionNumber &b)
{
    // Normalizing drops trailing zeros, so 1.2 equals 1.2.0; otherwise the longer one would count
    // as newer. Segments compare as numbers, which puts 1.10 after 1.9.
    return QVersionNumber::compare(a.normalized(), b.normalized());
}

std::optional<ReleaseFeed> ReleaseFeed::parse(const QByteArray &json, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("The release feed is not valid JSON (%1 at offset %2).")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = QStringLiteral("The release feed is not a JSON object.");
        return std::nullopt;
    }
    const QJsonObject root = document.object();

    ReleaseFeed feed;
    const QJsonValue version = root.value(QLatin1String("version"));
    // The version must be a JSON string; a bare number such as 1.2 is refused.
    const auto parsed = version.isString() ? parseVersion(version.toString()) : std::nullopt;
    if (!parsed) {
        error = QStringLiteral("The release feed gives no valid version number.");
        return std::nullopt;
    }
    feed.version = *parsed;
    // Keeps the text as the feed wrote it, including a leading "v".
    feed.versionString = version.toString().trimmed();

    const QJsonValue url = root.value(QLatin1String("url"));
    const auto link =
        url.isString() ? ProductLinks::webUrl(url.toString().trimmed()) : std::nullopt;
    if (!link) {
        error = QStringLiteral("The release feed gives no valid web address for the release.");
        return std::nullopt;
    }
    feed.url = *link;

    const QJsonValue notes = root.value(QLatin1String("notes"));
    // Notes are optional: a missing or non-string entry is no error.
    if (notes.isString())
        feed.notes = notes.toString().trimmed();
    return feed;
}

} // namespace tilvane
