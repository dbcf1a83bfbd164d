#include "windowsession.h"

#include "appconfig.h"
#include "networkpolicy.h"
#include "qthostbridge.h"
#include "windowhost.h"

#include <QQmlComponent>
#include <QEvent>
#include <QQuickView>

#include <chrono>

namespace elmiro {

namespace {
constexpr auto kSessionProperty = "_elmiro_session";
}

WindowSession::WindowSession(const QString& label, const QUrl& address, EventBus& bus,
                             WindowHost* host)
    : WindowHandle(host)
    , m_label(label)
    , m_address(address)
    , m_view(std::make_unique<QQuickView>())
{
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->engine()->setProperty(kSessionProperty, QVariant::fromValue<QObject*>(this));
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Pictures come only from the video site's image hosts.
    static PolicyNetworkAccessFactory pictures(AppConfig::current().imageHosts);
    m_view->engine()->setNetworkAccessManagerFactory(&pictures);
    m_bridge = new QtHostBridge(this, host, bus);
    m_view->installEventFilter(this);

    // The first frame on screen, and the first that shows a finished page: what a frame
    // shows is taken while it is synchronised (the GUI thread waits then) and counts once
    // it is swapped. Both signals come on the render thread when there is one.
    connect(m_view.get(), &QQuickWindow::afterSynchronizing, this, [this] {
        if (!m_pageShown)
            m_syncedFrame = m_pageReady ? ReadyPage : Frame;
    }, Qt::DirectConnection);
    connect(m_view.get(), &QQuickWindow::frameSwapped, this, [this] {
        const int frame = m_syncedFrame.exchange(NoneNoted);
        if (frame == NoneNoted)
            return;
        const bool ready = frame == ReadyPage;
        const qint64 swappedAtNs =
            ready ? std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count()
                  : 0;
        QMetaObject::invokeMethod(
            this, [this, ready, swappedAtNs] { noteFrameShown(ready, swappedAtNs); },
            Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

WindowSession::~WindowSession()
{
    // The view and its QML go first: they bind to the services, which are children.
    m_view.reset();
    // Each service may rely on those made before it until its own destructor has run.
    m_services.clear();
    while (!m_serviceOrder.isEmpty())
        delete m_serviceOrder.takeLast();
}

WindowSession* WindowSession::create(QQmlEngine* engine, QJSEngine*)
{
    WindowSession* session = of(engine);
    if (session)
        QJSEngine::setObjectOwnership(session, QJSEngine::CppOwnership);
    return session;
}

WindowSession* WindowSession::of(const QQmlEngine* engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<WindowSession*>(engine->property(kSessionProperty).value<QObject*>());
}

bool WindowSession::isDemo() const
{
    return AppConfig::current().isDemo();
}

QString WindowSession::appVersion() const
{
    return elmiro::appVersion();
}

QQmlEngine* WindowSession::engine() const
{
    return m_view ? m_view->engine() : nullptr;
}

void WindowSession::setAddress(const QUrl& address)
{
    if (m_address == address)
        return;
    m_address = address;
    emit addressChanged();
}

void WindowSession::setPageReady(bool ready)
{
    if (m_pageReady == ready)
        return;
    m_pageReady = ready;
    // A page that becomes ready without changing what is drawn still gets its frame.
    if (ready && !m_pageShown)
        m_view->update();
    emit pageReadyChanged();
}

void WindowSession::noteFrameShown(bool pageReady, qint64 swappedAtNs)
{
    if (pageReady && !m_pageShown) {
        m_pageShown = true;
        m_pageShownAtNs = swappedAtNs;
        emit pageShownChanged();
    }
    if (!m_shown) {
        m_shown = true;
        emit shownChanged();
    }
}

bool WindowSession::load(const QUrl& rootQml, QString* error)
{
    m_view->setSource(rootQml);
    if (m_view->status() == QQuickView::Ready && m_view->rootObject())
        return true;
    QStringList messages;
    for (const QQmlError& e : m_view->errors())
        messages << e.toString();
    if (error)
        *error = QStringLiteral("failed to create window: ") + messages.join(u"; ");
    return false;
}

bool WindowSession::eventFilter(QObject* watched, QEvent* event)
{
    // The viewer closed the window: it ends once the close has gone through.
    if (watched == m_view.get() && event->type() == QEvent::Close)
        QMetaObject::invokeMethod(this, &WindowSession::finish, Qt::QueuedConnection);
    return false;
}

void WindowSession::destroyWindow()
{
    if (m_finished)
        return;
    // close() lets the application end when this was its last window.
    if (m_view && m_view->isVisible())
        m_view->close();
    finish();
}

void WindowSession::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_view)
        m_view->hide();
    emit windowDestroyed();
    deleteLater();
}

} // namespace elmiro
