#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tilvane {

// The product's web addresses: home page, user guide and release feed. Each
// can be changed in the settings; an absent or blank entry gives the default.
class ProductLinks final
{
public:
    static inline const QString homePageKey = QStringLiteral("homePageURL");
    static inline const QString userGuideKey = QStringLiteral("userGuideURL");
    static inline const QString releaseFeedKey = QStringLiteral("updateFeedURL");

    static QString defaultHomePage() { return QStringLiteral("https://tilvane.app"); }
    static QString defaultUserGuide() { return QStringLiteral("https://tilvane.app/guide.html"); }
    static QString defaultReleaseFeed()
    {
        return QStringLiteral("https://tilvane.app/releases/latest.json");
    }

    // The stored address (or the default) as text.
    static QString homePageAddress();
    static QString userGuideAddress();
    static QString releaseFeedAddress();

    // The address as a link; nullopt when it is not an absolute http(s) URL
    // (the release feed may also be a file: URL).
    static std::optional<QUrl> homePage();
    static std::optional<QUrl> userGuide();
    static std::optional<QUrl> releaseFeed();

    // Parses a web address: absolute, http or https, with a host.
    static std::optional<QUrl> webUrl(const QString &address);
    // The address as a link label: without scheme and trailing slash.
    static QString displayString(const QUrl &url);
};

} // namespace tilvane
