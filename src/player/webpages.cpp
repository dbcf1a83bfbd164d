/*
 * Builds the pages that web views show and brings up the module that serves them.
 * WebPages::prepare loads that module, checks its build id, then passes its entry point a scheme
 * name and a callback. From then on the module's scheme handler runs the callback for a page
 * request, and resolvePage answers from packed resources with a policy computed at that moment.
 * The ready and failed flags record the one attempt, which has to come before any web view exists.
 */
#include "webpages.h"

#include "appconfig.h"
#include "engineswitches.h"
#include "playerprotocol.h"
#include "updater.h"
#include "webmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLoggingCategory>

namespace elmiro::player {

namespace {
// The page addresses below spell this scheme out again, with the host "app" that the module's
// handler insists on, so a change here must be made there too.
const QByteArray kScheme = "elmiro";
Q_LOGGING_CATEGORY(lcWeb, "elmiro.web")

} // namespace

QString PagePolicy::header() const
{
    const QString images = imageHosts.join(u' ');
    const QString streams = streamHosts.join(u' ');
    // Drops empty parts, so an unset apiUrl or an empty host list leaves no stray spaces: with no
    // apiUrl and streams "a b" the result is "connect-src 'self' a b".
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

PagePolicy currentPagePolicy()
{
    const AppConfig& config = AppConfig::current();
    PagePolicy policy;
    policy.playerOrigin = PlayerService::fromAddress(config.playerHost).origin;
    policy.apiUrl = config.apiUrl;
    policy.imageHosts = config.imageHosts;
    policy.streamHosts = config.tvStreamHosts;
    return policy;
}

std::optional<PageFile> resolvePage(const QString& path, const PagePolicy& policy)
{
    struct Entry {
        const char* path;
        const char* resource;
        const char* mime;
        bool html;
    };
    // A closed list: a path is compared whole and case-sensitively, so "/Player.js" resolves to
    // nothing.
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
            // Edits the copy just read, so the placeholder is still in the resource for the next
            // request, which may carry another policy.
            page.content.replace("%CSP%", csp.toUtf8());
        }
        return page;
    }
    return std::nullopt;
}

// Another packed picture would need a case here and an entry in the table of resolvePage.
QString pageAddressOf(const QString& address)
{
    if (address == u"qrc:/elmiro/assets/tv-poster.jpg")
        return QStringLiteral("elmiro://app/tv-poster.jpg");
    return address;
}

QUrl playerPageUrl()
{
    return QUrl(QStringLiteral("elmiro://app/player.html"));
}

QUrl livePageUrl()
{
    return QUrl(QStringLiteral("elmiro://app/live.html"));
}

bool allowsNavigation(const QUrl& page, const QUrl& url, bool isMainFrame, bool byApplication)
{
    if (!isMainFrame)
        return true;
    // The whole address is compared, so the page's own address with a "#part" added is refused
    // even to the application.
    return byApplication && url == page;
}

WebPages::WebPages(QObject* parent)
    : QObject(parent)
{
}

WebPages* WebPages::instance()
{
    // qApp is read on the first call only, so the application object must exist by then; it owns
    // the instance.
    static WebPages* pages = new WebPages(qApp);
    return pages;
}

WebPages* WebPages::create(QQmlEngine*, QJSEngine*)
{
    WebPages* pages = instance();
    // Otherwise the QML engine would own the singleton and delete it, leaving instance() with a
    // dangling pointer.
    QJSEngine::setObjectOwnership(pages, QJSEngine::CppOwnership);
    return pages;
}

WebModuleEntry loadWebModule(const QString& path, const QByteArray& buildId, QString* error)
{
    QLibrary module(path);
    // resolve() loads the library first, so null means either that loading failed or that the
    // symbol is absent.
    const auto id = reinterpret_cast<WebModuleBuildId>(module.resolve(kWebModuleBuildId));
    if (!id) {
        *error = QStringLiteral("no web module at %1: %2").arg(path, module.errorString());
        return nullptr;
    }
    // Loaded, but nothing else of it is used unless it is ours.
    const QByteArray moduleId(id());
    if (moduleId != buildId) {
        *error = QStringLiteral("the web module at %1 is of another build (%2, not %3)")
                     .arg(path, QString::fromUtf8(moduleId), QString::fromUtf8(buildId));
        return nullptr;
    }
    const auto entry = reinterpret_cast<WebModuleEntry>(module.resolve(kWebModuleEntry));
    if (!entry)
        *error = QStringLiteral("the web module at %1 has no entry point").arg(path);
    // The returned pointer outlives the local QLibrary, whose destructor does not unload the
    // library.
    return entry;
}

bool WebPages::prepare()
{
    return prepareFrom(webModulePath());
}

bool WebPages::prepareFrom(const QString& path)
{
    // A failure is final: later calls return false without another try or signal. After a success
    // the scheme is not registered twice.
    if (m_ready || m_failed)
        return m_ready;
    QString error;
    const WebModuleEntry entry = loadWebModule(path, buildId(), &error);
    if (!entry) {
        // Videos cannot play; everything else works.
        qCWarning(lcWeb).noquote() << error << "- videos cannot play";
        m_failed = true;
        emit failedChanged();
        return false;
    }
    // The engine reads its switches when the entry point makes its first profile.
    prepareEngineSwitches();
    // The policy is the configuration's at each request, not at the first one: the player
    // is framed from the service the configuration names when the page loads.
    entry({kScheme, [](const QString& path) { return resolvePage(path, currentPagePolicy()); }});
    // Set after the entry point returns and before the signal, so a slot that reacts by making a
    // web view finds the profile set up.
    m_ready = true;
    emit readyChanged();
    return true;
}

} // namespace elmiro::player
