/*
 * Keeps the slot's cover current through signals instead of polling. A new item, parent or
 * `active` value, or a destroyed item, goes through rewire(), which rebuilds the connections and,
 * while active, measures once; a move or resize goes straight to track(). That maps the slot into
 * the space and hands the numbers to update(), which stores and signals only a difference.
 */
#include "slottracker.h"

#include "playerprotocol.h"

namespace elmiro::player {

void SlotTracker::setSlotItem(QQuickItem* item)
{
    if (m_slot == item)
        return;
    m_slot = item;
    rewire();
    emit itemsChanged();
}

void SlotTracker::setScroller(QQuickItem* item)
{
    if (m_scroller == item)
        return;
    m_scroller = item;
    rewire();
    emit itemsChanged();
}

void SlotTracker::setSpace(QQuickItem* item)
{
    if (m_space == item)
        return;
    m_space = item;
    rewire();
    emit itemsChanged();
}

void SlotTracker::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    rewire();
    emit activeChanged();
}

void SlotTracker::rewire()
{
    // Starts from nothing each time, so no connection to a former ancestor stays; when inactive it
    // ends there and the last cover remains readable.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_active)
        return;
    watchChain(m_slot);
    watchChain(m_scroller);
    watchChain(m_space);
    track();
}

void SlotTracker::watchChain(QQuickItem* item)
{
    // Where an item lies in the window depends on its place and scale and on those of
    // every item above it; a new parent makes another chain.
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        const auto follow = [this] { track(); };
        // An ancestor shared by two chains is connected once for each, so one move can call
        // track() several times; update() drops the repeats.
        m_connections << connect(i, &QQuickItem::xChanged, this, follow)
                      << connect(i, &QQuickItem::yChanged, this, follow)
                      << connect(i, &QQuickItem::scaleChanged, this, follow)
                      << connect(i, &QQuickItem::parentChanged, this, &SlotTracker::rewire)
                      // An item going away leaves its children first: after it has gone.
                      << connect(i, &QObject::destroyed, this, &SlotTracker::rewire,
                                 Qt::QueuedConnection);
    }
    if (item == m_slot && item) {
        m_connections << connect(item, &QQuickItem::widthChanged, this, [this] { track(); })
                      << connect(item, &QQuickItem::heightChanged, this, [this] { track(); });
    }
}

bool SlotTracker::track()
{
    if (!m_slot || !m_space)
        return false;
    const QQuickItem* slot = m_slot;
    const QRectF r = slot->mapRectToItem(m_space, QRectF(0, 0, slot->width(), slot->height()));
    // In the space's coordinates: unscaled, a scroller at window y 80 and a space at y 50 give 30.
    const double scrollerTop = m_scroller ? m_scroller->mapToItem(m_space, QPointF(0, 0)).y() : 0;
    return update(r.top(), r.left(), r.width(), r.height(), scrollerTop);
}

bool SlotTracker::update(double top, double left, double width, double height, double scrollerTop)
{
    const double clip = slotClip(top, height, scrollerTop);
    if (top == m_top && left == m_left && width == m_width && height == m_height && clip == m_clip)
        return false;
    // All five are stored before the signal, so a handler never reads a mix of old and new.
    m_top = top;
    m_left = left;
    m_width = width;
    m_height = height;
    m_clip = clip;
    emit geometryChanged();
    return true;
}

} // namespace elmiro::player
