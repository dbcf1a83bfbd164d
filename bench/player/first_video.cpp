// The time from opening a video's watch page to its player saying "ready", and the memory
// of the process tree around it, in the application's real main window with the stand-in
// player page over loopback. One run of this program is one viewer's session:
//   first     the first video of the process: the web engine is loaded and set up, the
//             web view and its page process made;
//   released  a video after the web view was let go (no video open for the idle span):
//             a new web view and page process, the engine already set up;
//   kept      a video while the web view is still there (within the idle span).
// Memory (proportional set size, KiB): of this process and of the tree below it before
// the first video, while it plays, and after the release.
// Prints one line "first-video …" with the three times in ms, the memory, and the size of
// the player's slot; bench/player/first_video.sh runs it with the floor and takes medians.
//   bench_first_video [settle ms]
#include "appconfig.h"
#include "first_video_memory.h"
#include "frameinstall.h"
#include "playercontroller.h"
#include "playerinstall.h"
#include "playerstandin.h"
#include "router.h"
#include "settings.h"
#include "sharedglcontext.h"
#include "windowfixture.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

using namespace elmiro;
using namespace elmiro::player;

namespace {

// Runs the event loop as the application's runs it (no sleeps between its passes, unlike
// the test library's waits) until `done` holds, checked every few milliseconds; false
// after `timeoutMs`.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

void settle(int ms)
{
    (void)waitUntil([] { return false; }, ms);
}

class Session : private WindowFixture {
public:
    Session()
        : WindowFixture({.player = installPlayer})
    {}

    bool run(int settleMs)
    {
        if (!m_standin.start(60))
            return fail("the player stand-in did not start");
        AppConfig config = AppConfig::fromBuild(QProcessEnvironment(), false);
        config.playerHost = m_standin.address();
        AppConfig::setCurrent(config);
        setUp();
        consent();
        QString error;
        if (!createMain(&error))
            return fail(error);
        if (!QTest::qWaitForWindowExposed(m_main->view()))
            return fail("the main window did not show");
        // The pointer off the window, as a viewer's would be while a video loads.
        QCursor::setPos(m_main->view()->screen(),
                        m_main->view()->screen()->geometry().bottomRight());
        settle(settleMs);
        m_main->service<Settings>()->setAutoFloat(false);
        player()->setWebIdleSpan(1000);
        const firstvideo::TreeMemory before = firstvideo::treeMemory(m_standin.processId());

        const qint64 first = openVideo(QStringLiteral("demo-1"));
        if (first < 0)
            return false;
        QQuickItem* view = findItem(m_main->view()->contentItem(), QStringLiteral("playerWebView"));
        const QSizeF size = view ? QSizeF(view->width(), view->height()) : QSizeF();
        settle(settleMs);
        const firstvideo::TreeMemory playing = firstvideo::treeMemory(m_standin.processId());

        QPointer<QQuickItem> gone = view;
        closeVideo();
        if (!waitUntil([&] { return !gone; }, 10000))
            return fail("the web view stayed");
        settle(settleMs);
        const firstvideo::TreeMemory released = firstvideo::treeMemory(m_standin.processId());

        const qint64 again = openVideo(QStringLiteral("demo-2"));
        if (again < 0)
            return false;
        player()->setWebIdleSpan(PlayerController::kWebIdleMs);
        closeVideo();
        const qint64 kept = openVideo(QStringLiteral("demo-3"));
        if (kept < 0)
            return false;
        std::printf("first-video first %lld released %lld kept %lld"
                    " before-own %lld before-tree %lld playing-own %lld playing-tree %lld"
                    " released-own %lld released-tree %lld released-processes %d"
                    " slot %dx%d page %s\n",
                    static_cast<long long>(first), static_cast<long long>(again),
                    static_cast<long long>(kept), static_cast<long long>(before.ownKib),
                    static_cast<long long>(before.treeKib), static_cast<long long>(playing.ownKib),
                    static_cast<long long>(playing.treeKib),
                    static_cast<long long>(released.ownKib),
                    static_cast<long long>(released.treeKib), released.processes,
                    int(size.width()), int(size.height()),
                    qPrintable(m_standin.address() + QStringLiteral("/?v=bench&start=0&fs=0")));
        std::fflush(stdout);
        tearDown();
        return true;
    }

private:
    PlayerController* player() const { return m_main->service<PlayerController>(); }

    bool fail(const QString& why)
    {
        std::fprintf(stderr, "first-video: %s\n", qPrintable(why));
        return false;
    }

    // What a click on the video's card does; then the time until its player is ready.
    qint64 openVideo(const QString& id)
    {
        bool ready = false;
        const QMetaObject::Connection c =
            QObject::connect(player(), &PlayerController::frameReady, [&] { ready = true; });
        player()->requestStart(id);
        QElapsedTimer clock;
        clock.start();
        m_main->service<Router>()->push(QStringLiteral("/watch/") + id);
        const bool done = waitUntil([&] { return ready; }, 30000);
        const qint64 ms = clock.elapsed();
        QObject::disconnect(c);
        if (!done) {
            fail(id + QStringLiteral(" never said ready"));
            return -1;
        }
        if (!waitUntil([&] { return player()->isPlaying(); }, 30000))
            fail(id + QStringLiteral(" did not play"));
        return ms;
    }

    // Back home, where it docks, and closed in the mini player.
    void closeVideo()
    {
        m_main->service<Router>()->push(QStringLiteral("/"));
        if (!waitUntil([&] { return player()->mode() == PlayerController::Mode::Mini; }, 10000))
            fail(QStringLiteral("the video did not dock"));
        player()->close();
    }

    PlayerStandin m_standin;
};

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // What the application sets before its first window (the scene graph's atlas size
    // among them), so that the window measured here is the one a viewer gets.
    FrameRuntime::applyApplicationDefaults();
    elmiro::startSharedGlContext();
    const int settle = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 3000;
    Session session;
    return session.run(settle) ? 0 : 1;
}
