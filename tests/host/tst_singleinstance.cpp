#include "appconfig.h"
#include "privatebus.h"
#include "singleinstance.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace elmiro;

namespace {

// Runs an X client tool; its trimmed output, or empty when it failed. A tool fails with an
// X error when a window goes away while it is being looked at (a starting application
// makes and drops short-lived windows): it is asked again, not taken as "no window" — a
// check that flips between two tries fails a QTRY that had already passed.
QString runXTool(const QString& program, const QStringList& arguments)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(10000))
            return {};
        if (p.exitCode() == 0)
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (!p.readAllStandardError().contains("X Error"))
            return {};
    }
    return {};
}

QString xdotool(const QStringList& arguments)
{
    return runXTool(QStringLiteral("xdotool"), arguments);
}

// The shown top-level window of a process, or 0.
quint64 windowOf(qint64 pid)
{
    return xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)})
        .section(u'\n', 0, 0)
        .toULongLong();
}

// Of the two processes, the one whose window is higher in the display's stacking order
// (there is no window manager to ask), or 0.
qint64 upperOf(qint64 a, qint64 b)
{
    const quint64 windowA = windowOf(a);
    const quint64 windowB = windowOf(b);
    if (!windowA || !windowB)
        return 0;
    // Children are listed from the top of the stack down.
    const QString listing = runXTool(QStringLiteral("xwininfo"), {"-root", "-children"});
    const auto place = [&](quint64 window) {
        return listing.indexOf(QStringLiteral("0x%1 ").arg(window, 0, 16));
    };
    if (place(windowA) < 0 || place(windowB) < 0)
        return 0;
    return place(windowA) < place(windowB) ? a : b;
}

} // namespace

// One running copy per library, with real processes of the application.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void busNames();
    void secondStartShowsTheFirst();
    void hungFirstRefusesTheSecond();
    void withoutABusTheLockDecides();
    void restartWaitsForTheCopyItReplaces();

private:
    QProcess* start(const QString& dataDir, const QString& busAddress,
                    const QMap<QString, QString>& extra = {});
    bool waitForName(const QString& dataDir);
    // A start that is expected to end by itself: its exit code and standard error.
    int runToEnd(const QString& dataDir, const QString& busAddress, QString* error,
                 const QMap<QString, QString>& extra = {});

    std::unique_ptr<PrivateBus> m_bus;
    QDBusConnection m_client{QString()};
    std::unique_ptr<QTemporaryDir> m_root;
    QList<QProcess*> m_apps;
};

void TestSingleInstance::init()
{
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY(!m_bus->address().isEmpty());
    m_client = m_bus->connect(QStringLiteral("observer"));
    QVERIFY(m_client.isConnected());
    m_root = std::make_unique<QTemporaryDir>();
}

void TestSingleInstance::cleanup()
{
    for (QProcess* app : std::as_const(m_apps)) {
        ::kill(pid_t(app->processId()), SIGCONT);
        app->terminate();
        if (!app->waitForFinished(10000))
            app->kill();
        app->waitForFinished(5000);
        delete app;
    }
    m_apps.clear();
    m_client = QDBusConnection(QString());
    m_bus.reset();
}

QProcess* TestSingleInstance::start(const QString& dataDir, const QString& busAddress,
                                    const QMap<QString, QString>& extra)
{
    auto* app = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ELMIRO_DATA_DIR", dataDir);
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    app->setProcessEnvironment(env);
    app->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    app->start(QStringLiteral(ELMIRO_BINARY), {});
    app->waitForStarted(10000);
    m_apps << app;
    return app;
}

bool TestSingleInstance::waitForName(const QString& dataDir)
{
    const QString name = SingleInstance::busName(dataDir);
    QDBusConnectionInterface* bus = m_client.interface();
    return QTest::qWaitFor([&] { return bus->isServiceRegistered(name).value(); }, 20000);
}

int TestSingleInstance::runToEnd(const QString& dataDir, const QString& busAddress,
                                 QString* error, const QMap<QString, QString>& extra)
{
    QProcess* app = start(dataDir, busAddress, extra);
    app->setProcessChannelMode(QProcess::SeparateChannels);
    if (!app->waitForFinished(30000))
        return -1;
    if (error)
        *error = QString::fromUtf8(app->readAllStandardError());
    m_apps.removeAll(app);
    const int code = app->exitCode();
    delete app;
    return code;
}

void TestSingleInstance::busNames()
{
    const QString appId = QString::fromLatin1(kAppIdentifier);
    QCOMPARE(SingleInstance::busName(defaultDataDir()), appId);
    QCOMPARE(SingleInstance::busName(defaultDataDir() + "/"), appId);
    // The media controls take their name by the same rule.
    QVERIFY(SingleInstance::isDefaultLibrary(defaultDataDir() + "/"));
    QVERIFY(!SingleInstance::isDefaultLibrary(m_root->filePath("a")));

    const QString a = m_root->filePath("a");
    const QString b = m_root->filePath("b");
    QVERIFY(QDir().mkpath(a));
    const QString nameA = SingleInstance::busName(a);
    QVERIFY(nameA.startsWith(appId + "."));
    QVERIFY(nameA != SingleInstance::busName(b));
    // Two spellings of one directory are one library.
    QCOMPARE(SingleInstance::busName(m_root->filePath("b/../a/")), nameA);
    // A valid bus name: elements of letters, digits and "_", none starting with a digit.
    static const QRegularExpression element("^[A-Za-z_][A-Za-z0-9_]*$");
    for (const QString& part : nameA.split(u'.'))
        QVERIFY2(element.match(part).hasMatch(), qPrintable(nameA));
}

void TestSingleInstance::secondStartShowsTheFirst()
{
    const QString library = m_root->filePath("library");
    const QString other = m_root->filePath("other");
    QProcess* first = start(library, m_bus->address());
    QVERIFY(waitForName(library));
    // The name is taken before the window shows: wait for the window, or a slow first
    // copy could map it after the other copy's and end up on top.
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(first->processId()) != 0, 20000);
    // Another library runs beside it; its window opened last, above the first.
    QProcess* beside = start(other, m_bus->address());
    QVERIFY(waitForName(other));
    QTRY_COMPARE_WITH_TIMEOUT(upperOf(first->processId(), beside->processId()),
                              beside->processId(), 20000);

    QString error;
    QCOMPARE(runToEnd(library, m_bus->address(), &error), 0);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The first copy's window came to the front; both copies still run.
    QTRY_COMPARE_WITH_TIMEOUT(upperOf(first->processId(), beside->processId()),
                              first->processId(), 10000);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(beside->state(), QProcess::Running);
}

void TestSingleInstance::hungFirstRefusesTheSecond()
{
    const QString library = m_root->filePath("library");
    QProcess* first = start(library, m_bus->address());
    QVERIFY(waitForName(library));
    ::kill(pid_t(first->processId()), SIGSTOP);

    QString error;
    const int code = runToEnd(library, m_bus->address(), &error);
    ::kill(pid_t(first->processId()), SIGCONT);
    QCOMPARE(code, 3);
    QVERIFY2(error.contains("is open in another Elmiro, which did not answer"), qPrintable(error));
}

void TestSingleInstance::withoutABusTheLockDecides()
{
    const QString library = m_root->filePath("library");
    const QString noBus = QStringLiteral("unix:path=") + m_root->filePath("no-bus");
    QProcess* first = start(library, noBus);
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(library + "/instance.lock"); }, 20000));

    QString error;
    QCOMPARE(runToEnd(library, noBus, &error), 3);
    QVERIFY2(error.contains(QString("is in use by process %1").arg(first->processId())),
             qPrintable(error));
    // Another library is free to start.
    QProcess* beside = start(m_root->filePath("other"), noBus);
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(m_root->filePath("other/instance.lock")); },
                            20000));
    QCOMPARE(beside->state(), QProcess::Running);
}

void TestSingleInstance::restartWaitsForTheCopyItReplaces()
{
    // After an update the new copy starts while the old one is still leaving: it must
    // take the library over, not hand over to the copy that is going away.
    const QString library = m_root->filePath("library");
    QProcess* old = start(library, m_bus->address());
    QVERIFY(waitForName(library));
    QProcess* next = start(library, m_bus->address(),
                           {{"ELMIRO_RESTART_OF", QString::number(old->processId())}});
    QTest::qWait(1000);
    QCOMPARE(next->state(), QProcess::Running);
    old->terminate();
    QVERIFY(old->waitForFinished(10000));
    QCOMPARE(old->exitCode(), 0);

    QVERIFY(QTest::qWaitFor(
        [&] {
            return m_client.interface()->servicePid(SingleInstance::busName(library)).value()
                == uint(next->processId());
        },
        20000));
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
