#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace elmiro::player {

// Follows the slot of the page the player covers: the five numbers of the slot's cover in
// `space` (where it starts, its size, and how much of its top the scroller's top bar
// hides), told only when one of them changed. While active it listens to the geometry of
// the slot and of every item above it, the scroller's and the space's (scrolling, a
// window resize and any layout or docking animation move one of them), and works out the
// cover again at once; while nothing moves it does nothing.
class SlotTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* slotItem READ slotItem WRITE setSlotItem NOTIFY itemsChanged FINAL)
    Q_PROPERTY(QQuickItem* scroller READ scroller WRITE setScroller NOTIFY itemsChanged FINAL)
    Q_PROPERTY(QQuickItem* space READ space WRITE setSpace NOTIFY itemsChanged FINAL)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(double top READ top NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double left READ left NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double width READ width NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double height READ height NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double clip READ clip NOTIFY geometryChanged FINAL)

public:
    using QObject::QObject;
    double top() const { return m_top; }
    double left() const { return m_left; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double clip() const { return m_clip; }

    QQuickItem* slotItem() const { return m_slot; }
    void setSlotItem(QQuickItem* item);
    QQuickItem* scroller() const { return m_scroller; }
    void setScroller(QQuickItem* item);
    QQuickItem* space() const { return m_space; }
    void setSpace(QQuickItem* item);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // The cover worked out from the items now; true when anything changed.
    bool track();
    bool update(double top, double left, double width, double height, double scrollerTop);

signals:
    void itemsChanged();
    void activeChanged();
    void geometryChanged();

private:
    // Listens to the items that move the cover, or to none while inactive.
    void rewire();
    void watchChain(QQuickItem* item);

    QPointer<QQuickItem> m_slot;
    QPointer<QQuickItem> m_scroller;
    QPointer<QQuickItem> m_space;
    bool m_active = false;
    QList<QMetaObject::Connection> m_connections;
    double m_top = 0;
    double m_left = 0;
    double m_width = 0;
    double m_height = 0;
    double m_clip = 0;
};

} // namespace elmiro::player
