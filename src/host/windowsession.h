#pragma once

#include "hostbridge.h"

#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QQuickView;

namespace elmiro {

class EventBus;
class WindowHost;

// One window of the application with everything it owns: its view and QML engine, its
// bridge to the host, and the per-window services (stores, texts, theme) that the
// subsystems install into it. QML reaches it as the singleton `Session`.
class WindowSession : public elmiro::WindowHandle {
    Q_OBJECT
    QML_NAMED_ELEMENT(Session)
    QML_SINGLETON
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(QUrl address READ address NOTIFY addressChanged FINAL)
    Q_PROPERTY(bool pageReady READ pageReady WRITE setPageReady NOTIFY pageReadyChanged FINAL)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged FINAL)
    Q_PROPERTY(bool isMain READ isMain CONSTANT FINAL)
    Q_PROPERTY(bool isDemo READ isDemo CONSTANT FINAL)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT FINAL)

public:
    WindowSession(const QString& label, const QUrl& address, EventBus& bus,
                  WindowHost* host = nullptr);
    ~WindowSession() override;

    static WindowSession* create(QQmlEngine* engine, QJSEngine*);
    // The session whose engine this is; null for engines not made by a session.
    static WindowSession* of(const QQmlEngine* engine);

    QString label() const override { return m_label; }
    bool isMain() const { return m_label == u"main"; }
    bool isDemo() const;
    QString appVersion() const;
    QUrl address() const { return m_address; }
    void setAddress(const QUrl& address);
    bool pageReady() const { return m_pageReady; }
    void setPageReady(bool ready);
    // The window's first frame has reached the screen; it stays so. What is not part of
    // the first page (dialogs, the player, notices) is built from then on.
    bool isShown() const { return m_shown; }
    // A frame showing a finished page has reached the screen.
    bool pageShown() const { return m_pageShown; }
    // When that frame was swapped: wall clock, nanoseconds since the epoch; 0 before.
    qint64 pageShownAtNs() const { return m_pageShownAtNs; }

    HostBridge* bridge() const { return m_bridge; }
    // The window. It is made when the root component's objects are, after them, so that
    // the QML is built while the graphics stack loads; asked for earlier, it is made then.
    QQuickView* view();
    QQmlEngine* engine() const { return m_engine.get(); }
    // Calls `use` with the view once it is made (at once when it is), unless `context`
    // is gone by then. What connects to the window does it through this.
    void withView(QObject* context, std::function<void(QQuickView&)> use);

    // Per-window services, one per type, owned by the session and destroyed after the
    // view (so QML never outlives what it binds to), newest first (so none outlives what
    // it was built on).
    template <class T> T* service() const
    {
        return static_cast<T*>(m_services.value(T::staticMetaObject.className()));
    }
    template <class T> T* addService(T* service)
    {
        service->setParent(this);
        m_services.insert(T::staticMetaObject.className(), service);
        m_serviceOrder.append(service);
        return service;
    }

    // Builds the root component and shows it in the view; on failure `error` says why.
    bool load(const QUrl& rootQml, QString* error);
    void destroyWindow() override;

signals:
    void addressChanged();
    void pageReadyChanged();
    void shownChanged();
    void pageShownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();
    void makeView();
    void noteFrameShown(bool pageReady, qint64 swappedAtNs);

    QString m_label;
    QUrl m_address;
    bool m_pageReady = false;
    bool m_shown = false;
    bool m_pageShown = false;
    qint64 m_pageShownAtNs = 0;
    // What the frame last synchronised showed, until it is on screen (render thread).
    enum SyncedFrame : int { NoneNoted, Frame, ReadyPage };
    std::atomic<int> m_syncedFrame{NoneNoted};
    bool m_finished = false;
    HostBridge* m_bridge = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
    std::vector<std::pair<QPointer<QObject>, std::function<void(QQuickView&)>>> m_viewUsers;
    QHash<QByteArray, QObject*> m_services;
    QList<QPointer<QObject>> m_serviceOrder; // in order of creation
};

// Services that QML reaches as per-window singletons use this in their `create`.
template <class T> T* sessionService(QQmlEngine* engine)
{
    WindowSession* session = WindowSession::of(engine);
    T* service = session ? session->service<T>() : nullptr;
    if (service)
        QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

} // namespace elmiro
