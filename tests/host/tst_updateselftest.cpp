// The update self-test of the real application binary against the update stand-in.

#include "updatefixture.h"
#include "updater.h"

#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace updatetest;

class TestUpdateSelfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneLineThenExit_data();
    void oneLineThenExit();

private:
    QTemporaryDir m_dir;
    QString m_key;
    QString m_release;
    // Serves m_release. It is declared after m_dir and so destroyed first, while the temporary
    // directory still exists.
    std::unique_ptr<StandIn> m_standIn;
};

void TestUpdateSelfTest::initTestCase()
{
#ifndef ELMIRO_UPDATE_DEV_KEY_DIR
    // A skip in initTestCase skips the data rows as well, so none of them runs without m_key and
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

void TestUpdateSelfTest::oneLineThenExit_data()
{
    QTest::addColumn<QString>("published"); // version of the package, empty: none
    QTest::addColumn<QString>("fault");     // stand-in fault, "tamper", or "noAddress"
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("up to date") << "0.1.32"
                                << ""
                                << "update selftest: up to date" << false;
    // An offer below the running version counts as up to date: 0.1.20 must not replace 0.1.32.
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
    if (!published.isEmpty()) {
        const QString path = makePackage(
            m_release,
            {m_key, published, payload, QStringLiteral("- fixes"), false, {}, updateTarget()});
        QVERIFY(!path.isEmpty());
        // The package is overwritten after makePackage has finished with it, so its signature
        // belongs to the old bytes. "0.1.33" and "6.6.66" are equally long, so the size does not
        // give the change away.
        if (fault == u"tamper")
            QVERIFY(writeAll(path, QByteArray(payload).replace("0.1.33", "6.6.66")));
    }
    QVERIFY(m_standIn->setFault(fault == u"status" ? QStringLiteral("status")
                                                   : QStringLiteral("none")));

    // The application replaces its own file, so it runs from a copy.
    QTemporaryDir appDir;
    const QString exe = appDir.filePath("elmiro");
    QVERIFY(QFile::copy(QStringLiteral(ELMIRO_BINARY), exe));
    const QByteArray original = readAll(exe);

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SV_UPDATE_SELFTEST", ""); // present, even empty, switches it on
    env.insert("ELMIRO_UPDATE_URL", fault == u"noAddress" ? QString() : m_standIn->base());
    env.insert("ELMIRO_DATA_DIR", appDir.filePath("data"));
    app.setProcessEnvironment(env);
    app.start(exe, {});
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    // The exit code is 0 for failed checks and refused installs too; only the printed line tells
    // the outcomes apart.
    QCOMPARE(app.exitCode(), 0);

    QStringList lines;
    for (const QByteArray& l : app.readAllStandardError().split('\n'))
        if (l.startsWith("update selftest"))
            lines << QString::fromUtf8(l);
    // Other output on standard error is ignored, but comparing the whole list makes a missing or a
    // second self-test line fail.
    QCOMPARE(lines, QStringList{line});
    // Where nothing is installed, the executable must still be the same byte for byte.
    QCOMPARE(readAll(exe), replaced ? payload : original);
}

QTEST_GUILESS_MAIN(TestUpdateSelfTest)
#include "tst_updateselftest.moc"
