// A feed of the new-videos page in a real window, filled page by page (36 videos each)
// by scrolling to its end, up to the count given on the command line (36 or 1000).
// Reports the peak resident memory, the median and the longest time from a page's arrival
// to the frame that shows it (and the UI thread's CPU time before that frame), and their
// floor: a frame of the loaded feed with nothing new. Each page's line says whether
// another frame was still being drawn when the page came (the page's frame waits for it).
// Run under a display: bench_feed 36; bench_feed 1000.

#include "cataloguequeries.h"
#include "fakecatalogueclient.h"
#include "frameinstall.h"
#include "querycache.h"
#include "router.h"
#include "scheduler.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "windowfixture.h"

#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

using namespace elmiro;

namespace {

VideoPage makePage(int from, int count, int total)
{
    VideoPage page;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = from; i < from + count && i < total; ++i) {
        Video v;
        v.id = QStringLiteral("v%1").arg(i);
        v.youtubeId = QStringLiteral("M7lc1UVf-VE");
        v.title = QStringLiteral("Video number %1 with a title long enough to wrap").arg(i);
        v.channelId = QStringLiteral("c%1").arg(i % 7);
        v.channelTitle = QStringLiteral("Channel %1").arg(i % 7);
        v.publishedAt = QDateTime::fromMSecsSinceEpoch(now - qint64(i + 1) * 60'000, Qt::UTC)
                            .toString(Qt::ISODateWithMs);
        v.durationSeconds = 60.0 * (i % 90) + 7;
        v.language = QStringLiteral("uk");
        page.items << v;
    }
    if (from + count < total)
        page.nextCursor = QString::number(from + count);
    return page;
}

// A clock's reading in nanoseconds: the monotonic wall clock, or a thread's CPU time
// (which, unlike the wall clock, does not count the time other processes of a busy
// machine take from us).
qint64 clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Runs the event loop as the application's own loop does until `done` or `ms` have
// passed: it sleeps while there is nothing to do, and deletes what deleteLater() left (a
// grid's delegates scrolled away; without that the figure would grow with every card
// ever made, as no running application does). A loop that polled instead would take a
// core from the renderer's threads while it waits for a frame, and count its own
// spinning as the UI thread's work.
template <class Done>
void runUntil(Done done, int ms)
{
    QElapsedTimer t;
    t.start();
    QTimer deadline; // wakes the loop when nothing else does
    deadline.start(std::max(1, ms / 10));
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void spin(int ms)
{
    runUntil([] { return false; }, ms);
}

qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // The application's own fonts and scene-graph defaults, as in the application.
    FrameRuntime::applyApplicationDefaults();
    const int total = argc > 1 ? QByteArray(argv[1]).toInt() : 36;
    constexpr int kPage = 36;

    FakeCatalogueClient* client = nullptr;
    WindowFixture window({.catalogue = [&](WindowSession& s) {
        client = s.addService(new FakeCatalogueClient);
        auto* scheduler = new TimerScheduler;
        auto* cache = s.addService(new QueryCache(*scheduler));
        scheduler->setParent(cache);
        s.addService(
            new CatalogueQueries(*client, *cache, *s.service<Settings>(), *s.service<Texts>()));
    }});
    window.setUp();
    window.consent();
    // Broadcasts switched off: the feed is the paged list alone.
    Storage(window.db()).writeRaw("sv.new.showUpcoming", "0");
    WindowSession* main = window.createMain();
    if (!main)
        return 1;
    QQuickView* view = main->view();
    // The pointer away from the window: a card that scrolls under it is hovered and
    // grows for a moment, which draws frames that are no page's.
    QCursor::setPos(view->screen(), view->screen()->geometry().bottomRight());
    view->show();
    // The window opens on the feed as on a start route; the home page it made first asked
    // for its rows, which are answered here, empty and untimed: they are no page of the feed.
    constexpr int kPeriodHours = 720;
    main->service<Router>()->replace(QStringLiteral("/new?period=%1").arg(kPeriodHours));
    spin(300);

    QList<qint64> pageFrames;
    qint64 worstCpuMs = 0;

    // Frames as the screen gets them, seen from the render thread: the first frame whose
    // synchronisation (the scene graph taking the items' state while the UI thread waits)
    // begins after arm(), and its swap. The UI thread's CPU time is read at that
    // synchronisation: what it did before the frame, not what it did before it noticed
    // the swap (the swap reaches it as a queued event, behind whatever it does next).
    clockid_t uiClock{};
    pthread_getcpuclockid(pthread_self(), &uiClock);
    std::atomic<bool> armed = false;
    std::atomic<bool> synced = false;
    std::atomic<qint64> syncedCpuNs = 0;
    std::atomic<qint64> swappedNs = 0;
    std::atomic<bool> rendering = false; // a frame between its synchronisation and its swap
    QObject::connect(view, &QQuickWindow::beforeSynchronizing, view, [&] {
        rendering = true;
        if (armed && !synced) {
            syncedCpuNs = clockNs(uiClock);
            synced = true;
        }
    }, Qt::DirectConnection);
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [&] {
        rendering = false;
        if (synced && swappedNs == 0)
            swappedNs = clockNs(CLOCK_MONOTONIC);
    }, Qt::DirectConnection);
    const auto arm = [&] {
        synced = false;
        swappedNs = 0;
        armed = true;
        return clockNs(CLOCK_MONOTONIC);
    };
    const auto awaitFrame = [&](qint64 armedNs) {
        runUntil([&] { return swappedNs != 0; }, 2000);
        armed = false;
        return swappedNs != 0 ? swappedNs - armedNs : qint64(2000) * 1'000'000;
    };

    int answered = 0;
    int loaded = 0;
    QElapsedTimer idle;
    idle.start();
    while (loaded < total && idle.elapsed() < 10'000) {
        runUntil([&] { return answered < client->calls.size(); }, 50);
        for (; answered < client->calls.size(); ++answered) {
            auto& call = client->calls[answered];
            if (call.op != u"listVideos")
                continue;
            if (call.args.toObject().value("withinHours").toInt() != kPeriodHours) {
                client->succeed(answered, VideoPage{}); // a home row
                continue;
            }
            const int from = call.args.toObject().value("cursor").toString().toInt();
            const VideoPage page = makePage(from, kPage, total);
            // Let the scroll that asked for this page settle (its new cards, its frame), so
            // the figure is the page's own cost.
            spin(150);
            const qint64 cpu0 = clockNs(uiClock);
            const bool inFlight = rendering;
            const qint64 armedNs = arm();
            client->succeed(answered, page);
            const qint64 takeMs = (clockNs(uiClock) - cpu0) / 1'000'000;
            const qint64 frameMs = awaitFrame(armedNs) / 1'000'000;
            const qint64 cpuMs = (syncedCpuNs - cpu0) / 1'000'000;
            pageFrames << frameMs;
            worstCpuMs = std::max(worstCpuMs, cpuMs);
            loaded = std::min(total, from + kPage);
            idle.restart();
            std::fprintf(stderr, "page %d: %lld ms (%lld ms of UI thread CPU, %lld ms taking the answer)%s\n",
                         from / kPage, static_cast<long long>(frameMs),
                         static_cast<long long>(cpuMs), static_cast<long long>(takeMs),
                         inFlight ? ", another frame in flight" : "");
        }
        // Scroll to the end so the feed asks for the next page.
        if (auto* scroller = findItem(view->contentItem(), QStringLiteral("appScroller")))
            scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() -
                                                  scroller->height());
    }
    spin(300);
    // The floor of the figures above on this machine: from asking for a frame that
    // redraws the loaded feed with nothing new to its swap (median of 15, the window at
    // rest in between).
    QList<qint64> emptyFrames;
    for (int i = 0; i < 15; ++i) {
        spin(50);
        const qint64 armedNs = arm();
        view->update();
        emptyFrames << awaitFrame(armedNs) / 1'000'000;
    }
    const qint64 emptyFrameMs = median(emptyFrames);
    const qint64 medianMs = median(pageFrames);
    const qint64 worstMs =
        pageFrames.isEmpty() ? 0 : *std::max_element(pageFrames.cbegin(), pageFrames.cend());
    int cards = 0;
    std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            cards += child->objectName() == u"videoCard" ? 1 : 0;
            count(child);
        }
    };
    count(view->contentItem());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"videos\": %d, \"loaded\": %d, \"cardsCreated\": %d, \"peakRssKiB\": %ld, "
                "\"medianPageToFrameMs\": %lld, \"worstPageToFrameMs\": %lld, \"worstPageToFrameCpuMs\": %lld, "
                "\"emptyFrameMs\": %lld}\n",
                total, loaded, cards, usage.ru_maxrss, static_cast<long long>(medianMs),
                static_cast<long long>(worstMs),
                static_cast<long long>(worstCpuMs), static_cast<long long>(emptyFrameMs));
    return loaded == total ? 0 : 2;
}
