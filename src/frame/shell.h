#pragma once

#include "linkopener.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <functional>

namespace elmiro {

class HostBridge;
class Settings;
class Texts;

// Something that must be passed before the layout shows (the first-run consent).
class ShellGate : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    virtual bool isOpen() const = 0;
signals:
    void openChanged();
};

// The layout's connections to the rest of the application: the pages of the routes and
// the views mounted in the layout (both given as QML files by the subsystems that own
// them), the gate in front of it, the undo action, the window operations the layout
// needs from the host, and the external-link opener.
class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool gateOpen READ isGateOpen NOTIFY gateOpenChanged FINAL)
    Q_PROPERTY(QUrl gateScreen READ gateScreen NOTIFY gateOpenChanged FINAL)
    Q_PROPERTY(QQuickItem* scroller READ scroller NOTIFY scrollerChanged FINAL)
    Q_PROPERTY(QString contentLanguagesSummary READ contentLanguagesSummary NOTIFY contentLanguagesSummaryChanged FINAL)
    Q_PROPERTY(QString homeAddress READ homeAddress CONSTANT FINAL)

public:
    using UndoHandler = std::function<bool()>;

    Shell(HostBridge* bridge, Settings& settings, Texts& texts, LinkAllowList links,
          QObject* parent);
    static Shell* create(QQmlEngine* engine, QJSEngine*);

    // The page of a route; routes without one show a page header with their title.
    void setPage(const QString& routeName, const QUrl& qml);
    Q_INVOKABLE QUrl pageFor(const QString& routeName) const;
    // Views mounted by name: "watchers", "player", "undoNotice", "dialogs", "updateNote".
    void setMount(const QString& name, const QUrl& qml);
    Q_INVOKABLE QUrl mount(const QString& name) const { return m_mounts.value(name); }

    void setGate(ShellGate* gate, const QUrl& screen);
    bool isGateOpen() const { return !m_gate || m_gate->isOpen(); }
    QUrl gateScreen() const { return isGateOpen() ? QUrl() : m_gateScreen; }

    void setUndoHandler(UndoHandler handler) { m_undo = std::move(handler); }
    // Undoes the last removal; false when there was nothing to undo.
    Q_INVOKABLE bool undoLast();

    // Opens an allowed https address in the system browser; false for any other.
    Q_INVOKABLE bool openExternal(const QString& address);
    const LinkAllowList& links() const { return m_links; }
    // The video site's home page, opened by the credit artwork.
    QString homeAddress() const;
    // Press-and-drag on a drag region moves the window.
    Q_INVOKABLE void startDragging();

    QQuickItem* scroller() const { return m_scroller; }
    // The page's scroll area (a Flickable) and the band at its top that something drawn over
    // it hides (the top bar). Whatever the keyboard moves the focus to inside it is
    // scrolled into view.
    Q_INVOKABLE void scrollWith(QQuickItem* scroller, double coveredTop);
    // Scrolls the page smoothly by the shortest move that shows `item` whole below the
    // covered band.
    Q_INVOKABLE void scrollIntoView(QQuickItem* item);
    // Gives the keyboard from `item` back to the window (after a search was submitted).
    Q_INVOKABLE void releaseFocus(QQuickItem* item);

    // The short names of the chosen video languages joined by " · ".
    QString contentLanguagesSummary() const;
    // The only chosen video language cannot be switched off.
    Q_INVOKABLE static bool canToggleContentLanguage(const QStringList& chosen,
                                                     const QString& code);

signals:
    void gateOpenChanged();
    void scrollerChanged();
    void contentLanguagesSummaryChanged();
    // Ctrl/⌘+K or "/": the search field takes the focus and selects its text.
    void focusSearchRequested();
    // The page's scroll area is to move smoothly to this content offset.
    void scrollRequested(double contentY);

private:
    QPointer<HostBridge> m_bridge;
    Settings& m_settings;
    Texts& m_texts;
    LinkAllowList m_links;
    QHash<QString, QUrl> m_pages;
    QHash<QString, QUrl> m_mounts;
    QPointer<ShellGate> m_gate;
    QUrl m_gateScreen;
    UndoHandler m_undo;
    QPointer<QQuickItem> m_scroller;
    double m_coveredTop = 0;
    QMetaObject::Connection m_focusConnection;

    void followFocusIn(QQuickWindow* window);
    void showFocusedItem();
};

} // namespace elmiro
