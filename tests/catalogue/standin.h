#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QUrlQuery>

class QNetworkAccessManager;

// The catalogue stand-in (tools/catalogue-standin) as a real process on a loopback port.
class StandIn {
public:
    StandIn();
    ~StandIn();

    // Starts the server on `catalogue` (a file under the fixtures folder), on `port` (0:
    // any free one); false on failure.
    bool start(const QString& catalogue = QStringLiteral("catalogue/basic.json"), int port = 0);
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }

    // Switches the answers of later requests; an empty query serves the catalogue again.
    bool setFault(const QUrlQuery& fault);
    // The requests received since the last call: objects with "target" and "headers".
    QJsonArray takeLog();

private:
    QByteArray control(const QString& pathAndQuery);

    QProcess m_process;
    QNetworkAccessManager* m_manager;
    int m_port = 0;
};
