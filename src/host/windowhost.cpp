/*
 * Opens and tracks the application's windows, one WindowSession per label, all on the GUI thread's
 * event loop. The main window is created once and reused; float windows are opened by a command
 * whose JSON arguments are checked first and whose address is resolved against the main window's,
 * so the main window must exist before them. Both kinds go through createSession, which fills the
 * label map that every lookup reads. A session's windowDestroyed signal takes it out of that map
 * again and tells the event bus and the host's listeners.
 */
#include "windowhost.h"

#include "eventbus.h"
#include "windowsession.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#if defined(ELMIRO_HAVE_XCB) && QT_CONFIG(xcb)
#define ELMIRO_X11 1
#include <xcb/xcb.h>
#endif

namespace elmiro {

namespace {

constexpr auto kCommand = "open_float_window";

QString argumentError(const QString& name, const QString& reason)
{
    return QStringLiteral("invalid args `%1` for command `%2`: %3")
        .arg(name, QLatin1StringView(kCommand), reason);
}

#if defined(ELMIRO_X11)
// Blocks for one round trip to the X server. The 0 asks the server to create the atom if it does
// not exist, so XCB_ATOM_NONE comes back only when the request itself failed.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    // xcb allocates the reply with malloc and leaves it to the caller, hence the free below, which
    // also accepts the null of a failed request.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}
#endif

} // namespace

void showOnAllDesktops(QWindow* window)
{
#if defined(ELMIRO_X11)
    // Null when Qt runs on another platform plugin, such as Wayland; the function then does
    // nothing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!window || !connection)
        return;
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    // winId() creates the native window if there is none yet, so the property can be set before
    // the first show.
    const auto id = xcb_window_t(window->winId());
    // The window manager specification reserves this value for "all desktops"; it is not a desktop
    // index.
    const uint32_t all = 0xFFFFFFFF;
    // Read by the window manager when the window maps.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32,
                        1, &all);
    // A window already mapped is moved by asking the window manager.
    if (window->isVisible()) {
        // The request goes to the root window with both substructure masks, because that is where
        // a window manager listens; sent to the window itself it would not arrive there.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = desktop;
        message.data.data32[0] = all;
        message.data.data32[1] = 1; // from an application
        if (screen)
            xcb_send_event(connection, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
    }
    // xcb only buffers requests, so without this they could wait until something else flushes the
    // connection.
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

std::optional<FloatWindowArgs> parseFloatWindowArgs(const QJsonObject& args, QString* error)
{
    QString problem;
    // Checks one argument and keeps only the first problem: once `problem` is set, later calls
    // return nothing without looking. A null optional value counts as absent, while a null
    // required one is reported as a wrong type, not as a missing key.
    auto read = [&](const char* name, bool (QJsonValue::*isType)() const, const char* expected,
                    bool optional = false) -> std::optional<QJsonValue> {
        if (!problem.isEmpty())
            return std::nullopt;
        const QString key = QLatin1StringView(name);
        const QJsonValue v = args.value(key);
        if (optional && (v.isUndefined() || v.isNull()))
            return std::nullopt;
        if (v.isUndefined())
            problem = argumentError(key, QStringLiteral("command %1 missing required key %2")
                                             .arg(QLatin1StringView(kCommand), key));
        else if (!(v.*isType)())
            problem = argumentError(key, QStringLiteral("invalid type: expected %1")
                                             .arg(QLatin1StringView(expected)));
        else
            return v;
        return std::nullopt;
    };

    FloatWindowArgs a;
    // After a failure the fallback is a JSON null, which converts to an empty string, 0 or false,
    // so parsing can run to the end; the half-filled result is dropped below.
    a.label = read("label", &QJsonValue::isString, "a string").value_or(QJsonValue()).toString();
    a.url = read("url", &QJsonValue::isString, "a string").value_or(QJsonValue()).toString();
    a.title = read("title", &QJsonValue::isString, "a string").value_or(QJsonValue()).toString();
    auto number = [&](const char* name) {
        return read(name, &QJsonValue::isDouble, "a number").value_or(QJsonValue()).toDouble();
    };
    a.size = QSizeF(number("width"), number("height"));
    a.minSize = QSizeF(number("minWidth"), number("minHeight"));
    // x and y may each be null or absent; the position holds only when both are given.
    const auto x = read("x", &QJsonValue::isDouble, "a number or null", true);
    const auto y = read("y", &QJsonValue::isDouble, "a number or null", true);
    a.focus = read("focus", &QJsonValue::isBool, "a boolean").value_or(QJsonValue()).toBool();
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    // With x = 40 and y null no position is set, and placement is left to the window system.
    if (x && y)
        a.position = QPointF(x->toDouble(), y->toDouble());
    return a;
}

// One dimension too large is enough, and an exact fit does not count: 1240x800 exceeds a work area
// of 1280x768 by its height, but not one of 1240x800.
bool exceedsWorkArea(const QSize& outerSize, const QSize& workArea)
{
    return outerSize.width() > workArea.width() || outerSize.height() > workArea.height();
}

WindowHost::WindowHost(EventBus& bus, QUrl rootQml, SessionSetup setup, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_rootQml(std::move(rootQml))
    , m_setup(std::move(setup))
{
}

// QObject's destructor deletes the child sessions after m_windows is already gone, and the
// windowDestroyed handler would still use it.
WindowHost::~WindowHost()
{
    // Sessions are children; make sure none reports to a half-destroyed host.
    for (WindowSession* s : std::as_const(m_windows))
        s->disconnect(this);
}

QUrl WindowHost::appBaseAddress()
{
    return QUrl(QStringLiteral("elmiro://app/index.html"));
}

// Null for an unknown label, which callers use as the test for whether a window is open.
WindowSession* WindowHost::window(const QString& label) const
{
    return m_windows.value(label);
}

// The setup callback runs before load so that the root QML finds whatever it installs. A session
// that fails to load is deleted before it enters the map, so no windowCreated is emitted for it.
WindowSession* WindowHost::createSession(const QString& label, const QUrl& address,
                                         QString* error)
{
    auto* session = new WindowSession(label, address, m_bus, this);
    if (m_setup)
        m_setup(*session);
    if (!session->load(m_rootQml, error)) {
        delete session;
        return nullptr;
    }
    m_windows.insert(label, session);
    connect(session, &WindowSession::windowDestroyed, this, [this, session, label] {
        // A newer session may hold the label by now; its entry must stay.
        if (m_windows.value(label) == session)
            m_windows.remove(label);
        m_bus.forgetWindow(label);
        emit windowGone(label);
    });
    emit windowCreated(session);
    return session;
}

WindowSession* WindowHost::createMainWindow(QString* error)
{
    if (WindowSession* existing = window(QStringLiteral("main")))
        return existing;
    QUrl address = appBaseAddress();
    address.setFragment(QStringLiteral("/"));
    WindowSession* session = createSession(QStringLiteral("main"), address, error);
    if (!session)
        return nullptr;
    QQuickView* view = session->view();
    // Unless its pages name it already.
    if (view->title().isEmpty())
        view->setTitle(QString::fromLatin1("Elmiro"));
    view->resize(1240, 800);
    view->setMinimumSize(QSize(720, 520));
    view->show();
    applyOversizeRule(session);
    return session;
}

WindowSession* WindowHost::showMainWindow(QString* error)
{
    WindowSession* session = createMainWindow(error);
    if (!session)
        return nullptr;
    QQuickView* view = session->view();
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    if (view->windowStates() & Qt::WindowMinimized)
        view->setWindowStates(view->windowStates() & ~Qt::WindowMinimized);
    view->show();
    view->raise();
    view->requestActivate();
    return session;
}

// Maximizes a window that does not fit its screen, checking now and once more after the first
// frame. That signal can come from the render thread; with the session as context the check runs
// in the session's thread, and is dropped if the session goes first.
void WindowHost::applyOversizeRule(WindowSession* session)
{
    QQuickView* view = session->view();
    auto check = [view] {
        QScreen* screen = view->screen();
        if (!screen || (view->windowStates() & Qt::WindowMaximized))
            return;
        if (exceedsWorkArea(view->frameGeometry().size(), screen->availableGeometry().size()))
            view->showMaximized();
    };
    check();
    // Frame margins are known only once the window system has framed the window.
    QObject::connect(view, &QQuickWindow::frameSwapped, session, check, Qt::SingleShotConnection);
}

QFuture<HostResult> WindowHost::openFloatWindow(const QJsonObject& args)
{
    // The command answers asynchronously, like every host command.
    auto promise = std::make_shared<QPromise<HostResult>>();
    promise->start();
    QFuture<HostResult> future = promise->future();
    // Runs on a later pass of the event loop, so the caller holds the future before any window
    // work starts. If the host is destroyed first, the lambda never runs and the abandoned promise
    // cancels the future.
    QTimer::singleShot(0, this, [this, promise, args] {
        promise->addResult(openFloatWindowNow(args));
        promise->finish();
    });
    return future;
}

HostResult WindowHost::openFloatWindowNow(const QJsonObject& args)
{
    QString error;
    const std::optional<FloatWindowArgs> a = parseFloatWindowArgs(args, &error);
    if (!a)
        return HostResult::failure(error);

    // One window per label: an open one is replaced, not reused. This comes after parsing, so
    // malformed arguments leave it untouched.
    if (WindowSession* old = window(a->label))
        old->destroyWindow();

    WindowSession* main = window(QStringLiteral("main"));
    if (!main || !main->address().isValid() || main->address().isEmpty())
        return HostResult::failure(QStringLiteral("no main window"));

    const QUrl relative(a->url, QUrl::StrictMode);
    if (!relative.isValid())
        return HostResult::failure(relative.errorString());
    const QUrl address = main->address().resolved(relative);
    if (!address.isValid() || address.isEmpty())
        return HostResult::failure(address.errorString());

    WindowSession* session = createSession(a->label, address, &error);
    if (!session)
        return HostResult::failure(error);

    QQuickView* view = session->view();
    view->setTitle(a->title);
    view->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view->setMinimumSize(a->minSize.toSize());
    view->resize(a->size.toSize());
    if (a->position)
        view->setPosition(a->position->toPoint());
    // Qt's platform plugin reads this property while showing the window, so it has to be set
    // before show().
    if (!a->focus)
        view->setProperty("_q_showWithoutActivating", true);
    // Before show(), so that the window manager finds the desktop property when the window maps.
    showOnAllDesktops(view);
    view->show();
    if (a->focus)
        view->requestActivate();
    // Again after creation, so the values hold on a monitor with another scale factor.
    view->resize(a->size.toSize());
    if (a->position)
        view->setPosition(a->position->toPoint());
    return HostResult::ok();
}

} // namespace elmiro
