#include "keyvaluedatabase.h"
#include "playerstandin.h"
#include "privatebus.h"
#include "storage.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>

using namespace elmiro;

namespace {

// The stored position of a video, or -1.
double storedPosition(const QString& dataDir, const QString& id)
{
    const auto db = KeyValueDatabase::open(dataDir + "/storage.sqlite3");
    const QJsonObject library =
        QJsonDocument::fromJson(db->get("sv.library.v1").value_or(QString()).toUtf8()).object();
    for (const QJsonValue& p : library.value("progress").toArray())
        if (p.toObject().value("id").toString() == id)
            return p.toObject().value("time").toDouble();
    return -1;
}

// Runs xdotool; true when it ended well, else what it said is in the test's log.
bool xdotool(const QStringList& arguments, QString* out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << p.readAllStandardError();
        return false;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return true;
}

// Runs playerctl on `bus` for the application's media controls; its trimmed output.
QString playerctl(const QString& bus, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("playerctl"), QStringList{"--player=elmiro"} + arguments);
    if (!p.waitForFinished(10000))
        return QStringLiteral("(no answer)");
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// The application as the system runs it: ended by a signal (logout, shutdown, `kill`), it
// quits as it would by itself, and what it was writing is kept.
class TestPlayerProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void endedWhilePlayingKeepsTheLastPosition();
    void endedWhilePlayingKeepsWhatPlayedSinceTheLastReport();
    void everyEndingSignalQuitsCleanly_data();
    void everyEndingSignalQuitsCleanly();
    void desktopMediaControlsDriveThePlayer();
    void theDesktopSeesOnePlayerWhileAVideoWithSoundPlays();

private:
    void startApp(const QString& route, const QString& busAddress = {},
                  const QString& playerHost = {});
    // The application's shown window, once it is there; empty when none came.
    QString appWindow();
    // Presses K in the application's window.
    void pressPlayKey();
    // The last time of a "progress" report of the page since the last look, or -1.
    double lastReportedTime();
    // Of `standin`, the test case's own when none is named.
    void waitForEvent(const char* type, QJsonArray* seen, PlayerStandin* standin = nullptr);

    PlayerStandin m_standin;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_app;
};

void TestPlayerProcess::initTestCase()
{
    QVERIFY(m_standin.start(300));
}

void TestPlayerProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A returning viewer: consent given, English.
    Storage storage(KeyValueDatabase::open(m_dir->filePath("storage.sqlite3")));
    storage.writeRaw("sv.consent.v1", R"({"version":"2026-11-25","acceptedAt":1})");
    storage.writeRaw("sv.settings.v1", R"({"uiLanguage":"en","autoFloat":false})");
    m_standin.takeLog();
}

void TestPlayerProcess::cleanup()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

void TestPlayerProcess::startApp(const QString& route, const QString& busAddress,
                                 const QString& playerHost)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!busAddress.isEmpty())
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    env.insert("ELMIRO_DATA_DIR", m_dir->path());
    env.insert("ELMIRO_PLAYER_HOST", playerHost.isEmpty() ? m_standin.address() : playerHost);
    env.insert("ELMIRO_START_ROUTE", route);
    m_app.setProcessEnvironment(env);
    // Its output goes to the test log; a pipe nobody reads would stall it.
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(QStringLiteral(ELMIRO_BINARY), {});
    QVERIFY(m_app.waitForStarted(10000));
}

void TestPlayerProcess::waitForEvent(const char* type, QJsonArray* seen, PlayerStandin* standin)
{
    // The check is looked at more than once: what it has seen stays seen.
    bool found = false;
    auto has = [&] {
        for (const QJsonValue& e : (standin ? standin : &m_standin)->takeLog()) {
            seen->append(e);
            if (e.toObject().value("body").toObject().value("type").toString()
                == QLatin1StringView(type))
                found = true;
        }
        return found;
    };
    QTRY_VERIFY_WITH_TIMEOUT(has(), 60000);
}

QString TestPlayerProcess::appWindow()
{
    // Both the process and the name: by default xdotool takes a window that has either,
    // and on a display that other tests share, their copies' windows are named Elmiro too.
    // A search gives up after a while (a start on a busy machine takes longer) and fails
    // when a window it looks at goes away meanwhile: it is asked again.
    QString window;
    const QDeadlineTimer deadline(60000);
    while (!xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid",
                     QString::number(m_app.processId()), "--name", "Elmiro"},
                    &window)
           && !deadline.hasExpired())
        QTest::qWait(100);
    return window.section('\n', 0, 0);
}

void TestPlayerProcess::pressPlayKey()
{
    const QString window = appWindow();
    QVERIFY(!window.isEmpty());
    QVERIFY(xdotool({"windowfocus", "--sync", window}));
    QVERIFY(xdotool({"key", "--window", window, "k"}));
}

void TestPlayerProcess::endedWhilePlayingKeepsTheLastPosition()
{
    startApp("/watch/demo-1");
    QJsonArray log;
    waitForEvent("ready", &log);

    // The viewer presses K in the window.
    pressPlayKey();

    // Playing: wait until the page has reported a few seconds, then a moment more so that
    // the application has every report up to the one kept.
    double reported = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue& e : m_standin.takeLog()) {
                const QJsonObject body = e.toObject().value("body").toObject();
                if (body.value("type").toString() == u"progress")
                    reported = body.value("data").toObject().value("time").toDouble();
            }
            return reported >= 4;
        }(),
        60000);
    QTest::qWait(1000);

    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(30000));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);
    // The next start reads it from the same place.
    QVERIFY2(storedPosition(m_dir->path(), "demo-1") >= std::floor(reported),
             qPrintable(QString::number(storedPosition(m_dir->path(), "demo-1"))));
}

void TestPlayerProcess::endedWhilePlayingKeepsWhatPlayedSinceTheLastReport()
{
    // A page that reports only every 4 s: ended 2 s after a report, the video has played
    // on a whole second and more beyond it, and that is kept too.
    PlayerStandin sparse;
    QVERIFY(sparse.start(300, 4000));
    startApp("/watch/demo-1", {}, sparse.address());
    double reported = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue& e : sparse.takeLog())
                if (e.toObject().value("body").toObject().value("type").toString() == u"ready")
                    reported = 0;
            return reported == 0;
        }(),
        60000);
    pressPlayKey();
    reported = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue& e : sparse.takeLog()) {
                const QJsonObject body = e.toObject().value("body").toObject();
                if (body.value("type").toString() == u"progress")
                    reported = body.value("data").toObject().value("time").toDouble();
            }
            return reported > 0;
        }(),
        60000);
    QTest::qWait(2000);

    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(30000));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);
    const double kept = storedPosition(m_dir->path(), "demo-1");
    QVERIFY2(kept >= std::floor(reported) + 1,
             qPrintable(QStringLiteral("reported %1, kept %2").arg(reported).arg(kept)));
    QVERIFY(kept <= 300);
}

void TestPlayerProcess::everyEndingSignalQuitsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestPlayerProcess::everyEndingSignalQuitsCleanly()
{
    QFETCH(int, signal);
    startApp("/");
    // Its first frame is on the screen once the window is found.
    QVERIFY(!appWindow().isEmpty());
    ::kill(pid_t(m_app.processId()), signal);
    QVERIFY(m_app.waitForFinished(30000));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);
}

double TestPlayerProcess::lastReportedTime()
{
    double reported = -1;
    for (const QJsonValue& e : m_standin.takeLog()) {
        const QJsonObject body = e.toObject().value("body").toObject();
        if (body.value("type").toString() == u"progress")
            reported = body.value("data").toObject().value("time").toDouble();
    }
    return reported;
}

void TestPlayerProcess::theDesktopSeesOnePlayerWhileAVideoWithSoundPlays()
{
    // The web engine has a media session of its own for media with sound, and would show
    // it to the desktop as a second player.
    PlayerStandin withSound;
    QVERIFY(withSound.start(60, 500, true));
    PrivateBus bus;
    QVERIFY(!bus.address().isEmpty());
    startApp("/watch/demo-1", bus.address(), withSound.address());
    QJsonArray log;
    waitForEvent("ready", &log, &withSound);
    QTRY_COMPARE_WITH_TIMEOUT(playerctl(bus.address(), {"status"}), "Paused", 20000);
    playerctl(bus.address(), {"play"});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl(bus.address(), {"status"}), "Playing", 30000);
    // The engine's player would be on the bus by now.
    QTest::qWait(3000);
    QDBusConnection client = bus.connect("players");
    QStringList players = client.interface()->registeredServiceNames().value();
    players = players.filter(QRegularExpression("^org\\.mpris\\.MediaPlayer2\\."));
    QCOMPARE(players.size(), 1);
    QVERIFY2(players.first().startsWith("org.mpris.MediaPlayer2.elmiro"), qPrintable(players.first()));
    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(30000));
}

void TestPlayerProcess::desktopMediaControlsDriveThePlayer()
{
    // The desktop's media controls, as a real client sees them on the session bus.
    PrivateBus bus;
    QVERIFY(!bus.address().isEmpty());
    startApp("/watch/demo-1", bus.address());
    QJsonArray log;
    waitForEvent("ready", &log);
    QTRY_COMPARE_WITH_TIMEOUT(playerctl(bus.address(), {"status"}), "Paused", 20000);

    // Play from the desktop: the page plays.
    playerctl(bus.address(), {"play"});
    double reported = -1;
    QTRY_VERIFY_WITH_TIMEOUT((reported = std::max(reported, lastReportedTime())) >= 3, 60000);
    QCOMPARE(playerctl(bus.address(), {"status"}), "Playing");
    const QStringList metadata =
        playerctl(bus.address(), {"metadata", "--format",
                                  "{{xesam:title}}\n{{xesam:artist}}\n{{xesam:url}}\n"
                                  "{{mpris:trackid}}\n{{mpris:length}}"})
            .split(u'\n');
    QCOMPARE(metadata.size(), 5);
    QVERIFY(!metadata[0].isEmpty());
    QVERIFY(!metadata[1].isEmpty());
    QVERIFY2(metadata[2].startsWith("https://www.youtube.com/watch?v="), qPrintable(metadata[2]));
    // playerctl quotes an object path.
    QCOMPARE(metadata[3], "'/org/elmiro/desktop/video/v" + QByteArray("demo-1").toHex() + "'");
    QVERIFY2(metadata[4].toLongLong() > 0, qPrintable(metadata[4]));
    QVERIFY(playerctl(bus.address(), {"position"}).toDouble() >= 2);

    // A place outside the video is ignored; one inside is where the page goes.
    playerctl(bus.address(), {"position", "99999"});
    QTest::qWait(500);
    QVERIFY(playerctl(bus.address(), {"position"}).toDouble() < 1000);
    playerctl(bus.address(), {"position", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(playerctl(bus.address(), {"position"}).toDouble() < 2.5, 10000);

    // Pause from the desktop: the page stops reporting progress.
    playerctl(bus.address(), {"play-pause"});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl(bus.address(), {"status"}), "Paused", 10000);
    QTest::qWait(1500);
    lastReportedTime();
    QTest::qWait(2500);
    QCOMPARE(lastReportedTime(), -1.0);

    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(30000));
    QCOMPARE(m_app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestPlayerProcess)
#include "tst_playerprocess.moc"
