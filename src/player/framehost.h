#pragma once

#include "playerprotocol.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

namespace elmiro::player {

// Something that shows the player page in a frame: the main window's player or the
// floating page. It names the frame it wants (address and identity), receives the page's
// messages after the filter, and sends commands to the current frame only.
class FrameHost : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString frameAddress READ frameAddress NOTIFY frameChanged FINAL)
    Q_PROPERTY(QString frameId READ frameId NOTIFY frameChanged FINAL)
    Q_PROPERTY(QString frameTitle READ frameTitle NOTIFY frameChanged FINAL)
    Q_PROPERTY(QString playerOrigin READ playerOrigin CONSTANT FINAL)
    Q_PROPERTY(bool configured READ isConfigured CONSTANT FINAL)

public:
    FrameHost(PlayerService service, QObject* parent);

    const PlayerService& service() const { return m_service; }
    QString playerOrigin() const { return m_service.origin; }
    bool isConfigured() const { return m_service.isConfigured(); }

    // The frame this host wants now; an empty identity means no frame.
    virtual QString frameAddress() const = 0;
    virtual QString frameId() const = 0;
    virtual QString frameTitle() const = 0;

    // The view made the frame with this identity (or removed it: empty).
    Q_INVOKABLE void frameCreated(const QString& frameId);
    bool hasFrame() const { return !m_createdFrame.isEmpty() && m_createdFrame == frameId(); }

    // A message of the frame, as the host page passes it on. The filter runs again here
    // and each field is checked for its type. `data` stays untyped: it is whatever the
    // frame posted, carried over the web channel as JSON, and only this check gives it a
    // shape.
    Q_INVOKABLE void receive(const QString& origin, const QString& frameId, const QVariant& data);

    // Posts a command to the current frame; lost when there is none.
    void send(const QString& cmd, const QJsonObject& fields = {});

    // Our host page went away under the frame (its view left it, or the page's process
    // ended): the frame went with it.
    void pageLost();

signals:
    void frameChanged();
    // The envelope for the host page to post to the frame with this identity.
    void post(const QString& frameId, const QJsonObject& envelope);

protected:
    virtual void handleEvent(const PlayerEvent& event) = 0;
    // The view made the frame that is wanted now.
    virtual void frameShown() {}
    // The frame that was shown went with its host page.
    virtual void frameLost() {}

private:
    PlayerService m_service;
    QString m_createdFrame;
};

} // namespace elmiro::player
