#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace elmiro {

// A D-Bus session bus of the test's own, started with dbus-daemon and ended with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return;
        m_daemon.start(daemon, {"--session", "--nofork", "--print-address"});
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
