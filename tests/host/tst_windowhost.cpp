/*
 * Checks how windows are made, configured, found by label, replaced and closed, and what their
 * bridges allow. Each test gets a fresh bus and host from init; tests of the floating window
 * create the main one first, since opening is refused without it, then go through openNow and
 * inspect the session, view or bridge. Argument parsing and the oversize rule are checked from
 * tables, without opening a window. The order of the slots matters: windowsShareTheSharedContext
 * must make the first window of the process.
 */
#include "eventbus.h"
#include "pluginsahead.h"
#include "sharedglcontext.h"
#include "windowhost.h"
#include "windowsession.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#if defined(ELMIRO_HAVE_XCB) && QT_CONFIG(xcb)
// Needs both the build's own xcb and a Qt with xcb; otherwise floatWindowIsOnEveryDesktop skips
// itself.
#define ELMIRO_X11 1
#include <xcb/xcb.h>
#endif

using namespace elmiro;

namespace {

#if defined(ELMIRO_X11)
// The window's _NET_WM_DESKTOP as the X server holds it; none when it is not set.
std::optional<uint32_t> netWmDesktop(QWindow* window)
{
    // The interface is null on other platforms, so callers check for "xcb" first.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    // The 1 asks for the atom only if it already exists, so a name nobody has interned gives
    // XCB_ATOM_NONE instead of being created. 15 is the length of the name.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 15, "_NET_WM_DESKTOP"), nullptr);
    std::optional<uint32_t> value;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        // Offset 0 and length 1 count in 32-bit units, so this reads one value; the leading 0
        // leaves the property in place.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom->atom,
                                XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        // A property that is not set comes back with format 0, and the result stays empty.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // xcb hands its replies over to the caller to free; freeing null does nothing.
        free(reply);
    }
    free(atom);
    return value;
}
#endif

QUrl dataFile(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral(TEST_DATA_DIR "/") + QLatin1StringView(name));
}

// A complete, valid set of arguments; the tables change one field at a time, so a failure points
// at that field. Null x and y mean that no position is asked for.
QJsonObject floatArgs(const QString& url = QStringLiteral("index.html#/float?v=abc&t=12"))
{
    return QJsonObject{{"label", "float"},   {"url", url},          {"title", "Elmiro"},
                       {"width", 480},       {"height", 300},       {"minWidth", 320},
                       {"minHeight", 200},   {"x", QJsonValue()},   {"y", QJsonValue()},
                       {"focus", false}};
}

// Waits with qWait rather than blocking on the future, so events keep running while the host
// works. After five seconds it gives a failure, which callers see as an ordinary error result.
HostResult openNow(WindowHost& host, const QJsonObject& args)
{
    QFuture<HostResult> future = host.openFloatWindow(args);
    QDeadlineTimer deadline(5000);
    while (!future.isFinished() && !deadline.hasExpired())
        QTest::qWait(5);
    return future.isFinished() ? future.result() : HostResult::failure("timed out");
}

} // namespace

class TestWindowHost : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parseArguments_data();
    void parseArguments();
    void oversizeRule_data();
    void oversizeRule();

    // The first window of the process: made after the shared context's worker.
    void windowsShareTheSharedContext();
    void mainWindowIsConfigured();
    void mainWindowFailureIsReported();
    void windowIsMadeAfterItsObjects();
    void floatWindowOpensResolvedAndOnTop();
    void floatWindowReplacesTheOldOne();
    void floatWindowIsOnEveryDesktop();
    void floatPositionNeedsBothCoordinates();
    void floatWindowErrors_data();
    void floatWindowErrors();
    void floatWindowNeedsTheMainWindow();
    void floatBridgeIsBoundToItsLabel();

private:
    // The host is built on a reference to the bus, so the bus is made first and destroyed last.
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<WindowHost> m_host;
};

void TestWindowHost::init()
{
    m_bus = std::make_unique<EventBus>();
    m_host = std::make_unique<WindowHost>(*m_bus, dataFile("Plain.qml"), nullptr);
}

void TestWindowHost::cleanup()
{
    // The host goes before the bus it was given.
    m_host.reset();
    m_bus.reset();
}

void TestWindowHost::parseArguments_data()
{
    QTest::addColumn<QJsonObject>("args");
    QTest::addColumn<QString>("error");      // part of the error, empty when valid
    QTest::addColumn<bool>("hasPosition");

    QTest::newRow("valid, no position") << floatArgs() << QString() << false;
    QJsonObject both = floatArgs();
    both["x"] = 10.5;
    both["y"] = 20;
    QTest::newRow("x and y") << both << QString() << true;
    // A lone x is valid input, yet yields no position: the two coordinates count only as a pair.
    QJsonObject onlyX = floatArgs();
    onlyX["x"] = 10;
    QTest::newRow("x without y") << onlyX << QString() << false;
    QJsonObject absentXY = floatArgs();
    absentXY.remove("x");
    absentXY.remove("y");
    QTest::newRow("x and y absent") << absentXY << QString() << false;
    QJsonObject noLabel = floatArgs();
    noLabel.remove("label");
    QTest::newRow("missing label") << noLabel << "`label`" << false;
    QJsonObject wideText = floatArgs();
    wideText["width"] = "wide";
    QTest::newRow("mistyped width") << wideText << "`width`" << false;
    // Null or absent coordinates are accepted, but one of the wrong type is an error, not a
    // missing position.
    QJsonObject stringX = floatArgs();
    stringX["x"] = "10";
    QTest::newRow("mistyped x") << stringX << "`x`" << false;
    QJsonObject noFocus = floatArgs();
    noFocus.remove("focus");
    QTest::newRow("missing focus") << noFocus << "`focus`" << false;
    // The number 1 is not taken for true.
    QJsonObject numberFocus = floatArgs();
    numberFocus["focus"] = 1;
    QTest::newRow("mistyped focus") << numberFocus << "`focus`" << false;
}

void TestWindowHost::parseArguments()
{
    QFETCH(QJsonObject, args);
    QFETCH(QString, error);
    QFETCH(bool, hasPosition);
    QString problem;
    const auto parsed = parseFloatWindowArgs(args, &problem);
    // An error must name both the field, in backticks, and the command, so that the caller can
    // tell which call went wrong.
    if (!error.isEmpty()) {
        QVERIFY(!parsed);
        QVERIFY2(problem.contains(error), qPrintable(problem));
        QVERIFY(problem.contains(u"open_float_window"));
        return;
    }
    QVERIFY2(parsed, qPrintable(problem));
    QCOMPARE(parsed->position.has_value(), hasPosition);
    QCOMPARE(parsed->size, QSizeF(480, 300));
    QCOMPARE(parsed->minSize, QSizeF(320, 200));
}

void TestWindowHost::oversizeRule_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<bool>("maximise");
    QTest::newRow("fits") << QSize(1240, 800) << QSize(1920, 1040) << false;
    // Equal is not over: a 1240x800 window in a 1240x800 area keeps its size, while the next row's
    // 1241 exceeds 1240.
    QTest::newRow("exactly the work area") << QSize(1240, 800) << QSize(1240, 800) << false;
    QTest::newRow("one pixel too wide") << QSize(1241, 800) << QSize(1240, 800) << true;
    // One dimension is enough: 830 exceeds 800 although 1240 fits well within 1920.
    QTest::newRow("too tall only") << QSize(1240, 830) << QSize(1920, 800) << true;
    QTest::newRow("small scaled screen") << QSize(1254, 838) << QSize(1097, 617) << true;
}

void TestWindowHost::oversizeRule()
{
    QFETCH(QSize, outer);
    QFETCH(QSize, workArea);
    // QTEST compares the result with the row's value in the named column.
    QTEST(exceedsWorkArea(outer, workArea), "maximise");
}

void TestWindowHost::mainWindowIsConfigured()
{
    WindowSession* main = m_host->createMainWindow();
    QVERIFY(main);
    QQuickView* view = main->view();
    QCOMPARE(main->label(), QStringLiteral("main"));
    QCOMPARE(main->address(), QUrl("elmiro://app/index.html#/"));
    QCOMPARE(view->title(), QStringLiteral("Elmiro"));
    QCOMPARE(view->minimumSize(), QSize(720, 520));
    QVERIFY(!(view->flags() & Qt::FramelessWindowHint));
    QVERIFY(!(view->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(view->isVisible());
    // The outcome depends on the screen the test runs on: with a 1024x768 work area 1240 exceeds
    // 1024, so the window must be maximised instead of keeping its size.
    const QSize work = view->screen()->availableGeometry().size();
    if (exceedsWorkArea(QSize(1240, 800), work))
        QVERIFY(view->windowStates() & Qt::WindowMaximized);
    else
        QCOMPARE(view->size(), QSize(1240, 800));
    // Asking again gives the same window.
    QCOMPARE(m_host->createMainWindow(), main);
}

void TestWindowHost::mainWindowFailureIsReported()
{
    // A second host on the same bus, with a root file meant to fail. The failure must give null,
    // fill in the error and leave nothing registered under the label.
    WindowHost broken(*m_bus, dataFile("Broken.qml"), nullptr);
    QString error;
    QVERIFY(!broken.createMainWindow(&error));
    QVERIFY2(error.startsWith(u"failed to create window"), qPrintable(error));
    QVERIFY(!broken.window("main"));
}

void TestWindowHost::windowIsMadeAfterItsObjects()
{
    // What the setup connects to the window reaches it once, in order, when the window is
    // made after the root's objects; a connection whose owner is gone by then is dropped,
    // and one asked for later is made at once.
    QStringList steps;
    // Serves as the owner of a connection and dies at the end of the setup, before the window
    // exists.
    auto gone = std::make_unique<QObject>();
    WindowSession* made = nullptr;
    WindowHost host(*m_bus, dataFile("Plain.qml"), [&](WindowSession& session) {
        made = &session;
        session.withView(&session, [&](QQuickView& view) {
            // Records whether the root was already in the view when the callback ran; "apart" is
            // expected, so callbacks come before the root is placed.
            steps << QStringLiteral("first, root %1").arg(view.rootObject() ? "shown" : "apart");
        });
        session.withView(gone.get(), [&](QQuickView&) { steps << QStringLiteral("gone"); });
        session.withView(&session, [&](QQuickView&) { steps << QStringLiteral("second"); });
        steps << QStringLiteral("setup done");
        // Destroyed after its callback was registered but before any callback has run, which is
        // why "gone" must not show up in the steps.
        gone.reset();
    });
    WindowSession* main = host.createMainWindow();
    QVERIFY(main);
    QCOMPARE(made, main);
    // "setup done" comes first because withView only stores callbacks while there is no window
    // yet.
    QCOMPARE(steps, QStringList({"setup done", "first, root apart", "second"}));
    QCOMPARE(main->view()->rootObject()->objectName(), QStringLiteral("plainRoot"));
    // The root takes the view's size, perhaps only after some events, hence the waiting
    // comparison.
    QTRY_COMPARE(main->view()->rootObject()->size(), QSizeF(main->view()->size()));
    // The view exists now, so the callback must run inside the call: the next line reads its
    // result without waiting.
    main->withView(main, [&](QQuickView& view) { steps << view.title(); });
    QCOMPARE(steps.last(), QStringLiteral("Elmiro"));

    // A root that is not an item has no place in the window.
    WindowHost windowRoot(*m_bus, dataFile("Window.qml"), nullptr);
    QString error;
    QVERIFY(!windowRoot.createMainWindow(&error));
    QVERIFY2(error.contains(u"not an item"), qPrintable(error));
}

void TestWindowHost::floatWindowOpensResolvedAndOnTop()
{
    m_host->createMainWindow();
    // The spy starts after the main window is made, so it counts the floating window alone.
    QSignalSpy created(m_host.get(), &WindowHost::windowCreated);
    const HostResult result = openNow(*m_host, floatArgs());
    QVERIFY2(result.isOk(), qPrintable(result.error));
    QCOMPARE(created.size(), 1);

    WindowSession* floating = m_host->window("float");
    QVERIFY(floating);
    // The relative address is resolved against the app's own origin, and the query-like part after
    // "#" stays in the fragment untouched.
    QCOMPARE(floating->address(), QUrl("elmiro://app/index.html#/float?v=abc&t=12"));
    QQuickView* view = floating->view();
    QVERIFY(view->flags() & Qt::FramelessWindowHint);
    QVERIFY(view->flags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(view->title(), QStringLiteral("Elmiro"));
    QCOMPARE(view->size(), QSize(480, 300));
    QCOMPARE(view->minimumSize(), QSize(320, 200));
    QVERIFY(view->isVisible());

    // An absolute address on another origin is taken as it is.
    QVERIFY(openNow(*m_host, floatArgs("https://other.example/page#/float")).isOk());
    QCOMPARE(m_host->window("float")->address(), QUrl("https://other.example/page#/float"));
}

void TestWindowHost::floatWindowIsOnEveryDesktop()
{
#if defined(ELMIRO_X11)
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("virtual desktops are asked for on X11 only");
    m_host->createMainWindow();
    QVERIFY(openNow(*m_host, floatArgs()).isOk());
    // 0xFFFFFFFF is the window manager convention for a window shown on all desktops.
    QCOMPARE(netWmDesktop(m_host->window("float")->view()), std::optional<uint32_t>(0xFFFFFFFF));
    // Only the floating window: the main window stays on the desktop the system gave it
    // (none set without a window manager).
    QVERIFY(netWmDesktop(m_host->window("main")->view()) != std::optional<uint32_t>(0xFFFFFFFF));
#else
    QSKIP("built without X11");
#endif
}

void TestWindowHost::floatWindowReplacesTheOldOne()
{
    m_host->createMainWindow();
    QVERIFY(openNow(*m_host, floatArgs()).isOk());
    // Guarded pointers turn null on deletion, so the test can watch the old session go without
    // touching freed memory.
    QPointer<WindowHandle> old = m_host->window("main")->bridge()->windowByLabel("float");
    QVERIFY(old);
    QSignalSpy oldGone(old.data(), &WindowHandle::windowDestroyed);

    QVERIFY(openNow(*m_host, floatArgs("index.html#/float?v=second")).isOk());
    // The old window's notification has fired by the time the new one is reported open; deletion
    // of the old session may come later and is waited for below.
    QCOMPARE(oldGone.size(), 1);
    WindowSession* current = m_host->window("float");
    QVERIFY(current && current != old.data());
    QCOMPARE(current->address().fragment(), QStringLiteral("/float?v=second"));
    QTRY_VERIFY(!old); // the old session is deleted
    // The list has "float" first although the main window was created first.
    QCOMPARE(m_host->labels(), (QStringList{"float", "main"}));

    // Destroying through a handle fires the destroyed notification once.
    QPointer<WindowHandle> handle = m_host->window("main")->bridge()->windowByLabel("float");
    QSignalSpy gone(handle.data(), &WindowHandle::windowDestroyed);
    handle->destroyWindow();
    // The second call must do nothing, and the handle must still be alive to take it, so
    // destroying may not delete the session on the spot.
    handle->destroyWindow();
    QCOMPARE(gone.size(), 1);
    QVERIFY(!m_host->window("float"));
}

void TestWindowHost::floatPositionNeedsBothCoordinates()
{
    m_host->createMainWindow();
    QJsonObject both = floatArgs();
    both["x"] = 300;
    both["y"] = 200;
    QVERIFY(openNow(*m_host, both).isOk());
    QCOMPARE(m_host->window("float")->view()->position(), QPoint(300, 200));

    QJsonObject onlyX = floatArgs();
    onlyX["x"] = 300;
    QVERIFY(openNow(*m_host, onlyX).isOk());
    // A lone x is dropped, not used with a default y. The check relies on default placement not
    // putting the window at 300.
    QVERIFY(m_host->window("float")->view()->x() != 300);
}

void TestWindowHost::floatWindowErrors_data()
{
    QTest::addColumn<QJsonObject>("args");
    QTest::addColumn<QString>("error");
    QJsonObject badWidth = floatArgs();
    badWidth["width"] = "wide";
    QTest::newRow("argument error") << badWidth << "invalid args `width`";
    // The bracket of the IPv6 host is never closed, so the address cannot be parsed, though the
    // argument itself is a proper string.
    QTest::newRow("bad address") << floatArgs("http://[::1") << "hostname";
}

void TestWindowHost::floatWindowErrors()
{
    QFETCH(QJsonObject, args);
    QFETCH(QString, error);
    m_host->createMainWindow();
    QSignalSpy created(m_host.get(), &WindowHost::windowCreated);
    const HostResult result = openNow(*m_host, args);
    QVERIFY(!result.isOk());
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
    // A refused request leaves no trace: no creation signal and no session under the label.
    QCOMPARE(created.size(), 0);
    QVERIFY(!m_host->window("float"));
}

void TestWindowHost::floatWindowNeedsTheMainWindow()
{
    // Never created.
    HostResult result = openNow(*m_host, floatArgs());
    QCOMPARE(result.error, QStringLiteral("no main window"));
    QVERIFY(!m_host->window("float"));

    // Closed by the viewer.
    WindowSession* main = m_host->createMainWindow();
    // Closing the view deletes its session through the event loop; the pointer turning null shows
    // that the host has had its chance to let go of it.
    QPointer<WindowSession> watch(main);
    main->view()->close();
    QTRY_VERIFY(!watch);
    result = openNow(*m_host, floatArgs());
    QCOMPARE(result.error, QStringLiteral("no main window"));
    QVERIFY(m_host->labels().isEmpty());
}

void TestWindowHost::floatBridgeIsBoundToItsLabel()
{
    m_host->createMainWindow();
    QVERIFY(openNow(*m_host, floatArgs()).isOk());
    HostBridge* floatBridge = m_host->window("float")->bridge();
    HostBridge* mainBridge = m_host->window("main")->bridge();
    QCOMPARE(floatBridge->label(), QStringLiteral("float"));
    // The same calls are judged by the label of the bridge: focus is refused here but works for
    // the main window below.
    QVERIFY(!floatBridge->focus().isOk());
    QVERIFY(!floatBridge->openExternal(QUrl("https://www.youtube.com/")).isOk());
    QVERIFY(!floatBridge->restart().isOk());
    QVERIFY(!floatBridge->checkForUpdate().result().isOk());
    QVERIFY(mainBridge->focus().isOk());
    // The main window has limits too: a plain http address is refused.
    QVERIFY(!mainBridge->openExternal(QUrl("http://insecure.example/")).isOk());
    // This literal has to change together with the application's version.
    QCOMPARE(mainBridge->appVersion(), QStringLiteral("0.1.32"));
    QVERIFY(mainBridge->currentMonitor().has_value());
    QVERIFY(mainBridge->currentMonitor()->scaleFactor > 0);

    // Events from the floating window reach the main window's listeners.
    QJsonValue got;
    mainBridge->listen("float:return", this, [&](const QJsonValue& v) { got = v; });
    // Delivery may need the event loop, so the result is waited for rather than read at once.
    floatBridge->emitTo("main", "float:return", QJsonObject{{"t", 42}});
    QTRY_COMPARE(got.toObject().value("t").toInt(), 42);
}

void TestWindowHost::windowsShareTheSharedContext()
{
    // Made on a worker thread, after loading plugins ahead (a QML module the windows here
    // do not import, one that is not there at all, the image formats); the window waits.
    startSharedGlContext([] { loadPluginsAhead({u"QtQuick.Layouts"_qs, u"No.Such.Module"_qs}); });
    WindowSession* main = m_host->createMainWindow();
    QVERIFY(main);
    // The engine finds the plugin loaded (its store is keyed by the file).
    const QString layouts =
        QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u"/QtQuick/Layouts/qquicklayoutsplugin"_qs;
    QVERIFY(QPluginLoader(layouts).isLoaded());
    const QString gif =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/imageformats/qgif"_qs;
    QVERIFY(QPluginLoader(gif).isLoaded());

    // The window's own context shares with it, as the web engine's do.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        QSKIP("the scene graph does not draw with OpenGL here");
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    QVERIFY(shared && shared->isValid());
    // The context was made on the worker, so it must have been handed to the main thread by now.
    QCOMPARE(shared->thread(), qApp->thread());
    QQuickView* view = main->view();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QOpenGLContext* own = nullptr;
    // The scene graph has no context until it is initialised and gives null up to then, so the
    // lookup is repeated until it succeeds.
    QTRY_VERIFY((own = static_cast<QOpenGLContext*>(view->rendererInterface()->getResource(
                     view, QSGRendererInterface::OpenGLContextResource))));
    QVERIFY(QOpenGLContext::areSharing(own, shared));

    // The worker answered the platform's question whether OpenGL renders on threads (this
    // is the process's first window, so nothing asked before): Mesa's software rasteriser
    // does, and the window renders on a thread of its own.
    QThread* renderThread = nullptr;
    // A direct connection runs the lambda on the thread that emits the signal. A queued one would
    // run on this object's thread and record the main thread every time.
    connect(view, &QQuickWindow::beforeRendering, this,
            [&] { renderThread = QThread::currentThread(); }, Qt::DirectConnection);
    // An idle window draws no frames, so one is asked for to get the signal.
    view->update();
    QTRY_VERIFY(renderThread);
    QVERIFY(renderThread != qApp->thread());
}

// Windows need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestWindowHost)
#include "tst_windowhost.moc"
