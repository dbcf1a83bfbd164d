#include "standin.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

StandIn::StandIn()
    : m_manager(new QNetworkAccessManager)
{}

StandIn::~StandIn()
{
    delete m_manager;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool StandIn::start(const QString& catalogue, int port)
{
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments({QStringLiteral(ELMIRO_SOURCE_DIR "/tools/catalogue-standin/standin.py"),
                            QStringLiteral("--catalogue"),
                            QStringLiteral(ELMIRO_FIXTURES_DIR "/") + catalogue,
                            QStringLiteral("--port"), QString::number(port)});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    // The first line printed is the port, the only way to learn it when 0 was asked for. Output
    // may arrive in pieces, so this waits for a whole line.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

QByteArray StandIn::control(const QString& pathAndQuery)
{
    QNetworkReply* reply = m_manager->get(QNetworkRequest(QUrl(baseUrl() + pathAndQuery)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    const QByteArray body =
        reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

bool StandIn::setFault(const QUrlQuery& fault)
{
    QUrlQuery query = fault;
    // A query without a mode, the empty one included, is sent as mode=none.
    if (!query.hasQueryItem(QStringLiteral("mode")))
        query.addQueryItem(QStringLiteral("mode"), QStringLiteral("none"));
    return !control(QStringLiteral("/__fault?") + query.toString(QUrl::FullyEncoded)).isEmpty();
}

QJsonArray StandIn::takeLog()
{
    return QJsonDocument::fromJson(control(QStringLiteral("/__log"))).array();
}
