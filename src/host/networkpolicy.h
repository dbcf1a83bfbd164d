#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>

#include <functional>

namespace elmiro {

// The network access of a window's interface (pictures loaded by its views): only the
// given origins ("https://i.ytimg.com") are reached. Any other address fails at once with
// ContentAccessDeniedError and no connection is made.
class PolicyNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit PolicyNetworkAccessManager(QStringList allowedOrigins, QObject* parent = nullptr);

    bool isAllowed(const QUrl& url) const;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    QStringList m_origins;
};

// Pictures kept on disk between starts, so that a start shows the thumbnails and avatars
// it showed last time at once and without the network: bounded in size (the oldest go
// first) and in age (a picture kept longer is fetched again). One folder has one user at
// a time: while one cache holds it, a second is not made (see `claim`).
class PictureDiskCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;
    static constexpr qint64 kMaxAgeMs = 7LL * 24 * 60 * 60 * 1000;

    // A cache of the folder, or null while another cache of this process holds one.
    static PictureDiskCache* claim(const QString& directory, QObject* parent = nullptr);
    ~PictureDiskCache() override;
    // Empties the cache that holds the folder, if one does (the viewer cleared the local
    // data: the kept thumbnails include those of the videos they watched). The cache may
    // live on the QML engine's network thread, so it is emptied there, soon after.
    static void clearHeld();

    // Tests move the clock.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    QNetworkCacheMetaData metaData(const QUrl& url) override;
    QIODevice* data(const QUrl& url) override;
    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override;

private:
    explicit PictureDiskCache(const QString& directory, QObject* parent);
    bool isTooOld(const QNetworkCacheMetaData& metaData) const;

    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
};

class PolicyNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit PolicyNetworkAccessFactory(QStringList allowedOrigins)
        : m_origins(std::move(allowedOrigins))
    {
    }
    QNetworkAccessManager* create(QObject* parent) override;

    // Where every window's pictures are kept between starts (empty, the default: nowhere).
    // Set once by the process entry before the first window.
    static void keepPicturesIn(const QString& directory);

private:
    QStringList m_origins;
};

} // namespace elmiro
