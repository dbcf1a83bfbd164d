#include "appconfig.h"
#include "hostbridge.h"
#include "liveplayer.h"
#include "playercontroller.h"
#include "playerinstall.h"
#include "playerstandin.h"
#include "router.h"
#include "sharedglcontext.h"
#include "settings.h"
#include "storage.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QDateTime>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

using namespace elmiro;
using namespace elmiro::player;

namespace {
// The loopback stream host (tools/hls-standin), run for the whole test.
class HlsStandin {
public:
    ~HlsStandin()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate(); // it stops its ffmpeg on the way out
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    bool start()
    {
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments({QStringLiteral(ELMIRO_SOURCE_DIR "/tools/hls-standin/standin.py")});
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return false;
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QByteArray get(const QString& path)
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(origin() + path)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }
    // Stream requests since the last call.
    QJsonArray takeLog() { return QJsonDocument::fromJson(get("/__log")).array(); }

private:
    QProcess m_process;
    int m_port = 0;
};
} // namespace

// The television channel for real: the application's window, our live page in a real web
// view with hls.js, and a live stream made by ffmpeg over loopback.
class TestLiveWeb : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playsFailsRetriesAndStops();
    void streamFarBehindLiveFails();
    void playAfterAnHoursPauseCatchesUp();
    void stoppedStreamFails();
    void channelPausesTheMiniPlayer();

public:
    TestLiveWeb()
        : WindowFixture({.player = installPlayer})
    {}

private:
    WindowSession* openMain();
    LivePlayer* livePlayer() const
    {
        QQuickItem* page = item("tvChannelPage");
        return page ? page->findChild<LivePlayer*>(QStringLiteral("livePlayer")) : nullptr;
    }
    void shoot(const char* name)
    {
        const QString dir = qEnvironmentVariable("ELMIRO_SHOT_DIR");
        if (!dir.isEmpty())
            m_main->view()->grabWindow().save(dir + u'/' + QLatin1StringView(name) + ".png");
    }

    HlsStandin m_stream;
    PlayerStandin m_playerPage;
};

void TestLiveWeb::initTestCase()
{
    QVERIFY(m_stream.start());
    QVERIFY(m_playerPage.start(90));
    AppConfig config = AppConfig::fromBuild(QProcessEnvironment(), false);
    config.playerHost = m_playerPage.address();
    config.tvStreamUrl = m_stream.origin() + "/live.m3u8";
    config.tvStreamHosts = {m_stream.origin()};
    config.tvSiteUrl = QStringLiteral("https://tv.example/live");
    AppConfig::setCurrent(config);
}

void TestLiveWeb::init()
{
    setUp();
    consent();
    m_stream.get("/__net?cut=0");
    m_stream.get("/__past?seconds=0");
}

void TestLiveWeb::cleanup()
{
    tearDown();
}

WindowSession* TestLiveWeb::openMain()
{
    if (createMain())
        (void)QTest::qWaitForWindowExposed(m_main->view());
    return m_main;
}

void TestLiveWeb::playsFailsRetriesAndStops()
{
    QVERIFY(openMain());
    auto* router = m_main->service<Router>();

    // The live page shows the channel card among the live videos.
    router->push("/live");
    QTRY_VERIFY(item("tvChannelCard"));
    QTest::qWait(1500);
    shoot("live-light");
    m_main->service<Settings>()->setTheme("dark");
    QTest::qWait(500);
    shoot("live-dark");
    m_main->service<Settings>()->setTheme("light");
    QVERIFY(m_stream.takeLog().isEmpty()); // the live page itself loads no stream

    // The channel page plays the stream.
    router->push("/live/tv/nadiya");
    QTRY_VERIFY(livePlayer());
    LivePlayer* live = livePlayer();
    QTRY_VERIFY_WITH_TIMEOUT(live->isPlaying() && live->position() > 2, 60000);
    QVERIFY(!live->isFailed());
    QVERIFY(!m_stream.takeLog().isEmpty());
    shoot("channel-light");

    // Paused for a while by Space, playing jumps back to the live edge.
    auto* fullscreen = item("tvChannelPage")->findChild<ChannelFullscreen*>("channelFullscreen");
    QVERIFY(fullscreen);
    QVERIFY(fullscreen->handleKey(Qt::Key_Space, 0, false));
    QTRY_VERIFY(!live->isPlaying());
    const double pausedAt = live->position();
    QTest::qWait(10000);
    QVERIFY(!live->isFailed()); // a pause is never a stall
    QVERIFY(fullscreen->handleKey(Qt::Key_Space, 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(live->position() > pausedAt + 6, 5000);

    // The link goes silent: the picture stands still and the watchdog fails the page.
    m_stream.get("/__net?cut=1&mode=hang");
    QElapsedTimer cut;
    cut.start();
    QTRY_VERIFY_WITH_TIMEOUT(live->isFailed(), 60000);
    qInfo("silent link: failed %lld ms after the cut (%s)", cut.elapsed(),
          qPrintable(live->failReason()));
    QCOMPARE(live->failReason(), QStringLiteral("stalled"));
    QVERIFY(cut.elapsed() > 18000);
    QQuickItem* unavailable = item("tvUnavailable");
    QVERIFY(unavailable && unavailable->isVisible());
    m_main->service<Settings>()->setTheme("dark");
    QTest::qWait(500);
    shoot("channel-failed-dark");
    m_main->service<Settings>()->setTheme("light");
    QVERIFY(!item("liveWebView")); // the failed state holds no player
    m_stream.get("/__net?cut=0");
    QQuickItem* retry = item("tvRetry");
    QVERIFY(retry);
    QMetaObject::invokeMethod(retry, "clicked");
    QTRY_VERIFY_WITH_TIMEOUT(live->isPlaying() && !live->isFailed(), 60000);
    const double again = live->position();
    QTRY_VERIFY_WITH_TIMEOUT(live->position() > again + 1, 15000);

    // A refused connection fails at once through the client's fatal network error.
    m_stream.get("/__net?cut=1");
    cut.restart();
    QTRY_VERIFY_WITH_TIMEOUT(live->isFailed(), 60000);
    qInfo("refused: failed %lld ms after the cut (%s)", cut.elapsed(),
          qPrintable(live->failReason()));
    m_stream.get("/__net?cut=0");
    QMetaObject::invokeMethod(item("tvRetry"), "clicked");
    QTRY_VERIFY_WITH_TIMEOUT(live->isPlaying() && !live->isFailed(), 60000);
    m_main->service<Settings>()->setTheme("dark");
    QTest::qWait(1000);
    shoot("channel-dark");

    // Fullscreen by F fills the window and puts it in fullscreen; Escape restores it.
    HostBridge* bridge = m_main->bridge();
    QVERIFY(fullscreen->handleKey(Qt::Key_F, 0, false));
    QVERIFY(fullscreen->isOn());
    QTRY_VERIFY(bridge->isFullscreen());
    QTRY_COMPARE(item("tvPlayerWrapper")->height(), double(m_main->view()->height()));
    QVERIFY(fullscreen->handleKey(Qt::Key_Escape, 0, false));
    QVERIFY(!fullscreen->isOn());
    QTRY_VERIFY(!bridge->isFullscreen());
    QVERIFY(fullscreen->handleKey(Qt::Key_F, 0, false));
    QTRY_VERIFY(bridge->isFullscreen());

    // Leaving the page restores the window and stops every download.
    router->push("/live");
    QTRY_VERIFY(!bridge->isFullscreen());
    QTRY_VERIFY(!item("liveWebView"));
    QTest::qWait(1000);
    m_stream.takeLog();
    QTest::qWait(6000);
    const QJsonArray after = m_stream.takeLog();
    QVERIFY2(after.isEmpty(), QJsonDocument(after).toJson().constData());
}

void TestLiveWeb::streamFarBehindLiveFails()
{
    m_stream.get("/__past?seconds=960");
    QVERIFY(openMain());
    m_main->service<Router>()->push("/live/tv/nadiya");
    QTRY_VERIFY(livePlayer());
    QTRY_VERIFY_WITH_TIMEOUT(livePlayer()->isFailed(), 60000);
    QCOMPARE(livePlayer()->failReason(), QStringLiteral("behind-live"));

    // A slug that no entry has.
    m_main->service<Router>()->push("/live/tv/none");
    QTRY_VERIFY(item("tvNotFound") && item("tvNotFound")->isVisible());
}

// An hour's pause, made short: while the picture stands, the application's clock moves an
// hour on and the stream's new pieces are dated an hour later. Play resumes far behind live
// and jumps to the live edge; the page must not fail on the way.
void TestLiveWeb::playAfterAnHoursPauseCatchesUp()
{
    QVERIFY(openMain());
    m_main->service<Router>()->push("/live/tv/nadiya");
    QTRY_VERIFY(livePlayer());
    LivePlayer* live = livePlayer();
    QTRY_VERIFY_WITH_TIMEOUT(live->isPlaying(), 60000);
    QTest::qWait(2000);
    live->togglePlay();
    QTRY_VERIFY(!live->isPlaying());

    qint64 offset = 0;
    live->setClock([&offset] { return QDateTime::currentMSecsSinceEpoch() + offset; });
    offset = 3600 * 1000;
    m_stream.get("/__past?seconds=-3600");
    QTest::qWait(8000); // the stream moves on past the picture that stands

    live->togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(live->isPlaying(), 20000);
    // Long enough for many watchdog ticks and for the jump to land.
    QTest::qWait(8000);
    QVERIFY2(!live->isFailed(), qPrintable(live->failReason()));
    QVERIFY(live->isPlaying());
}

void TestLiveWeb::stoppedStreamFails()
{
    QVERIFY(openMain());
    m_main->service<Router>()->push("/live/tv/nadiya");
    QTRY_VERIFY(livePlayer());
    LivePlayer* live = livePlayer();
    QTRY_VERIFY_WITH_TIMEOUT(live->isPlaying() && live->position() > 1, 60000);
    // The encoder stops: the playlist no longer grows and the picture runs out.
    m_stream.get("/__stream?stop=1");
    QElapsedTimer stopped;
    stopped.start();
    QTRY_VERIFY_WITH_TIMEOUT(live->isFailed(), 90000);
    qInfo("stopped stream: failed %lld ms after the stop (%s)", stopped.elapsed(),
          qPrintable(live->failReason()));
    m_stream.get("/__stream?stop=0");
}

void TestLiveWeb::channelPausesTheMiniPlayer()
{
    QVERIFY(openMain());
    auto* player = m_main->service<PlayerController>();
    auto* router = m_main->service<Router>();
    m_main->service<Settings>()->setAutoFloat(false);
    player->requestStart("demo-1");
    router->push("/watch/demo-1");
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    // The catalogue video plays on in the mini player until the channel starts.
    router->push("/live/tv/nadiya");
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Mini);
    QTRY_VERIFY(livePlayer());
    QTRY_VERIFY_WITH_TIMEOUT(livePlayer()->isPlaying(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 10000);
    QVERIFY(player->hasVideo());
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    elmiro::startSharedGlContext();
    QTEST_SET_MAIN_SOURCE_PATH
    TestLiveWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveweb.moc"
