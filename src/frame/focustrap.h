#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace elmiro {

// Keeps Tab and Shift+Tab inside an open dialog: from its last control Tab goes to its
// first, and a focus found outside the dialog is brought back in. Qt Quick's tab chain
// runs through the whole window, and a dialog drawn over the page would hand the keyboard
// to the sidebar and the page underneath.
class FocusTrap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged FINAL)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged FINAL)
public:
    explicit FocusTrap(QObject* parent = nullptr);

    QQuickItem* scope() const { return m_scope; }
    void setScope(QQuickItem* scope);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // The item that Tab (forward) or Shift+Tab reaches from `from` without leaving
    // `scope`; null when the scope holds nothing that takes the focus by Tab.
    static QQuickItem* nextInside(QQuickItem* scope, QQuickItem* from, bool forward);

signals:
    void scopeChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch();

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickWindow> m_window;
    bool m_active = false;
};

} // namespace elmiro
