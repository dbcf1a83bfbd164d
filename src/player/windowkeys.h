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

} // namespace elmiro::player
