#include "framelink.h"

#include "appconfig.h"
#include "webpages.h"

namespace elmiro::player {

PlayerFrameLink::PlayerFrameLink(QObject* parent)
    : QObject(parent)
{
}

void PlayerFrameLink::setHost(FrameHost* host)
{
    if (m_host == host)
        return;
    if (m_host)
        m_host->disconnect(this);
    m_host = host;
    if (host) {
        connect(host, &FrameHost::frameChanged, this, &PlayerFrameLink::frameChanged);
        connect(host, &FrameHost::post, this, &PlayerFrameLink::post);
    }
    emit hostChanged();
    emit frameChanged();
}

void PlayerFrameLink::setTabbable(bool on)
{
    if (m_tabbable == on)
        return;
    m_tabbable = on;
    emit tabbableChanged();
}

void PlayerFrameLink::prepare()
{
    const AppConfig& config = AppConfig::current();
    PagePolicy policy;
    policy.playerOrigin = PlayerService::fromAddress(config.playerHost).origin;
    policy.apiUrl = config.apiUrl;
    policy.imageHosts = config.imageHosts;
    policy.streamHosts = config.tvStreamHosts;
    prepareWebProfile(policy);
}

void PlayerFrameLink::created(const QString& frameId)
{
    if (m_host)
        m_host->frameCreated(frameId);
}

void PlayerFrameLink::receive(const QString& origin, const QString& frameId, const QVariant& data)
{
    if (m_host)
        m_host->receive(origin, frameId, data);
}

} // namespace elmiro::player
