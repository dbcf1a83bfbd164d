#include "framelink.h"

#include "webpages.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    connect(m_page, &FramePageSide::cornersChanged, this, &PlayerFrameLink::cornersChanged);
}

PlayerFrameLink::~PlayerFrameLink()
{
#ifdef __GLIBC__
    // The allocator keeps what is freed for the next allocations: after a web view, some
    // ten MiB that the process will not use again soon. The engine frees the page's parts
    // in its own time, after the view; one trim once it has.
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(kTrimDelayMs, app, [] { malloc_trim(0); });
#endif
}

QUrl PlayerFrameLink::page() const
{
    return playerPageUrl();
}

void PlayerFrameLink::addressChanged(const QUrl& url)
{
    if (url.isEmpty() || url == page())
        return;
    pageEnded();
}

void PlayerFrameLink::pageEnded()
{
    // The player learns that its frame is gone; the view gets our page back for the
    // frames to come.
    if (FrameHost* host = m_page->host())
        host->pageLost();
    emit pageWanted();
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

void FramePageSide::setCorners(double top, double bottom)
{
    // A radius is never negative, nor more than half a 16:9 picture of any size shown.
    top = std::clamp(top, 0.0, 64.0);
    bottom = std::clamp(bottom, 0.0, 64.0);
    if (top == m_topRadius && bottom == m_bottomRadius)
        return;
    m_topRadius = top;
    m_bottomRadius = bottom;
    emit cornersChanged();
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
