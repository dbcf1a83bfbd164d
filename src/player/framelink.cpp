/*
 * Relays between a frame host and the web page: the host's changes and commands go out through
 * FramePageSide's own signals, and the page's calls come back to the host. PlayerFrameLink keeps
 * no state beyond that object; it forwards to it and repeats its change signals.
 */
#include "framelink.h"


namespace elmiro::player {

FramePageSide::FramePageSide(QObject* parent)
    : QObject(parent)
{
}

PlayerFrameLink::PlayerFrameLink(QObject* parent)
    : QObject(parent)
    , m_page(new FramePageSide(this))
{
    connect(m_page, &FramePageSide::hostChanged, this, &PlayerFrameLink::hostChanged);
    connect(m_page, &FramePageSide::tabbableChanged, this, &PlayerFrameLink::tabbableChanged);
}

void PlayerFrameLink::setHost(FrameHost* host)
{
    m_page->setHost(host);
}

void PlayerFrameLink::setTabbable(bool on)
{
    m_page->setTabbable(on);
}

void FramePageSide::setHost(FrameHost* host)
{
    if (m_host == host)
        return;
    // Without this, the former host's commands would still reach the page.
    if (m_host)
        m_host->disconnect(this);
    m_host = host;
    if (host) {
        connect(host, &FrameHost::frameChanged, this, &FramePageSide::frameChanged);
        connect(host, &FrameHost::post, this, &FramePageSide::post);
    }
    // playerOrigin follows hostChanged and the other frame properties follow frameChanged, so a
    // swap needs both.
    emit hostChanged();
    emit frameChanged();
}

void FramePageSide::setTabbable(bool on)
{
    if (m_tabbable == on)
        return;
    m_tabbable = on;
    emit tabbableChanged();
}

void FramePageSide::created(const QString& frameId)
{
    if (m_host)
        m_host->frameCreated(frameId);
}

void FramePageSide::receive(const QString& origin, const QString& frameId, const QVariant& data)
{
    if (m_host)
        m_host->receive(origin, frameId, data);
}

} // namespace elmiro::player
