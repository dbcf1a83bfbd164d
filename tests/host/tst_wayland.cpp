// The installed executable on a Wayland desktop: a Weston compositor of the test's own,
// nested in an X server of its own. Natively its window carries the launcher entry's full
// id; with XWayland at hand it runs there by default.

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The X server and the compositor from initTestCase serve every row; each row starts a fresh
// process through run, and start judges it by its exit code and standard error. m_runtime is
// declared before the processes, so the directory holding the compositor's socket outlives them on
// destruction.
class TestWayland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void start_data();
    void start();

private:
    // Runs the executable on the desktop with `env` added; its standard error.
    QByteArray run(const QStringList& env, int* exitCode);

    QTemporaryDir m_runtime;
    QProcess m_x;
    QProcess m_weston;
    QString m_display;
    QString m_socket = QStringLiteral("wayland-elmiro-test");
};

void TestWayland::initTestCase()
{
    // The check comes before anything starts; cleanupTestCase then passes over processes that are
    // not running.
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString weston = QStandardPaths::findExecutable("weston");
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                           + "/platforms/libqwayland-generic.so";
    if (xvfb.isEmpty() || weston.isEmpty() || !QFile::exists(plugin))
        QSKIP("needs Xvfb, weston and Qt's Wayland plugin (apt: xvfb weston qt6-wayland)");
    QVERIFY(m_runtime.isValid());
    // The XDG rules want the runtime directory open to its owner alone.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // An X server on a free display, which it names on the descriptor given.
    m_x.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY(m_x.waitForStarted(10000));
    // Xvfb prints a bare number, so "99\n" becomes ":99". The first read fills the text and ends
    // the loop.
    while (m_display.isEmpty() && m_x.waitForReadyRead(10000))
        m_display = ":" + QString::fromLatin1(m_x.readAllStandardOutput()).trimmed();
    // A timeout leaves the text empty and a blank read leaves only ":", and both fail the size
    // test.
    QVERIFY2(m_display.size() > 1, "Xvfb named no display");

    // The environment starts empty, so no display variable of the desktop running the test leaks
    // in.
    QProcessEnvironment env;
    env.insert("DISPLAY", m_display);
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("PATH", qEnvironmentVariable("PATH"));
    m_weston.setProcessEnvironment(env);
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    // The 1000x740 output fits inside the 1024x768 X screen, and an idle time of 0 keeps the
    // compositor from blanking.
    m_weston.start(weston, {"--backend=x11-backend.so", "--socket=" + m_socket, "--width=1000",
                            "--height=740", "--idle-time=0"});
    QVERIFY(m_weston.waitForStarted(10000));
    // A started process is not yet listening; the socket file is the sign that clients can
    // connect.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_runtime.filePath(m_socket)), 20000);
}

void TestWayland::cleanupTestCase()
{
    // Weston is a client of the X server, so it stops first.
    for (QProcess* p : {&m_weston, &m_x}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

// Every call has a throwaway home, removed on return, so no run sees another's settings or
// library. An exit code of -1 stands for a failed start, a timeout or a crash.
QByteArray TestWayland::run(const QStringList& extra, int* exitCode)
{
    QTemporaryDir home;
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("WAYLAND_DISPLAY", m_socket);
    // This makes libwayland print its requests and events to standard error, where start looks for
    // them.
    env.insert("WAYLAND_DEBUG", "client");
    env.insert("ELMIRO_DATA_DIR", home.filePath("library"));
    env.insert("ELMIRO_QUIT_WHEN_READY", "1");
    // No session bus: the desktop's is not this test's.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    // Extras go in last and so win over the values above. Only the first "=" splits, so a value
    // may hold more of them.
    for (const QString& pair : extra)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ELMIRO_BINARY), {});
    if (!app.waitForStarted(10000) || !app.waitForFinished(120000)) {
        app.kill();
        app.waitForFinished(5000);
        *exitCode = -1;
        return app.readAllStandardError();
    }
    *exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    return app.readAllStandardError();
}

void TestWayland::start_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<bool>("native");

    // Without DISPLAY in its row the executable sees no X server, since run starts from an empty
    // environment.
    QTest::newRow("natively") << QStringList{"QT_QPA_PLATFORM=wayland"} << true;
    QTest::newRow("without XWayland") << QStringList{} << true;
    QTest::newRow("with XWayland at hand") << QStringList{"DISPLAY=" + m_display} << false;
    QTest::newRow("natively, asked for, XWayland at hand")
        << QStringList{"DISPLAY=" + m_display, "QT_QPA_PLATFORM=wayland"} << true;
}

void TestWayland::start()
{
    QFETCH(QStringList, env);
    QFETCH(bool, native);
    int exitCode = 0;
    const QByteArray err = run(env, &exitCode);
    // The protocol trace is long, so a failure shows only its last 2000 bytes.
    QVERIFY2(exitCode == 0, err.right(2000).constData());
    const bool spokeWayland = err.contains("wl_display@1.get_registry");
    QCOMPARE(spokeWayland, native);
    const QByteArray warning = "the floating window cannot stay on top";
    // Comparing both ways also catches a warning given under XWayland.
    QCOMPARE(err.contains(warning), native);
    if (native) {
        // Every window's id, the floating window's too, is the launcher entry's.
        QVERIFY2(err.contains("set_app_id(\"org.elmiro.desktop\")"), err.right(2000).constData());
        // The closing quote matters: without it the full id would match this shorter text too.
        QVERIFY(!err.contains("set_app_id(\"org.elmiro\")"));
    }
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
