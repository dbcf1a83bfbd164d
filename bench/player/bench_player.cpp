// What watching costs, against the floor of a Qt application showing the same video: the
// CPU of the whole process tree (this process and the web engine's), the frames each
// window swaps per second and the memory of the tree (Pss: each page counted once) over a
// fixed span, in one state per run. bench/player/run.sh alternates the runs and takes
// medians and ratios.
//   bench_player app <home|watch-paused|watch-playing|mini-playing|float-playing> <player> <s>
//       the application's windows, in-process as the tests make them, the stand-in
//       player service at <player> (http://127.0.0.1:port)
//   bench_player floor <window w> <h> <view x> <y> <w> <h> <player> <s>
//       a bare QQuickView of that size with one WebEngineView playing the stand-in page
//       where ours is
// Prints one line: "cpu <percent> own <percent> mem <MiB> window <w>x<h> view <x>,<y>,<w>x<h>
// fps <window>=<frames/s> ...": the tree's CPU, this process's alone, and the window and
// web view of the one that shows the video.

#include "appconfig.h"
#include "floatpage.h"
#include "frameinstall.h"
#include "playercontroller.h"
#include "playerinstall.h"
#include "processtree.h"
#include "router.h"
#include "settings.h"
#include "sharedglcontext.h"
#include "windowfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtWebEngineQuick>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

using namespace elmiro;
using namespace elmiro::player;

namespace {

// Runs the event loop until `done` or `ms` have passed; false on the time.
bool runUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_player: %s\n", what);
    std::fflush(stderr);
    _exit(2);
}

// This process and every process under it.
QList<qint64> processTree()
{
    const qint64 self = getpid();
    return QList<qint64>{self} + processtree::below(self, processtree::parents());
}

// CPU time of each process of the tree, in clock ticks (user and system).
QMap<int, qint64> cpuTicks()
{
    QMap<int, qint64> ticks;
    for (qint64 pid : processTree()) {
        const QList<QByteArray> fields = processtree::statFields(pid);
        // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
        if (fields.size() > 12)
            ticks[int(pid)] = fields[11].toLongLong() + fields[12].toLongLong();
    }
    return ticks;
}

// The proportional set size of the tree, in KiB: a page shared by several processes is
// counted once over them.
qint64 treePssKib()
{
    qint64 kib = 0;
    for (qint64 pid : processTree())
        kib += processtree::pssKib(pid);
    return kib;
}

// Frames swapped by each window over the span, then the figures of the tree.
void measure(const QList<QPair<QString, QQuickWindow*>>& windows, QSize window, QRect view,
             int seconds)
{
    QList<std::shared_ptr<std::atomic<int>>> counts;
    QObject context;
    for (const auto& [name, window] : windows) {
        auto count = std::make_shared<std::atomic<int>>(0);
        counts << count;
        QObject::connect(window, &QQuickWindow::frameSwapped, &context, [count] { ++*count; },
                         Qt::DirectConnection);
    }
    const QMap<int, qint64> before = cpuTicks();
    QElapsedTimer span;
    span.start();
    runFor(seconds * 1000);
    const QMap<int, qint64> after = cpuTicks();
    const double elapsed = span.elapsed() / 1000.0;
    qint64 ticks = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        ticks += it.value() - before.value(it.key(), 0);
    const int self = int(getpid());
    const auto percent = [&](qint64 t) {
        return 100.0 * double(t) / double(sysconf(_SC_CLK_TCK)) / elapsed;
    };
    std::printf("cpu %.1f own %.1f mem %lld window %dx%d view %d,%d,%dx%d fps", percent(ticks),
                percent(after.value(self) - before.value(self)), treePssKib() / 1024,
                window.width(), window.height(), view.x(), view.y(), view.width(), view.height());
    for (qsizetype i = 0; i < windows.size(); ++i)
        std::printf(" %s=%.1f", qPrintable(windows[i].first), counts[i]->load() / elapsed);
    std::printf("\n");
    std::fflush(stdout);
}

QRect placeOf(QQuickItem* item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect()
                : QRect();
}

// The application's windows, driven as a viewer would into the state.
class AppRun : private WindowFixture {
public:
    AppRun()
        : WindowFixture({.player = installPlayer})
    {}
    ~AppRun() { tearDown(); }

    void run(const QString& state, int seconds)
    {
        setUp();
        consent();
        QString error;
        WindowSession* main = createMain(&error);
        if (!main)
            fail(qPrintable(error));
        main->view()->resize(1240, 800);
        if (!runUntil([main] { return main->isShown() && main->pageReady(); }, 30000))
            fail("the main window did not show its page");
        auto* player = main->service<PlayerController>();
        main->service<Settings>()->setAutoFloat(false);
        WindowSession* floating = nullptr;
        if (state != u"home") {
            player->requestStart(QStringLiteral("demo-2"));
            main->service<Router>()->push(QStringLiteral("/watch/demo-2"));
            if (!runUntil([player] { return player->isPlaying(); }, 60000))
                fail("the video did not start");
        }
        if (state == u"watch-paused") {
            player->pause();
            if (!runUntil([player] { return !player->isPlaying(); }, 10000))
                fail("the video did not pause");
        } else if (state == u"mini-playing") {
            main->service<Router>()->push(QStringLiteral("/"));
            if (!runUntil([player] { return player->mode() == PlayerController::Mode::Mini; }, 10000))
                fail("the player did not dock");
        } else if (state == u"float-playing") {
            player->handToFloat(false);
            if (!runUntil([&] {
                    floating = m_host->window(QStringLiteral("float"));
                    return floating && floating->service<FloatPage>()->isPlaying();
                }, 60000))
                fail("the floating window did not play");
        } else if (state != u"home" && state != u"watch-playing") {
            fail("no such state");
        }
        // Pictures, the page's own transitions and the first frames of the video settle.
        runFor(3000);
        QQuickView* viewer = (floating ? floating : main)->view();
        const QRect view =
            state == u"home" ? QRect()
                             : placeOf(findItem(viewer->contentItem(), QStringLiteral("playerWebView")));
        QList<QPair<QString, QQuickWindow*>> windows{{QStringLiteral("main"), main->view()}};
        if (floating)
            windows << qMakePair(QStringLiteral("float"), static_cast<QQuickWindow*>(floating->view()));
        measure(windows, viewer->size(), view, seconds);
    }
};

// The floor: a bare window with the stand-in's page playing in one web view.
int runFloor(QSize size, QRect place, const QString& player, int seconds)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(R"qml(
        import QtQuick
        import QtWebEngine
        Rectangle {
            id: root
            property bool playing: false
            property alias web: web
            color: "white"
            WebEngineView {
                id: web
                backgroundColor: "black"
                settings.playbackRequiresUserGesture: false
                settings.showScrollBars: false
                onLoadingChanged: function (info) {
                    if (info.status === WebEngineView.LoadSucceededStatus)
                        runJavaScript("document.getElementById('v').play().then(() => true)")
                }
            }
            Timer {
                interval: 200; repeat: true; running: !root.playing
                onTriggered: web.runJavaScript(
                    "(function () { const v = document.getElementById('v');"
                    + " return !!v && !v.paused && v.currentTime > 0.5; })()",
                    function (r) { root.playing = r === true })
            }
        })qml", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root)
        fail(qPrintable(component.errorString()));
    auto* web = root->property("web").value<QQuickItem*>();
    view.setContent(QUrl(), &component, root);
    view.resize(size);
    view.show();
    web->setPosition(place.topLeft());
    web->setSize(place.size());
    web->setProperty("url", QUrl(player + QStringLiteral("/?v=floor&start=0&fs=0")));
    if (!runUntil([root] { return root->property("playing").toBool(); }, 60000))
        fail("the bare window's video did not start");
    runFor(3000);
    measure({{QStringLiteral("bare"), &view}}, size, place, seconds);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.size() == 9 && args[0] == u"floor") {
        QtWebEngineQuick::initialize();
        QGuiApplication app(argc, argv);
        return runFloor(QSize(args[1].toInt(), args[2].toInt()),
                        QRect(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt()),
                        args[7], args[8].toInt());
    }
    if (args.size() != 4 || args[0] != u"app") {
        std::fprintf(stderr, "usage: bench_player app STATE PLAYER SECONDS | "
                             "floor WIDTH HEIGHT X Y VIEW_WIDTH VIEW_HEIGHT PLAYER SECONDS\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    FrameRuntime::applyApplicationDefaults();
    startSharedGlContext();
    AppConfig config = AppConfig::fromBuild(QProcessEnvironment(), false);
    config.playerHost = args[2];
    AppConfig::setCurrent(config);
    AppRun run;
    run.run(args[1], args[3].toInt());
    return 0;
}
