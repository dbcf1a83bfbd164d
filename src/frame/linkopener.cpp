/*
 * Decides whether an address may be opened, first by scheme and host, then by comparing its
 * normalised origin and path with each listed page.
 */
#include "linkopener.h"

#include "appconfig.h"

namespace elmiro {

namespace {

// "https://host[:port]/path" of a parsed address, the way pages are listed.
QString originAndPath(const QUrl& url)
{
    QString text = url.scheme().toLower() + QStringLiteral("://") + url.host();
    if (url.port() != -1 && url.port() != 443)
        text += u':' + QString::number(url.port());
    const QString path = url.path(QUrl::FullyEncoded);
    return text + (path.isEmpty() ? QStringLiteral("/") : path);
}

} // namespace

LinkAllowList LinkAllowList::fromConfig(const AppConfig& config)
{
    return {config.linkAllowList, config.linkAllowPages()};
}

bool LinkAllowList::allows(const QUrl& address) const
{
    if (!address.isValid() || address.scheme().compare(u"https", Qt::CaseInsensitive) != 0
        || address.host().isEmpty())
        return false;
    const QString host = address.host();
    // The whole host must match, so a subdomain needs its own entry; port and path play no part
    // here.
    for (const QString& allowed : hosts)
        if (host.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    const QString page = originAndPath(address);
    for (const QString& allowed : pages) {
        const QUrl listed(allowed, QUrl::StrictMode);
        if (listed.isValid() && originAndPath(listed) == page)
            return true;
    }
    return false;
}

bool LinkAllowList::allows(const QString& address) const
{
    // Strict parsing leaves a malformed string invalid, which the other overload refuses.
    return allows(QUrl(address, QUrl::StrictMode));
}

} // namespace elmiro
