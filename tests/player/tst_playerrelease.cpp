#include "appconfig.h"
#include "floatpage.h"
#include "librarystore.h"
#include "playercontroller.h"
#include "playerinstall.h"
#include "playerstandin.h"
#include "processtree.h"
#include "router.h"
#include "settings.h"
#include "sharedglcontext.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

using namespace elmiro;
using namespace elmiro::player;

namespace {

// The web engine's processes that draw pages. The engine starts its helpers (zygotes)
// as children of ours, and each page process is forked by one of them, keeping its
// command line: every process below ours that is no child of it.
int renderers()
{
    const QMap<qint64, qint64> parentOf = processtree::parents();
    const qint64 self = QCoreApplication::applicationPid();
    int count = 0;
    for (qint64 pid : processtree::below(self, parentOf))
        count += parentOf.value(pid) != self;
    return count;
}

} // namespace

// The main window's web view goes once no video has been open for a while, and the next
// video makes it again: the real windows, real web views and the stand-in player page.
class TestPlayerRelease : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theWebViewGoesAfterTheLastVideoAndTheNextPlays();
    void anOpenVideoKeepsTheWebView_data();
    void anOpenVideoKeepsTheWebView();
    void aVideoAsTheViewGoesPlaysInANewView();
    void aViewLetGoWhileItsPageLoadsLeavesTheNextVideoWhole();

public:
    TestPlayerRelease()
        : WindowFixture({.player = installPlayer})
    {}

private:
    QQuickItem* webView() const
    {
        return findItem(m_main->view()->contentItem(), QStringLiteral("playerWebView"));
    }
    PlayerController* player() const { return m_main->service<PlayerController>(); }
    // Opens the watch page of `id` and waits until its video plays.
    void play(const QString& id);

    PlayerStandin m_standin;
    AppConfig m_config;
};

void TestPlayerRelease::initTestCase()
{
    QVERIFY(m_standin.start(300));
    m_config = AppConfig::current();
    AppConfig config = AppConfig::fromBuild(QProcessEnvironment(), false);
    config.playerHost = m_standin.address();
    AppConfig::setCurrent(config);
}

void TestPlayerRelease::init()
{
    setUp();
    consent();
}

void TestPlayerRelease::cleanup()
{
    tearDown();
}

void TestPlayerRelease::play(const QString& id)
{
    player()->requestStart(id);
    m_main->service<Router>()->push("/watch/" + id);
    QTRY_COMPARE_WITH_TIMEOUT(player()->videoId(), id, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(player()->mode(), PlayerController::Mode::Slot, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 60000);
}

void TestPlayerRelease::theWebViewGoesAfterTheLastVideoAndTheNextPlays()
{
    start();
    m_main->service<Settings>()->setAutoFloat(false);
    auto* library = m_main->service<LibraryStore>();
    QCOMPARE(player()->kWebIdleMs, 60000);
    player()->setWebIdleSpan(3000);

    play(QStringLiteral("demo-1"));
    QPointer<QQuickItem> first = webView();
    QVERIFY(first);
    // The system shows its processes' parents where it has /proc.
    const bool counted = QFile::exists(QStringLiteral("/proc/self/stat"));
    QVERIFY(!counted || renderers() >= 1);

    // Closed: the view stays for the idle span, a next video would find it made.
    m_main->service<Router>()->push(QStringLiteral("/"));
    QTRY_COMPARE(player()->mode(), PlayerController::Mode::Mini);
    player()->close();
    QTest::qWait(500);
    QVERIFY(first);
    QVERIFY(player()->isWebWanted());
    // Then it goes, and so do the processes that drew its pages.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 10000);
    QVERIFY(!player()->isWebWanted());
    if (counted)
        QTRY_COMPARE_WITH_TIMEOUT(renderers(), 0, 15000);

    // The next video makes the view again and plays in it from its start on.
    play(QStringLiteral("demo-3"));
    QVERIFY(webView());
    QVERIFY(!counted || renderers() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(library->isInHistory(QStringLiteral("demo-3")), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player()->currentTime() > 1, 15000);
    // Leaving its page docks it in the mini player as before the release.
    m_main->service<Router>()->push("/");
    QTRY_COMPARE(player()->mode(), PlayerController::Mode::Mini);
    QVERIFY(player()->isPlaying());
}

void TestPlayerRelease::anOpenVideoKeepsTheWebView_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("paused in its page") << QStringLiteral("page");
    QTest::newRow("paused in the mini player") << QStringLiteral("mini");
    QTest::newRow("in the floating window") << QStringLiteral("float");
}

// A video the viewer may come back to counts as playing: the view outlives the span
// many times over.
void TestPlayerRelease::anOpenVideoKeepsTheWebView()
{
    QFETCH(QString, where);
    start();
    m_main->service<Settings>()->setAutoFloat(false);
    player()->setWebIdleSpan(200);
    play(QStringLiteral("demo-1"));
    QPointer<QQuickItem> view = webView();
    QVERIFY(view);
    if (where == u"mini") {
        m_main->service<Router>()->push("/");
        QTRY_COMPARE(player()->mode(), PlayerController::Mode::Mini);
    }
    if (where == u"float") {
        player()->handToFloat(false);
        QTRY_COMPARE_WITH_TIMEOUT(player()->floatingVideoId(), QStringLiteral("demo-1"), 10000);
        QVERIFY(!player()->hasVideo());
        QTRY_VERIFY_WITH_TIMEOUT(m_host->window("float")->service<FloatPage>()->isPlaying(),
                                 60000);
    } else {
        player()->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!player()->isPlaying(), 10000);
    }
    QTest::qWait(1500);
    QVERIFY(view);
    QVERIFY(player()->isWebWanted());

    if (where == u"float") {
        // Back from the floating window into the view that stayed: it plays on there.
        QMetaObject::invokeMethod(
            findItem(m_host->window("float")->view()->contentItem(), QStringLiteral("floatBack")),
            "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(!m_host->window("float"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player()->mode(), PlayerController::Mode::Slot, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 60000);
        QCOMPARE(webView(), view.data());
    }
    // Closed at last, it goes after the span.
    player()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!view, 10000);
}

// The view goes and a video is asked for in the same turn: the new video gets a view of
// its own, which plays, and nothing of the old one reaches it.
void TestPlayerRelease::aVideoAsTheViewGoesPlaysInANewView()
{
    start();
    m_main->service<Settings>()->setAutoFloat(false);
    player()->setWebIdleSpan(300);
    play(QStringLiteral("demo-1"));
    QPointer<QQuickItem> first = webView();
    QVERIFY(first);
    const PlayerVideo again = player()->video();
    bool asked = false;
    bool wantedAgain = false;
    connect(player(), &PlayerController::webWantedChanged, this, [&] {
        if (player()->isWebWanted() || asked)
            return;
        asked = true;
        player()->requestStart(again.id);
        player()->load(again, 0);
        m_main->service<Router>()->push("/watch/" + again.id);
        wantedAgain = player()->isWebWanted();
    });
    // Docked in the mini player, then closed there.
    m_main->service<Router>()->push(QStringLiteral("/"));
    QTRY_COMPARE(player()->mode(), PlayerController::Mode::Mini);
    player()->close();
    QTRY_VERIFY_WITH_TIMEOUT(asked, 10000);
    QVERIFY(wantedAgain);
    QTRY_VERIFY_WITH_TIMEOUT(!first, 10000);
    QCOMPARE(player()->videoId(), again.id);
    QTRY_VERIFY_WITH_TIMEOUT(webView(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(player()->mode(), PlayerController::Mode::Slot, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(player()->currentTime() > 1, 15000);
    QVERIFY(!player()->isFailed());
    QVERIFY(player()->hasFrame());
}

// A video closed at once, with the span short enough that the view goes while its page
// still loads; the next video plays.
void TestPlayerRelease::aViewLetGoWhileItsPageLoadsLeavesTheNextVideoWhole()
{
    start();
    m_main->service<Settings>()->setAutoFloat(false);
    player()->setWebIdleSpan(0);
    m_main->service<Router>()->push(QStringLiteral("/watch/demo-1"));
    QTRY_VERIFY_WITH_TIMEOUT(webView(), 15000);
    QPointer<QQuickItem> loading = webView();
    QVERIFY(!player()->hasFrame());
    m_main->service<Router>()->push(QStringLiteral("/"));
    QTRY_VERIFY(!player()->hasVideo());
    QTRY_VERIFY_WITH_TIMEOUT(!loading, 10000);
    QVERIFY(!player()->isWebWanted());

    play(QStringLiteral("demo-2"));
    QVERIFY(player()->hasFrame());
    QTRY_VERIFY_WITH_TIMEOUT(player()->currentTime() > 1, 15000);
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    elmiro::startSharedGlContext();
    QTEST_SET_MAIN_SOURCE_PATH
    TestPlayerRelease test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playerrelease.moc"
