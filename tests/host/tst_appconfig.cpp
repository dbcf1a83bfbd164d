/*
 * Pins down the start-up decisions that depend on environment and platform: which ELMIRO_
 * variables a development or an installed build obeys, which Qt platform to start on, and how the
 * desktop file name and the on-top behaviour follow from the platform's name. Each decision is a
 * table run by the test of the same name. The environments are built from NAME=value strings and
 * handed in, not read from the machine. The product's identity is compared with fixed values.
 */
#include "appconfig.h"

#include <QTest>

using namespace elmiro;

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    void developmentOverrides_data();
    void developmentOverrides();
    void identity();
    void platform_data();
    void platform();
    void desktopFileName_data();
    void desktopFileName();
};

void TestAppConfig::developmentOverrides_data()
{
    QTest::addColumn<bool>("devBuild");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("apiUrl");
    QTest::addColumn<QString>("playerHost");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<bool>("quitWhenReady");

    // Asked of the application itself, so that no row spells out a path that depends on the
    // machine.
    const QString defaultDir = defaultDataDir();
    QTest::newRow("dev, no variables: build values")
        << true << QStringList{} << QString() << QString() << defaultDir << false;
    // Both slashes of 8080// go, not just the last one; the data folder is taken as written.
    QTest::newRow("dev, variables override; trailing slashes go")
        << true
        << QStringList{"ELMIRO_API_URL=http://127.0.0.1:8080//", "ELMIRO_PLAYER_HOST=http://p/",
                       "ELMIRO_DATA_DIR=/tmp/x", "ELMIRO_QUIT_WHEN_READY=1"}
        << "http://127.0.0.1:8080" << "http://p" << "/tmp/x" << true;
    QTest::newRow("dev, empty data dir keeps the default")
        << true << QStringList{"ELMIRO_DATA_DIR="} << QString() << QString() << defaultDir << false;
    // The value yes leaves the switch off, though it is neither empty nor 0.
    QTest::newRow("dev, quit only for exactly 1")
        << true << QStringList{"ELMIRO_QUIT_WHEN_READY=yes"} << QString() << QString() << defaultDir
        << false;
    // Quitting after the first frame only ends the process: installed builds are measured
    // and tested with it too.
    QTest::newRow("release ignores addresses and data dir, not the quit switch")
        << false
        << QStringList{"ELMIRO_API_URL=http://evil", "ELMIRO_DATA_DIR=/tmp/x",
                       "ELMIRO_QUIT_WHEN_READY=1"}
        << QString() << QString() << defaultDir << true;
}

void TestAppConfig::developmentOverrides()
{
    QFETCH(bool, devBuild);
    QFETCH(QStringList, env);
    QProcessEnvironment e;
    // Splits at the first equals sign: section 0 is the name and everything from section 1 on is
    // the value, so a value may hold further equals signs. ELMIRO_DATA_DIR= gives a variable that
    // is set but empty.
    for (const QString& pair : env)
        e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    const AppConfig c = AppConfig::fromBuild(e, devBuild);
    // QTEST fetches the named column itself, so the expected values need no QFETCH.
    QTEST(c.apiUrl, "apiUrl");
    QTEST(c.playerHost, "playerHost");
    QTEST(c.dataDir, "dataDir");
    QTEST(c.quitWhenReady, "quitWhenReady");
    // Demo mode has no column of its own: it must hold exactly when the address is empty.
    QCOMPARE(c.isDemo(), c.apiUrl.isEmpty());
}

void TestAppConfig::identity()
{
    // Must change along with the application's version, or this test fails.
    QCOMPARE(appVersion(), QStringLiteral("0.1.32"));
    QCOMPARE(QString::fromLatin1(kProductName), QStringLiteral("Elmiro"));
    QCOMPARE(QString::fromLatin1(kAppIdentifier), QStringLiteral("org.elmiro.desktop"));
    QVERIFY(defaultDataDir().endsWith(u"/org.elmiro.desktop"));
}

// An empty expected platform means the function names none. In these rows xcb is expected only
// where a Wayland session and a non-empty DISPLAY come together and no platform was asked for.
void TestAppConfig::platform_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<bool>("platformArgument");
    QTest::addColumn<QString>("platform");

    QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << false << QString();
    QTest::newRow("Wayland with XWayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << false << "xcb";
    // The session type alone marks Wayland here; WAYLAND_DISPLAY is not set.
    QTest::newRow("a Wayland session by its type, with XWayland")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << false << "xcb";
    QTest::newRow("Wayland alone: natively")
        << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << QString();
    QTest::newRow("an empty DISPLAY is none")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="} << false << QString();
    QTest::newRow("a platform asked for wins")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
        << false << QString();
    QTest::newRow("a platform argument wins")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << true << QString();
    // The value is a single space, so blank counts the same as unset and xcb is still chosen.
    QTest::newRow("an empty QT_QPA_PLATFORM asks for nothing")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM= "} << false
        << "xcb";
    QTest::newRow("no display at all") << QStringList{} << false << QString();
}

void TestAppConfig::platform()
{
    QFETCH(QStringList, env);
    QFETCH(bool, platformArgument);
    QProcessEnvironment e;
    for (const QString& pair : env)
        e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QTEST(platformToStartOn(e, platformArgument), "platform");
}

void TestAppConfig::desktopFileName_data()
{
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onTop");

    // Qt's Wayland plugin takes a ".desktop" ending off: the window's id stays the full one.
    QTest::newRow("wayland") << "wayland" << "org.elmiro.desktop.desktop" << false;
    QTest::newRow("wayland-egl") << "wayland-egl" << "org.elmiro.desktop.desktop" << false;
    QTest::newRow("xcb") << "xcb" << "org.elmiro.desktop" << true;
    QTest::newRow("windows") << "windows" << "org.elmiro.desktop" << true;
}

void TestAppConfig::desktopFileName()
{
    QFETCH(QString, platformName);
    QTEST(desktopFileNameFor(platformName), "name");
    QTEST(keepsWindowsOnTop(platformName), "onTop");
}

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
