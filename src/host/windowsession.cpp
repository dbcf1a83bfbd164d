#include "windowsession.h"

#include "appconfig.h"
#include "networkpolicy.h"
#include "qthostbridge.h"
#include "sharedglcontext.h"
#include "windowhost.h"

#include <QQmlComponent>
#include <QEvent>
#include <QQuickItem>
#include <QQuickView>

#include <chrono>
#include <utility>

namespace elmiro {

namespace {
constexpr auto kSessionProperty = "_elmiro_session";
}

WindowSession::WindowSession(const QString& label, const QUrl& address, EventBus& bus,
                             WindowHost* host)
    : WindowHandle(host)
    , m_label(label)
    , m_address(address)
    , m_engine(std::make_unique<QQmlEngine>())
{
    m_engine->setProperty(kSessionProperty, QVariant::fromValue<QObject*>(this));
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Pictures come only from the video site's image hosts.
    static PolicyNetworkAccessFactory pictures(AppConfig::current().imageHosts);
    m_engine->setNetworkAccessManagerFactory(&pictures);
    m_bridge = new QtHostBridge(this, host, bus);
}

WindowSession::~WindowSession()
{
    // The view and its QML go first: they bind to the services, which are children.
    m_view.reset();
    m_engine.reset();
    // Each service may rely on those made before it until its own destructor has run.
    m_services.clear();
    while (!m_serviceOrder.isEmpty())
        delete m_serviceOrder.takeLast();
}

QQuickView* WindowSession::view()
{
    if (!m_view)
        makeView();
    return m_view.get();
}

void WindowSession::withView(QObject* context, std::function<void(QQuickView&)> use)
{
    if (m_view)
        use(*m_view);
    else
        m_viewUsers.emplace_back(context, std::move(use));
}

void WindowSession::makeView()
{
    // The windows' contexts share with the web engine's, which must exist before them.
    awaitSharedGlContext();
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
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

    for (auto& [context, use] : std::exchange(m_viewUsers, {})) {
        if (context)
            use(*m_view);
    }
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
    if (ready && !m_pageShown && m_view)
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
    // The objects first, then the window to show them in (see view()).
    auto component = std::make_unique<QQmlComponent>(m_engine.get(), rootQml);
    QObject* root = component->isReady() ? component->create() : nullptr;
    if (root && qobject_cast<QQuickItem*>(root)) {
        QQuickView* window = view();
        component->setParent(window);
        window->setContent(rootQml, component.release(), root);
        return true;
    }
    delete root;
    QStringList messages;
    for (const QQmlError& e : component->errors())
        messages << e.toString();
    if (messages.isEmpty())
        messages << QStringLiteral("the root component is not an item");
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
