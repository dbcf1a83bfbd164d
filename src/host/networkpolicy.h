#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>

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

class PolicyNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit PolicyNetworkAccessFactory(QStringList allowedOrigins)
        : m_origins(std::move(allowedOrigins))
    {
    }
    QNetworkAccessManager* create(QObject* parent) override;

private:
    QStringList m_origins;
};

} // namespace elmiro
