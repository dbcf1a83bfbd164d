/*
 * Compares each requested address, reduced to scheme, host and non-default port, with a fixed list
 * of origins, and sends the request only on an exact match. A refused request still gets a reply
 * object, which reports its failure from the event loop. Redirects of a request that was sent go
 * through the same test. The factory hands its own list to each manager it creates.
 */
#include "networkpolicy.h"

#include <QNetworkReply>
#include <QTimer>

namespace elmiro {

namespace {

// "scheme://host[:port]" of an address, with the scheme's default port left out.
QString originOf(const QUrl& url)
{
    QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower();
    const int port = url.port(-1);
    // An https address with port 443 and one without a port give the same text, while port 8443
    // stays in it. Other schemes have no standard port here, so a port they name is kept.
    const int standard = url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1;
    if (port != -1 && port != standard)
        origin += u':' + QString::number(port);
    return origin;
}

// A reply that fails without touching the network.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request,
                 QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setError(ContentAccessDenied, QStringLiteral("address not allowed: %1")
                                          .arg(request.url().toString(QUrl::RemoveQuery)));
        setFinished(true);
        // Delayed until the event loop runs, since the caller can connect to these signals only
        // after it has been given the reply.
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(ContentAccessDenied);
            emit finished();
        });
    }
    void abort() override {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

} // namespace

PolicyNetworkAccessManager::PolicyNetworkAccessManager(QStringList allowedOrigins,
                                                       QObject* parent)
    : QNetworkAccessManager(parent)
{
    // Listed origins take the same form as requested addresses, so a trailing slash or capital
    // letters in the list do not prevent a match.
    for (const QString& origin : allowedOrigins)
        m_origins << originOf(QUrl(origin.trimmed()));
}

bool PolicyNetworkAccessManager::isAllowed(const QUrl& url) const
{
    // An address that carries a user name or password is refused even when its host is listed.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    return m_origins.contains(originOf(url));
}

QNetworkReply* PolicyNetworkAccessManager::createRequest(Operation op,
                                                         const QNetworkRequest& request,
                                                         QIODevice* outgoingData)
{
    if (!isAllowed(request.url()))
        return new RefusedReply(op, request, this);
    QNetworkRequest sent(request);
    // A redirect may not lead anywhere the policy does not allow either.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, sent, outgoingData);
    // Under this policy a redirect is held until redirectAllowed is emitted, so its target is
    // tested before it is requested.
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
        if (isAllowed(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

QNetworkAccessManager* PolicyNetworkAccessFactory::create(QObject* parent)
{
    return new PolicyNetworkAccessManager(m_origins, parent);
}

} // namespace elmiro
