#include "webpages.h"

#include <QBuffer>
#include <QFile>
#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace elmiro::player {

namespace {
const QByteArray kScheme = "elmiro";
} // namespace

void registerAppScheme()
{
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString PagePolicy::header() const
{
    const QString images = imageHosts.join(u' ');
    const QString streams = streamHosts.join(u' ');
    auto join = [](QStringList parts) {
        parts.removeAll(QString());
        return parts.join(u' ');
    };
    return QStringList{
        QStringLiteral("default-src 'self'"),
        QStringLiteral("script-src 'self'"),
        QStringLiteral("style-src 'self' 'unsafe-inline'"),
        join({QStringLiteral("img-src 'self' data:"), images}),
        join({QStringLiteral("media-src 'self' blob:"), streams}),
        join({QStringLiteral("connect-src 'self'"), apiUrl, streams}),
        // With no player configured nothing may be framed at all.
        QStringLiteral("frame-src ") + (playerOrigin.isEmpty() ? QStringLiteral("'none'")
                                                               : playerOrigin),
    }
        .join(QStringLiteral("; "));
}

std::optional<PageFile> resolvePage(const QString& path, const PagePolicy& policy)
{
    struct Entry {
        const char* path;
        const char* resource;
        const char* mime;
        bool html;
    };
    static const Entry pages[] = {
        {"/player.html", ":/elmiro/web/player.html", "text/html", true},
        {"/player.js", ":/elmiro/web/player.js", "text/javascript", false},
        {"/qwebchannel.js", ":/qtwebchannel/qwebchannel.js", "text/javascript", false},
        {"/live.html", ":/elmiro/web/live.html", "text/html", true},
        {"/live.js", ":/elmiro/web/live.js", "text/javascript", false},
        {"/hls.min.js", ":/elmiro/web/hls.min.js", "text/javascript", false},
        {"/tv-poster.jpg", ":/elmiro/assets/tv-poster.jpg", "image/jpeg", false},
    };
    for (const Entry& e : pages) {
        if (path != QLatin1StringView(e.path))
            continue;
        QFile file(QString::fromLatin1(e.resource));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        PageFile page{e.mime, file.readAll()};
        if (e.html) {
            // Attribute-safe: the policy holds no quotes but the keyword ones, which the
            // meta element carries in double quotes.
            QString csp = policy.header();
            csp.replace(u'"', QStringLiteral("&quot;"));
            page.content.replace("%CSP%", csp.toUtf8());
        }
        return page;
    }
    return std::nullopt;
}

QString pageAddressOf(const QString& address)
{
    if (address == u"qrc:/elmiro/assets/tv-poster.jpg")
        return QStringLiteral("elmiro://app/tv-poster.jpg");
    return address;
}

AppSchemeHandler::AppSchemeHandler(PagePolicy policy, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_policy(std::move(policy))
{
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != u"app" || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const std::optional<PageFile> page = resolvePage(url.path(), m_policy);
    if (!page) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(page->content);
    buffer->open(QIODevice::ReadOnly);
    job->reply(page->mimeType, buffer);
}

void PageGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // The main frame shows only our own pages; the player frame is a sub-frame.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && info.requestUrl().scheme() != QLatin1StringView(kScheme))
        info.block(true);
}

void prepareWebProfile(const PagePolicy& policy)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QQuickWebEngineProfile* profile = QQuickWebEngineProfile::defaultProfile();
    profile->installUrlSchemeHandler(kScheme, new AppSchemeHandler(policy, profile));
    profile->setUrlRequestInterceptor(new PageGuard(profile));
}

} // namespace elmiro::player
