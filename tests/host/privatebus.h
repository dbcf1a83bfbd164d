#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

namespace elmiro {

// The configuration of the tests' buses: a session bus like the desktop's, but without
// the system's service folders. The desktop's own configuration starts any service the
// machine has installed (a notification daemon, the accessibility bus) when a test calls
// a name nobody holds; on this bus only the test's own servers answer. Written once per
// process; the path is empty when it could not be written.
inline QString privateBusConfigFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid())
            return QString();
        QFile file(dir.filePath("session.conf"));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("<!DOCTYPE busconfig PUBLIC"
                   " \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:tmpdir=/tmp</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
        return file.flush() && file.error() == QFile::NoError ? file.fileName() : QString();
    }();
    return path;
}

// A D-Bus session bus of the test's own, started with dbus-daemon and ended with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        const QString config = privateBusConfigFile();
        if (daemon.isEmpty() || config.isEmpty())
            return;
        m_daemon.start(daemon, {"--config-file=" + config, "--nofork", "--print-address"});
        if (!m_daemon.waitForStarted(5000))
            return;
        while (m_address.isEmpty() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QString address() const { return m_address; }
    // A new connection to the bus under its own name.
    QDBusConnection connect(const QString& name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// What a notification server received.
struct ReceivedNotification {
    QString app;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// The freedesktop notification service as a test needs it: it tells its capabilities and
// records every notification.
class NotificationServer : public QObject {
    Q_OBJECT
public:
    QStringList capabilities{"body"};
    QList<ReceivedNotification> received;
    // Registers the service on `bus`; false when the name is taken or the bus is down.
    bool registerOn(QDBusConnection bus);
};

class NotificationsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationsAdaptor(NotificationServer* server)
        : QDBusAbstractAdaptor(server)
        , m_server(server)
    {}

public slots:
    QStringList GetCapabilities() { return m_server->capabilities; }
    uint Notify(const QString& app, uint, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int)
    {
        m_server->received.append({app, summary, body, actions, hints});
        return uint(m_server->received.size());
    }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = "Elmiro tests";
        version = "1";
        specVersion = "1.2";
        return "test-notifications";
    }

private:
    NotificationServer* m_server;
};

inline bool NotificationServer::registerOn(QDBusConnection bus)
{
    new NotificationsAdaptor(this);
    return bus.registerObject("/org/freedesktop/Notifications", this) &&
           bus.registerService("org.freedesktop.Notifications");
}

} // namespace elmiro
