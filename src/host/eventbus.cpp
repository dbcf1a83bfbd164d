/*
 * Keeps subscriptions in one hash keyed by a growing id and turns each emit into one queued call
 * per matching listener. The queued call carries the id and the payload, not the callback, so it
 * looks the subscription up again when it runs, and a listener removed in between is not called.
 * No listener code runs while the hash is being walked.
 */
#include "eventbus.h"

#include <QMetaObject>

namespace elmiro {

void EventBus::emitAll(const QString& name, const QJsonValue& payload)
{
    deliver(nullptr, name, payload);
}

void EventBus::emitTo(const QString& label, const QString& name, const QJsonValue& payload)
{
    deliver(&label, name, payload);
}

Unsubscribe EventBus::listen(const QString& label, const QString& name, QObject* context,
                             EventListener listener)
{
    const quint64 id = m_nextId++;
    m_listeners.insert(id, Listener{label, name, context, std::move(listener)});
    // Ids are not reused, so a removal that comes after an unsubscribe or forgetWindow finds
    // nothing and does no harm.
    if (context)
        connect(context, &QObject::destroyed, this, [this, id] { m_listeners.remove(id); });
    QPointer<EventBus> self(this);
    return [self, id] {
        if (self)
            self->m_listeners.remove(id);
    };
}

void EventBus::forgetWindow(const QString& label)
{
    m_listeners.removeIf([&](auto it) { return it.value().label == label; });
}

void EventBus::deliver(const QString* label, const QString& name, const QJsonValue& payload)
{
    for (auto it = m_listeners.cbegin(); it != m_listeners.cend(); ++it) {
        const Listener& l = it.value();
        if (l.name != name || (label && l.label != *label))
            continue;
        const quint64 id = it.key();
        // Without a context the bus itself receives the call. Qt discards a queued call whose
        // target is destroyed first.
        QObject* target = l.context ? l.context.data() : this;
        // Queued: the listener runs after the emitter's call returns, and only if it is
        // still subscribed by then.
        QMetaObject::invokeMethod(
            target,
            [self = QPointer<EventBus>(this), id, payload] {
                if (!self)
                    return;
                const auto found = self->m_listeners.constFind(id);
                if (found == self->m_listeners.cend())
                    return;
                // A copy: the listener may unsubscribe itself while it runs.
                const EventListener callback = found->callback;
                callback(payload);
            },
            Qt::QueuedConnection);
    }
}

} // namespace elmiro
