#pragma once

#include <QByteArray>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace elmiro::player {

// Our own pages for the web views are at "elmiro://app/…".

// The content-security policy of our pages: only the player service may be framed.
struct PagePolicy {
    QString playerOrigin;
    QString apiUrl;
    QStringList imageHosts;
    QStringList streamHosts;
    QString header() const;
};
// The policy of the current configuration.
PagePolicy currentPagePolicy();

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

// The addresses of our two pages in their web views.
QUrl playerPageUrl();
QUrl livePageUrl();

// Whether a web view that shows our `page` may go where a navigation asks. Its main frame
// loads that page, when the application loads it, and nothing else: a navigation of the
// main frame that a page started (a frame's `top.location = …`), or one to any other
// address, is refused. What frames inside the page load is the policy's business.
bool allowsNavigation(const QUrl& page, const QUrl& url, bool isMainFrame, bool byApplication);

// The web engine, loaded and set up when the first web view is wanted and never at start:
// the part of the player that links it is a module of its own, which registers our
// scheme, serves our pages and keeps a web view's main frame on them. Web views are made
// only once `ready` (see WebViewLoader.qml). One for the process.
class WebPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged FINAL)
    // The module is missing or of another build: no web view can be made.
    Q_PROPERTY(bool failed READ isFailed NOTIFY failedChanged FINAL)
    Q_PROPERTY(QUrl livePage READ livePage CONSTANT FINAL)

public:
    static WebPages* instance();
    static WebPages* create(QQmlEngine*, QJSEngine*);

    bool isReady() const { return m_ready; }
    bool isFailed() const { return m_failed; }
    // Loads the module and sets up the web profile, once; false when the module is
    // missing or of another build.
    Q_INVOKABLE bool prepare();
    // Same, with the module at `path` (tests).
    bool prepareFrom(const QString& path);

    QUrl livePage() const { return livePageUrl(); }
    // The rule above, for the web views. `byApplication`: the application started the
    // navigation (the view's own load), not a page.
    Q_INVOKABLE bool allows(const QUrl& page, const QUrl& url, bool isMainFrame,
                            bool byApplication) const
    {
        return allowsNavigation(page, url, isMainFrame, byApplication);
    }

signals:
    void readyChanged();
    void failedChanged();

private:
    // No default constructor: QML reaches the process's one through `create`.
    explicit WebPages(QObject* parent);
    bool m_ready = false;
    bool m_failed = false;
};

} // namespace elmiro::player
