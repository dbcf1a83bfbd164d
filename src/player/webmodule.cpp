// The part of the player that links the web engine, built as a module of its own and
// loaded with the first web view, so that the start of the application loads none of it.
#include "webmodule.h"

#include "buildid.h"

#include <QBuffer>
#include <QQuickWebEngineProfile>
#include <QWebChannel>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace elmiro::player {

namespace {

// Serves our pages; anything else is "not found", anything but a GET of "app" refused.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    AppSchemeHandler(WebModuleSetup setup, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_setup(std::move(setup))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        if (url.host() != u"app" || job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const std::optional<PageFile> page = m_setup.resolve(url.path());
        if (!page) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(page->content);
        buffer->open(QIODevice::ReadOnly);
        job->reply(page->mimeType, buffer);
    }

private:
    WebModuleSetup m_setup;
};

// Keeps a web view's main frame on our pages; the player's frame is a sub-frame.
class PageGuard : public QWebEngineUrlRequestInterceptor {
public:
    PageGuard(QByteArray scheme, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_scheme(std::move(scheme))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && info.requestUrl().scheme().toLatin1() != m_scheme)
            info.block(true);
    }

private:
    QByteArray m_scheme;
};

} // namespace

} // namespace elmiro::player

// A test names another id to make a module of another build.
#ifndef ELMIRO_WEB_MODULE_BUILD_ID
#define ELMIRO_WEB_MODULE_BUILD_ID ELMIRO_BUILD_ID
#endif

extern "C" Q_DECL_EXPORT const char* elmiro_web_build_id()
{
    return ELMIRO_WEB_MODULE_BUILD_ID;
}

extern "C" Q_DECL_EXPORT void elmiro_web_prepare(const elmiro::player::WebModuleSetup& setup)
{
    using namespace elmiro::player;
    // Our pages load qwebchannel.js, a resource of the channel's library: reading from the
    // library keeps it linked, and so loaded with this module.
    if (!QWebChannel::staticMetaObject.className())
        return;
    // Before the engine's first profile: schemes are fixed from then on.
    QWebEngineUrlScheme scheme(setup.scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QQuickWebEngineProfile* profile = QQuickWebEngineProfile::defaultProfile();
    profile->installUrlSchemeHandler(setup.scheme, new AppSchemeHandler(setup, profile));
    profile->setUrlRequestInterceptor(new PageGuard(setup.scheme, profile));
}
