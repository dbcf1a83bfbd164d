#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>

// The loopback stand-in of the player service (tools/player-standin), run for one test.
class PlayerStandin {
public:
    PlayerStandin();
    ~PlayerStandin();
    // A video of `seconds`; a playing page reports its position every `progressMs`. With
    // `sound`, the video has a tone.
    bool start(int seconds = 60, int progressMs = 500, bool sound = false);
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    qint64 processId() const { return m_process.processId(); }
    // What the pages received and sent since the last call.
    QJsonArray takeLog();
    // Pages loaded from now on try to take the window they are framed in to `to`;
    // empty stops it.
    bool setEscape(const QString& to);

private:
    QProcess m_process;
    int m_port = 0;
};
