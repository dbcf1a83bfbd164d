#pragma once

#include "hostbridge.h"

#include <QObject>
#include <QStringList>

#include <optional>

#if !defined(Q_OS_WIN)
#include <QDBusConnection>
#endif

namespace elmiro {

// System notifications: a title and a body, nothing else. On Linux they go to the
// freedesktop notification service on the session bus; on Windows to the shell's
// notification area.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
#if !defined(Q_OS_WIN)
    // A given bus instead of the session bus (tests run a private one).
    DesktopNotifications(const QDBusConnection& bus, QObject* parent);
#endif
    ~DesktopNotifications() override;

    // Whether notifications can be shown: true when the notification service answers.
    // Any failure means no.
    QFuture<HostResult> isAvailable();
    // Hands the notification to the system; the outcome of the delivery is not awaited.
    HostResult send(const QString& title, const QString& body);

private:
#if !defined(Q_OS_WIN)
    void queryCapabilities();
    void post(const QString& title, const QString& body);

    QDBusConnection m_bus;
    std::optional<bool> m_bodyMarkup; // unknown until the service told its capabilities
    bool m_querying = false;
    QList<std::pair<QString, QString>> m_waiting;
#else
    struct Tray;
    Tray* m_tray = nullptr;
#endif
};

} // namespace elmiro
