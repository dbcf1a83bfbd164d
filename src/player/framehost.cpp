/*
 * Gates the traffic between a host and its frame: the identity last reported through
 * frameCreated() is compared with the one frameId() wants now, and messages or commands pass only
 * while the two agree.
 */
#include "framehost.h"

#include <QJsonValue>

namespace elmiro::player {

FrameHost::FrameHost(PlayerService service, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
{
}

void FrameHost::frameCreated(const QString& frameId)
{
    m_createdFrame = frameId;
    // The late report of a frame already replaced is stored, but does not count as shown.
    if (!frameId.isEmpty() && frameId == this->frameId())
        frameShown();
}

void FrameHost::receive(const QString& origin, const QString& frameId, const QVariant& data)
{
    // A frame that was replaced may still be talking: its identity no longer matches.
    if (m_createdFrame != this->frameId())
        return;
    const std::optional<PlayerEvent> event =
        acceptMessage(origin, frameId, QJsonValue::fromVariant(data), m_service.origin,
                      this->frameId());
    if (event)
        handleEvent(*event);
}

void FrameHost::pageLost()
{
    if (m_createdFrame.isEmpty())
        return;
    // Cleared before the hook runs, so hasFrame() is already false inside frameLost().
    m_createdFrame.clear();
    frameLost();
}

void FrameHost::send(const QString& cmd, const QJsonObject& fields)
{
    if (!hasFrame())
        return;
    emit post(m_createdFrame, commandEnvelope(cmd, fields));
}

} // namespace elmiro::player
