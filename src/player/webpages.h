#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace elmiro::player {

// Our own pages for the web views, at "elmiro://app/…". The scheme must be registered
// before the application object exists.
void registerAppScheme();

// The content-security policy of our pages: only the player service may be framed.
struct PagePolicy {
    QString playerOrigin;
    QString apiUrl;
    QStringList imageHosts;
    QStringList streamHosts;
    QString header() const;
};

// What a page request resolves to: the packed file, its type, and the page's text with
// the policy filled in. Nothing for paths outside our pages.
struct PageFile {
    QByteArray mimeType;
    QByteArray content;
};
std::optional<PageFile> resolvePage(const QString& path, const PagePolicy& policy);
// A picture's address as our pages reach it: a packed picture that they serve becomes
// its "elmiro://app/…" address; any other address stays as it is.
QString pageAddressOf(const QString& address);

// Serves our pages from the resources; anything else is "not found".
class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AppSchemeHandler(PagePolicy policy, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    PagePolicy m_policy;
};

// Keeps a web view's main frame on our pages.
class PageGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// Installs the scheme handler and the guard on the default web profile, once. Called when
// the first web view is about to be made, so the start of the application does not pay
// for the web engine.
void prepareWebProfile(const PagePolicy& policy);

} // namespace elmiro::player
