#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

namespace tilvane {

// The release feed: a small JSON document that names the newest release,
//   {"version": "0.2.0", "url": "https://.../download", "notes": "..."}
// "version" and "url" are required, "notes" is optional.
struct ReleaseFeed final
{
    QVersionNumber version;
    QString versionString; // as the feed writes it
    QUrl url;              // the release's web page; http or https
    QString notes;

    // Reads a feed document; nullopt with `error` set (a sentence for the
    // user) when it is not one.
    static std::optional<ReleaseFeed> parse(const QByteArray &json, QString &error);

    // Reads a version of dot-separated numbers ("1.2", "0.10.3"), optionally
    // with a leading "v"; nullopt for anything else.
    static std::optional<QVersionNumber> parseVersion(const QString &text);
    // Compares two versions numerically, ignoring trailing zeros ("1.2" ==
    // "1.2.0" < "1.10"): negative, zero or positive.
    static int compareVersions(const QVersionNumber &a, const QVersionNumber &b);
};

} // namespace tilvane
