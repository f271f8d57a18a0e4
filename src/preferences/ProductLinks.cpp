/*
 * Resolves a link in two steps: first the stored text or its default, then a check that gives a
 * URL or nothing. The default replaces only absent or blank text, so a stored but malformed
 * address ends as nullopt and does not fall back.
 */
#include "preferences/ProductLinks.h"

#include "platform/UserDefaults.h"

namespace tilvane {

namespace {

QString stored(const QString &key, const QString &fallback)
{
    const auto value = UserDefaults::standard().string(key);
    if (!value || value->trimmed().isEmpty())
        return fallback;
    return value->trimmed();
}

} // namespace

QString ProductLinks::homePageAddress()
{
    return stored(homePageKey, defaultHomePage());
}

QString ProductLinks::userGuideAddress()
{
    return stored(userGuideKey, defaultUserGuide());
}

QString ProductLinks::releaseFeedAddress()
{
    return stored(releaseFeedKey, defaultReleaseFeed());
}

std::optional<QUrl> ProductLinks::webUrl(const QString &address)
{
    // Strict mode refuses malformed text that Qt's default mode would try to mend. An address
    // typed without its scheme counts as relative and is refused below.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> ProductLinks::homePage()
{
    return webUrl(homePageAddress());
}

std::optional<QUrl> ProductLinks::userGuide()
{
    return webUrl(userGuideAddress());
}

std::optional<QUrl> ProductLinks::releaseFeed()
{
    const QString address = releaseFeedAddress();
    if (auto web = webUrl(address))
        return web;
    // Reached only when the text is no web address; a file URL must also name a path.
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty())
        return url;
    return std::nullopt;
}

QString ProductLinks::displayString(const QUrl &url)
{
    QString text =
        url.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
    // Removing the scheme leaves the two slashes before the host.
    if (text.startsWith(QLatin1String("//")))
        text.remove(0, 2);
    return text;
}

} // namespace tilvane
