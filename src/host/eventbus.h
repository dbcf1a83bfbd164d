#pragma once

#include "hostbridge.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace elmiro {

// Process-wide bus for events between windows. Listeners belong to a window label;
// an event goes to every window or to one, always delivered from the event loop.
class EventBus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void emitAll(const QString& name, const QJsonValue& payload);
    void emitTo(const QString& label, const QString& name, const QJsonValue& payload);
    Unsubscribe listen(const QString& label, const QString& name, QObject* context,
                       EventListener listener);
    // Drops every listener of a window that has gone.
    void forgetWindow(const QString& label);

private:
    struct Listener {
        QString label;
        QString name;
        QPointer<QObject> context;
        EventListener callback;
    };
    void deliver(const QString* label, const QString& name, const QJsonValue& payload);

    QHash<quint64, Listener> m_listeners;
    quint64 m_nextId = 1;
};

} // namespace elmiro
