#include "playerstandin.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

PlayerStandin::PlayerStandin() = default;

PlayerStandin::~PlayerStandin()
{
    // Asked to stop, the stand-in removes the video it made; killed, it would leave it
    // behind in the temporary folder.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool PlayerStandin::start(int seconds, int progressMs, bool sound)
{
    m_process.setProgram(QStringLiteral("python3"));
    QStringList arguments{QStringLiteral(ELMIRO_SOURCE_DIR "/tools/player-standin/standin.py"),
                          QStringLiteral("--port"), QStringLiteral("0"),
                          QStringLiteral("--seconds"), QString::number(seconds),
                          QStringLiteral("--progress-ms"), QString::number(progressMs)};
    // Without a sound device, the web engine's audio output now and then holds a playing
    // video still on a loaded machine; the tests need its clock, not its sound, unless
    // they ask for it.
    if (!sound)
        arguments << QStringLiteral("--silent");
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    // ffmpeg makes the video first; that takes a few seconds on a busy machine.
    if (!m_process.waitForStarted(5000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(120000))
            return false;
    }
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

namespace {
QByteArray control(const QString& address)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(address)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}
} // namespace

QJsonArray PlayerStandin::takeLog()
{
    return QJsonDocument::fromJson(control(address() + QStringLiteral("/__log"))).array();
}

bool PlayerStandin::setEscape(const QString& to)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("to"), to);
    const QString path = QStringLiteral("/__escape?") + query.toString(QUrl::FullyEncoded);
    return !control(address() + path).isEmpty();
}
