#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace elmiro::player {

// Keyboard of a window with a player: the player's keys (given to `target`, which has a
// `handleKey(int key, int modifiers, bool blocked)`), and focus recovery: focus that
// reaches the web view other than by Tab within 500 ms returns to the window at once.
class WindowKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    Q_PROPERTY(QQuickItem* webView READ webView WRITE setWebView NOTIFY webViewChanged FINAL)
    Q_PROPERTY(QQuickItem* anchor READ anchorItem WRITE setAnchorItem NOTIFY anchorChanged FINAL)

public:
    explicit WindowKeys(QObject* parent = nullptr);
    ~WindowKeys() override;

    QObject* target() const { return m_target; }
    void setTarget(QObject* target);
    QQuickItem* webView() const { return m_webView; }
    void setWebView(QQuickItem* view);
    // Any item of the window (the element's place in the scene).
    QQuickItem* anchorItem() const { return m_anchor; }
    void setAnchorItem(QQuickItem* item);

    // Whether the focused item keeps a key from the player: text fields, Space on buttons
    // and links, an open dialog (any key), an open menu (the keys it uses itself); never
    // a tooltip. Our own dialogs mark their root with `blocksPlayerKeys: true`.
    static bool isBlocked(QQuickWindow* window, int key);
    enum class PopupKind { Tooltip, Menu, Dialog };
    // What an item of the window's overlay belongs to.
    static PopupKind popupKind(const QQuickItem* overlayItem);
    // The keys a menu or drop-down uses itself.
    static bool isMenuKey(int key);
    // Focus reached the frame: it stays only when a Tab press came within 500 ms.
    static bool keepsFrameFocus(qint64 msSinceTab) { return msSinceTab >= 0 && msSinceTab <= 500; }

signals:
    void targetChanged();
    void webViewChanged();
    void anchorChanged();
    // Focus went into the frame by a click ("sv:player-click").
    void playerClick();
    // The pointer moved in the window (scene position). Seen before any item takes the
    // move, so it costs no item its hover.
    void pointerMoved(QPointF position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach(QQuickWindow* window);
    void focusMoved();

    QPointer<QObject> m_target;
    QPointer<QQuickItem> m_webView;
    QPointer<QQuickItem> m_anchor;
    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_sinceTab;
    QMetaObject::Connection m_focusConnection;
};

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
