// The update self-test of the real application binary against the update stand-in, in an
// install tree of its own: bin/elmiro and its web module.

#include "updatefixture.h"
#include "updater.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace elmiro;
using namespace updatetest;

namespace {

// A copy of the built application laid out as installed.
struct InstallTree {
    // QTemporaryDir deletes the folder when the tree goes out of scope. A test that declares its
    // QProcess after the tree has the process destroyed first, so no child still runs from a
    // folder being removed.
    QTemporaryDir dir;
    QString exe, module;

    // Sets the paths and makes the folders but copies nothing, so fill() must succeed before the
    // tree is used.
    InstallTree()
    {
        // Readable by every user: one test runs the copy as another user.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::ExeGroup);
        exe = dir.filePath("bin/elmiro");
        // The module path is given relative to bin, so it is joined to bin and cleaned. With
        // "../lib/x.so", for example, "bin/../lib/x.so" becomes "lib/x.so" under the tree.
        module =
            QDir::cleanPath(dir.filePath("bin/") + QStringLiteral(ELMIRO_WEB_MODULE_FROM_BINDIR));
        QDir().mkpath(QFileInfo(exe).absolutePath());
        QDir().mkpath(QFileInfo(module).absolutePath());
    }
    bool fill()
    {
        // QFile::copy does not overwrite, so a second call on the same tree returns false. If the
        // first copy fails, the module is not tried.
        return QFile::copy(QStringLiteral(ELMIRO_BINARY), exe) &&
               QFile::copy(QStringLiteral(ELMIRO_WEB_MODULE_BUILT), module);
    }
    // Every file beside the executable and the module.
    QStringList files() const
    {
        // Hidden entries are included because the leftovers of a killed install begin with a dot.
        // The data folder lies outside both folders and is not listed.
        QStringList out;
        for (const QString& folder :
             {QFileInfo(exe).absolutePath(), QFileInfo(module).absolutePath()})
            for (const QString& name :
                 QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                out << QDir(dir.path()).relativeFilePath(folder + u'/' + name);
        // Sorted so that callers can compare with a fixed list, whatever order the folders were
        // read in.
        out.sort();
        return out;
    }
};

// Picks the self-test's lines out of whatever else the application logs. Reading drains the
// process's standard error, so call it once, after the process has finished.
QStringList selfTestLines(QProcess& app)
{
    QStringList lines;
    for (const QByteArray& l : app.readAllStandardError().split('\n'))
        if (l.startsWith("update selftest"))
            lines << QString::fromUtf8(l);
    return lines;
}

} // namespace

class TestUpdateSelfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneLineThenExit_data();
    void oneLineThenExit();
    void endedWhileTheCheckIsPending();
    void aCopyThisUserCannotReplaceIsNotOffered();

private:
    QProcessEnvironment environment(const InstallTree& tree, const QString& updateUrl) const;

    QTemporaryDir m_dir;
    QString m_key;
    QString m_release;
    std::unique_ptr<StandIn> m_standIn;
};

void TestUpdateSelfTest::initTestCase()
{
#ifndef ELMIRO_UPDATE_DEV_KEY_DIR
    // A skip in initTestCase skips every test of the class, so none of them meets a null
    // m_standIn.
    QSKIP("this build trusts a configured update key, whose secret half tests do not have");
#else
    m_key = QStringLiteral(ELMIRO_UPDATE_DEV_KEY_DIR "/update.key");
    QVERIFY(QFile::exists(m_key));
    m_release = m_dir.filePath("release");
    QDir().mkpath(m_release);
    m_standIn = std::make_unique<StandIn>(m_release);
    QVERIFY(m_standIn->isRunning());
#endif
}

QProcessEnvironment TestUpdateSelfTest::environment(const InstallTree& tree,
                                                    const QString& updateUrl) const
{
    // Starts from the caller's environment; the inserts below override any value of the same name
    // already set there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SV_UPDATE_SELFTEST", ""); // present, even empty, switches it on
    env.insert("ELMIRO_UPDATE_URL", updateUrl);
    // Keeps the run's data inside the temporary tree, to be removed with it.
    env.insert("ELMIRO_DATA_DIR", tree.dir.filePath("data"));
    return env;
}

void TestUpdateSelfTest::oneLineThenExit_data()
{
    QTest::addColumn<QString>("published"); // version of the package, empty: none
    QTest::addColumn<QString>("fault");     // stand-in fault, "tamper", or "noAddress"
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("replaced");

    // The rows depend on the version of the built binary: 0.1.32 must count as current and 0.1.33
    // as newer. When the application's version is raised, these numbers must move with it.
    QTest::newRow("up to date") << "0.1.32"
                                << ""
                                << "update selftest: up to date" << false;
    QTest::newRow("older offered") << "0.1.20"
                                   << ""
                                   << "update selftest: up to date" << false;
    QTest::newRow("installed") << "0.1.33"
                               << ""
                               << "update selftest: installed 0.1.33" << true;
    QTest::newRow("check failed") << "0.1.33"
                                  << "status"
                                  << "update selftest: check: the update service answered 500"
                                  << false;
    // The check succeeds here and the failure comes at install, so the line names the version and
    // both files must stay as they were.
    QTest::newRow("install refused")
        << "0.1.33"
        << "tamper"
        << "update selftest: install 0.1.33: the signature does not match the package" << false;
    QTest::newRow("no address") << ""
                                << "noAddress"
                                << "update selftest: no update address is configured" << false;
}

void TestUpdateSelfTest::oneLineThenExit()
{
    QFETCH(QString, published);
    QFETCH(QString, fault);
    QFETCH(QString, line);
    QFETCH(bool, replaced);

    QDir(m_release).removeRecursively();
    const QByteArray payload = "#!/bin/sh\necho 0.1.33\n";
    const QByteArray module = "web module 0.1.33";
    if (!published.isEmpty()) {
        Package p{m_key, published, payload, QStringLiteral("- fixes"), false, {}, updateTarget()};
        p.module = module;
        const QString path = makePackage(m_release, p);
        QVERIFY(!path.isEmpty());
        if (fault == u"tamper") {
            // The edit comes after makePackage has finished, so the signature no longer fits. Both
            // strings are six bytes, which leaves the package's length unchanged.
            QByteArray bytes = readAll(path);
            QVERIFY(writeAll(path, bytes.replace("0.1.33", "6.6.66")));
        }
    }
    QVERIFY(m_standIn->setFault(fault == u"status" ? QStringLiteral("status")
                                                   : QStringLiteral("none")));

    // The application replaces its own files, so it runs from a copy.
    InstallTree tree;
    QVERIFY(tree.fill());
    const QByteArray original = readAll(tree.exe);
    const QByteArray originalModule = readAll(tree.module);
    // What an install that was killed left: gone after any start.
    const QString leftExe = QFileInfo(tree.exe).absolutePath() + "/.elmiro.update-Zk3Q9a";
    const QString leftModule =
        QFileInfo(tree.module).absolutePath() + "/.elmiro-web.so.update-0Ab7Yx";
    // One mebibyte of filler, planted before the start. The checks below expect it gone in every
    // row, even when nothing is installed or no address is set.
    QVERIFY(writeAll(leftExe, QByteArray(1 << 20, 'x')));
    QVERIFY(writeAll(leftModule, "half a module"));

    QProcess app;
    // For "noAddress" the variable is present but empty.
    app.setProcessEnvironment(
        environment(tree, fault == u"noAddress" ? QString() : m_standIn->base()));
    app.start(tree.exe, {});
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    QCOMPARE(selfTestLines(app), QStringList{line});
    QCOMPARE(readAll(tree.exe), replaced ? payload : original);
    QCOMPARE(readAll(tree.module), replaced ? module : originalModule);
    QVERIFY(!QFile::exists(leftExe));
    QVERIFY(!QFile::exists(leftModule));
    // Also catches temporary files that this run itself may have left beside the executable or
    // module. The expected list is in sorted order, like the result of files().
    QCOMPARE(tree.files(),
             (QStringList{"bin/elmiro", QDir(tree.dir.path()).relativeFilePath(tree.module)}));
}

// Ending the application during an unanswered check must be a clean exit that reports nothing and
// changes nothing.
void TestUpdateSelfTest::endedWhileTheCheckIsPending()
{
    QDir(m_release).removeRecursively();
    QVERIFY(!makePackage(m_release, {m_key, "0.1.33", "#!/bin/sh\n", {}, false, {}, updateTarget()})
                 .isEmpty());
    QVERIFY(m_standIn->setFault("hang", {{"delay", "30"}, {"path", "/updates"}}));
    // Drops requests logged by earlier tests, so that the wait below sees this run's own.
    m_standIn->log();
    InstallTree tree;
    QVERIFY(tree.fill());
    const QByteArray original = readAll(tree.exe);

    QProcess app;
    app.setProcessEnvironment(environment(tree, m_standIn->base()));
    app.start(tree.exe, {});
    QVERIFY(app.waitForStarted());
    // Stays true once set. The macro may evaluate its expression again after a success, and by
    // then a fresh read of the log can be empty.
    bool asked = false; // the check is under way
    QTRY_VERIFY_WITH_TIMEOUT((asked = asked || !m_standIn->log().isEmpty()), 30000);
    app.terminate(); // SIGTERM
    QVERIFY(app.waitForFinished(30000));
    // A process killed by an unhandled SIGTERM would be reported as CrashExit, so this shows that
    // the application caught the signal and left by itself.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(selfTestLines(app), QStringList());
    QCOMPARE(readAll(tree.exe), original);
    QVERIFY(m_standIn->setFault("none"));
}

void TestUpdateSelfTest::aCopyThisUserCannotReplaceIsNotOffered()
{
    // A copy installed for all users: its folders are not the viewer's to write.
    QDir(m_release).removeRecursively();
    QVERIFY(!makePackage(m_release, {m_key, "0.1.33", "#!/bin/sh\n", {}, false, {}, updateTarget()})
                 .isEmpty());
    QVERIFY(m_standIn->setFault("none"));
    m_standIn->log();
    InstallTree tree;
    QVERIFY(tree.fill());
    const QByteArray original = readAll(tree.exe);
    const QString data = tree.dir.filePath("data");
    QDir().mkpath(data);
    // Qt's permission flags use one hex digit each for owner, user, group and other, so this is
    // hexadecimal, not octal. Everyone may write here, since the copy may run as another user.
    QFile::setPermissions(data, QFile::Permissions(0x7777));
    // The execute bits let the folders be entered; without write permission no file in them can be
    // created, renamed or removed.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    const QString bin = QFileInfo(tree.exe).absolutePath();
    const QString lib = QFileInfo(tree.module).absolutePath();
    // Done after fill(), which needs to write into these folders.
    for (const QString& folder : {bin, lib})
        QVERIFY(QFile::setPermissions(folder, readOnly));

    QProcess app;
    QProcessEnvironment env = environment(tree, m_standIn->base());
    env.insert("HOME", data);
    if (::geteuid() == 0) {
        // The superuser writes anything: the copy runs as an ordinary user, with no
        // display or session bus of the superuser's.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.remove("XDG_RUNTIME_DIR");
        env.remove("XAUTHORITY");
        app.setProcessEnvironment(env);
        // setpriv becomes the application, so the exit code and standard error read below are the
        // application's own. Clearing the groups drops supplementary rights kept from the
        // superuser.
        app.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", tree.exe});
    } else {
        app.setProcessEnvironment(env);
        app.start(tree.exe, {});
    }
    QVERIFY(app.waitForFinished(60000));
    const QStringList lines = selfTestLines(app);
    // Write permission returns before the comparisons, since a failing one leaves the function at
    // once and the temporary folder could then not be emptied.
    for (const QString& folder : {bin, lib})
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    // Both folders are read-only, yet one line is expected, and it names bin.
    QCOMPARE(lines,
             QStringList{"update selftest: check: this user cannot write the folder " + bin});
    // Not even asked.
    QCOMPARE(m_standIn->log(), QStringList());
    QCOMPARE(readAll(tree.exe), original);
}

QTEST_GUILESS_MAIN(TestUpdateSelfTest)
#include "tst_updateselftest.moc"
