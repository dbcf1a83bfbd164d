#include "networkpolicy.h"

#include <QMutex>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>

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

// When a picture was kept: our own mark in its stored attributes.
constexpr auto kKeptAt = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

std::atomic<bool> pictureFolderHeld{false};
// The cache that holds the folder; set and reset under the lock, as it is made and goes on
// whichever thread its network manager lives on.
QMutex heldCacheLock;
PictureDiskCache* heldCache = nullptr;

QString& pictureFolder()
{
    static QString folder;
    return folder;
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
    // A picture's address names one picture: a kept copy serves without asking again,
    // also when the network is away (whatever its HTTP freshness); the cache's age bound
    // renews them.
    if (op == GetOperation && cache()
        && !request.attribute(QNetworkRequest::CacheLoadControlAttribute).isValid()
        && cache()->metaData(request.url()).isValid())
        sent.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysCache);
    // A redirect may not lead anywhere the policy does not allow either.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, sent, outgoingData);
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
        if (isAllowed(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

PictureDiskCache* PictureDiskCache::claim(const QString& directory, QObject* parent)
{
    if (directory.isEmpty() || pictureFolderHeld.exchange(true))
        return nullptr;
    return new PictureDiskCache(directory, parent);
}

PictureDiskCache::PictureDiskCache(const QString& directory, QObject* parent)
    : QNetworkDiskCache(parent)
{
    // A folder that cannot be made or written only means nothing is kept.
    setCacheDirectory(directory);
    setMaximumCacheSize(kMaxBytes);
    const QMutexLocker locker(&heldCacheLock);
    heldCache = this;
}

PictureDiskCache::~PictureDiskCache()
{
    {
        const QMutexLocker locker(&heldCacheLock);
        heldCache = nullptr;
    }
    pictureFolderHeld = false;
}

void PictureDiskCache::clearHeld()
{
    const QMutexLocker locker(&heldCacheLock);
    if (heldCache)
        QMetaObject::invokeMethod(heldCache, &QNetworkDiskCache::clear, Qt::QueuedConnection);
}

bool PictureDiskCache::isTooOld(const QNetworkCacheMetaData& metaData) const
{
    const QDateTime keptAt = metaData.attributes().value(kKeptAt).toDateTime();
    return !keptAt.isValid() || keptAt.msecsTo(m_now()) > kMaxAgeMs
        || m_now().msecsTo(keptAt) > kMaxAgeMs;
}

QNetworkCacheMetaData PictureDiskCache::metaData(const QUrl& url)
{
    QNetworkCacheMetaData found = QNetworkDiskCache::metaData(url);
    if (found.isValid() && isTooOld(found)) {
        remove(url);
        return {};
    }
    return found;
}

QIODevice* PictureDiskCache::data(const QUrl& url)
{
    const QNetworkCacheMetaData found = QNetworkDiskCache::metaData(url);
    if (!found.isValid() || isTooOld(found)) {
        remove(url);
        return nullptr;
    }
    return QNetworkDiskCache::data(url);
}

QIODevice* PictureDiskCache::prepare(const QNetworkCacheMetaData& metaData)
{
    QNetworkCacheMetaData stamped = metaData;
    QNetworkCacheMetaData::AttributesMap attributes = stamped.attributes();
    attributes.insert(kKeptAt, m_now());
    stamped.setAttributes(attributes);
    return QNetworkDiskCache::prepare(stamped);
}

void PolicyNetworkAccessFactory::keepPicturesIn(const QString& directory)
{
    pictureFolder() = directory;
}

QNetworkAccessManager* PolicyNetworkAccessFactory::create(QObject* parent)
{
    auto* manager = new PolicyNetworkAccessManager(m_origins, parent);
    if (PictureDiskCache* cache = PictureDiskCache::claim(pictureFolder()))
        manager->setCache(cache); // the manager owns it
    return manager;
}

} // namespace elmiro
