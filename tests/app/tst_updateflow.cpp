/*
 * Drives the update flow through its buttons and checks the status, texts, files and restarts that
 * come out. A press goes from UpdateFlow to StandInBridge, which hands checks and installs to a
 * real Updater; that one fetches from a local server whose release directory publish() fills.
 * Replies arrive through the event loop, so tests read a state such as checking straight after the
 * press and wait with QTRY_COMPARE for the next one. The key and the server are made once, while
 * init() rebuilds the rest for each test.
 */
#include "../host/updatefixture.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "texts.h"
#include "updateflow.h"
#include "updater.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace updatetest;

namespace {

// The main window's bridge with the real updater behind its update operations, pointed
// at the stand-in; restarts are only counted.
class StandInBridge : public FakeHostBridge {
public:
    StandInBridge(EventBus& bus, Updater* updater)
        : FakeHostBridge(QStringLiteral("main"), bus)
        , m_updater(updater)
    {}
    // The request is noted in calls before it is passed on, so a test can count checks that
    // reached the bridge apart from requests that reached the server.
    QFuture<HostResult> checkForUpdate() override
    {
        calls << QStringLiteral("check");
        return m_updater->check();
    }
    // Not noted in calls: tests follow an install by the flow's status, the installed files and
    // restarts.
    QFuture<HostResult> downloadAndInstallUpdate() override
    {
        return m_updater->downloadAndInstall();
    }
    // The process stays alive, so a test can go on looking at the flow and the files after an
    // install. The count goes up even when the result is a failure.
    HostResult restart() override
    {
        ++restarts;
        return restartResult;
    }
    int restarts = 0;
    // Read at the moment of the restart, so a test can set a failure any time before its install
    // gets that far.
    HostResult restartResult = HostResult::ok();

private:
    // Not owned; cleanup() destroys the bridge before the updater.
    Updater* m_updater;
};

} // namespace

// QtTest runs init() and cleanup() round each test, and round each row of notesList_data() too.
class TestUpdateFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void notesList_data();
    void notesList();
    void twoQuickChecksSendOne();
    void noNotesInstallsAtOnce();
    void notesOpenTheReviewFirst();
    void failedInstallThenTryAgain();
    void failedCheckAndUpToDate();
    void restartThatFailsIsAFailedInstall();

private:
    void publish(const QString& version, const QString& notes, bool tamper = false);
    QString manifestRequest() const { return "/updates/latest-" + updateTarget() + ".json"; }

    QTemporaryDir m_dir;
    QString m_key, m_pub, m_release, m_exe;
    std::unique_ptr<StandIn> m_standIn;
    // Each object is declared after the ones it is built on, so destruction in reverse order is
    // right even without cleanup().
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<StandInBridge> m_bridge;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<UpdateFlow> m_flow;
};

void TestUpdateFlow::initTestCase()
{
    m_pub = makeKey(m_dir.filePath("keys"));
    QVERIFY(!m_pub.isEmpty());
    m_key = m_dir.filePath("keys/update.key");
    m_release = m_dir.filePath("release");
    QDir().mkpath(m_release);
    m_standIn = std::make_unique<StandIn>(m_release);
    QVERIFY(m_standIn->isRunning());
}

void TestUpdateFlow::init()
{
    // Deletes the directory itself too, so the next publish() starts without it.
    QDir(m_release).removeRecursively();
    // The server is shared, so a fault set by a test that stopped early would otherwise last into
    // the next.
    QVERIFY(m_standIn->setFault("none"));
    m_exe = m_dir.filePath("app/elmiro");
    QDir().mkpath(m_dir.filePath("app"));
    // An earlier test may have installed over this file; its bytes tell whether an install took
    // place.
    QVERIFY(writeAll(m_exe, "old build"));

    UpdaterOptions options;
    options.baseUrl = m_standIn->base();
    options.publicKey = m_pub;
    options.target = updateTarget();
    // Releases are compared with this: 0.1.33 is offered, 0.1.32 counts as up to date.
    options.currentVersion = "0.1.32";
    options.installPath = m_exe;
    options.modulePath = m_dir.filePath("app/elmiro-web.so");
    options.allowLoopbackHttp = true; // the stand-in
    QString error;
    m_updater.reset(Updater::create(options, &error));
    QVERIFY2(m_updater, qPrintable(error));
    m_bus = std::make_unique<EventBus>();
    m_bridge = std::make_unique<StandInBridge>(*m_bus, m_updater.get());
    m_texts = std::make_unique<Texts>(nullptr);
    m_texts->setLanguage("en");
    m_flow = std::make_unique<UpdateFlow>(m_bridge.get(), *m_texts, nullptr);
    // Reading the log empties it, so from here a test can compare it with its own requests alone.
    m_standIn->log();
}

void TestUpdateFlow::cleanup()
{
    // Users go before what they were built on: the flow before the bridge and the texts, the
    // bridge before the bus and the updater.
    m_flow.reset();
    m_texts.reset();
    m_bridge.reset();
    m_bus.reset();
    m_updater.reset();
}

// Tampering comes after makePackage() has finished, so the check still finds the version and only
// the install fails. A failed QVERIFY leaves just this helper; the calling test is marked failed
// but runs on.
void TestUpdateFlow::publish(const QString& version, const QString& notes, bool tamper)
{
    const QString path = makePackage(
        m_release,
        {m_key, version, "new build " + version.toUtf8(), notes, false, {}, updateTarget()});
    QVERIFY(!path.isEmpty());
    if (tamper)
        QVERIFY(writeAll(path, "evil build " + version.toUtf8()));
}

void TestUpdateFlow::notesList_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("plain lines with markers")
        << "- Faster search\n\n• Dark theme fixes"
        << "en" << QStringList{"Faster search", "Dark theme fixes"};
    // The marker needs no space after it, the line of only blanks gives no item, and the dash in
    // the last line stays because it does not lead the line.
    QTest::newRow("star, blanks and CRLF") << "  *  One  \r\n   -Two\r\n\t \r\nThree - four"
                                           << "en" << QStringList{"One", "Two", "Three - four"};
    QTest::newRow("only one marker goes") << "- - nested"
                                          << "en" << QStringList{"- nested"};
    // With no ru list, uk is taken ahead of en; a later row shows en taken when uk is missing too.
    QTest::newRow("Russian interface, uk and en lists")
        << R"({"uk": ["Швидший пошук"], "en": ["Faster search"]})"
        << "ru" << QStringList{"Швидший пошук"};
    QTest::newRow("language by its first two letters")
        << R"({"uk": ["Швидший пошук"], "en": ["Faster search"]})"
        << "en-GB" << QStringList{"Faster search"};
    QTest::newRow("only English") << R"({"en": ["Faster search"]})"
                                  << "ru" << QStringList{"Faster search"};
    QTest::newRow("null for the language falls back") << R"({"ru": null, "uk": ["Пошук"]})"
                                                      << "ru" << QStringList{"Пошук"};
    // The number, the null and the strings without text drop out, while the outer spaces of the
    // first string survive: list items are not trimmed as plain lines are.
    QTest::newRow("strings with text, unchanged")
        << R"({"en": ["  kept as is  ", "   ", 5, null, "", "x"]})"
        << "en" << QStringList{"  kept as is  ", "x"};
    // A string under en is no list, so the raw text is split at its line break into two items, the
    // second losing its leading space; the uk list is not used instead.
    QTest::newRow("text instead of a list: lines of the whole text")
        << "{\"en\": \"Faster search\",\n \"uk\": [\"x\"]}"
        << "en" << QStringList{"{\"en\": \"Faster search\",", "\"uk\": [\"x\"]}"};
    QTest::newRow("JSON array: lines") << "[\"a\", \"b\"]"
                                       << "en" << QStringList{"[\"a\", \"b\"]"};
    QTest::newRow("no list for any language") << R"({"de": ["Neu"]})"
                                              << "en" << QStringList{R"({"de": ["Neu"]})"};
    QTest::newRow("blank") << "  \n \n"
                           << "en" << QStringList{};
}

void TestUpdateFlow::notesList()
{
    QFETCH(QString, notes);
    QFETCH(QString, language);
    QFETCH(QStringList, items);
    QCOMPARE(releaseNotesList(notes, language), items);
}

void TestUpdateFlow::twoQuickChecksSendOne()
{
    publish("0.1.33", "- new");
    m_flow->pressRowButton();
    QCOMPARE(m_flow->status(), QStringLiteral("checking"));
    QCOMPARE(m_flow->rowButtonText(), QStringLiteral("Checking…"));
    QVERIFY(m_flow->isBusy());
    // The event loop has not run since the first press, so the flow is still checking and has to
    // ignore both calls.
    m_flow->pressRowButton();
    m_flow->checkForUpdate();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("available"));
    QCOMPARE(m_standIn->log(), QStringList{manifestRequest()});
    QCOMPARE(m_bridge->calls.count("check"), 1);
    QCOMPARE(m_flow->version(), QStringLiteral("0.1.33"));
    QCOMPARE(m_flow->rowHint(), QStringLiteral("Version 0.1.33 is available"));
    QCOMPARE(m_flow->rowButtonText(), QStringLiteral("Update and restart"));
    QVERIFY(m_flow->isNoteShown());
    QCOMPARE(m_flow->noteText(), QStringLiteral("Version 0.1.33 is available"));
}

void TestUpdateFlow::noNotesInstallsAtOnce()
{
    // Notes of only blanks and a line break count as none, so the button skips the review.
    publish("0.1.33", "  \n ");
    m_flow->checkForUpdate();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("available"));
    QVERIFY(m_flow->notes().isEmpty());
    m_flow->pressNoteButton();
    QVERIFY(!m_flow->isReviewing());
    QCOMPARE(m_flow->status(), QStringLiteral("installing"));
    QCOMPARE(m_flow->noteButtonText(), QStringLiteral("Installing…"));
    QVERIFY(m_flow->isBusy());
    // The restart comes after the files are replaced, so once it is counted both can be compared.
    QTRY_COMPARE(m_bridge->restarts, 1);
    QCOMPARE(readAll(m_exe), QByteArray("new build 0.1.33"));
    QCOMPARE(readAll(m_dir.filePath("app/elmiro-web.so")), QByteArray("web module 0.1.33"));
    // A second press while installing does nothing.
    m_flow->requestInstall();
    m_flow->installUpdate();
    QCOMPARE(m_bridge->restarts, 1);
}

void TestUpdateFlow::notesOpenTheReviewFirst()
{
    publish("0.1.33", R"({"uk": ["Швидший пошук"], "en": ["Faster search", "Fixes"]})");
    m_flow->checkForUpdate();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("available"));
    // With notes, requestInstall() only opens the review; installUpdate() is what starts the
    // install.
    m_flow->requestInstall();
    QVERIFY(m_flow->isReviewShown());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(m_flow->notesList(), (QStringList{"Faster search", "Fixes"}));
    // The list follows the language while the review is open; ru has no list here, so uk is taken.
    m_texts->setLanguage("ru");
    QCOMPARE(m_flow->notesList(), QStringList{"Швидший пошук"});
    m_flow->closeReview();
    QVERIFY(!m_flow->isReviewShown());
    QCOMPARE(m_flow->status(), QStringLiteral("available"));
    QCOMPARE(m_bridge->restarts, 0);

    m_flow->pressRowButton();
    QVERIFY(m_flow->isReviewShown());
    m_flow->installUpdate();
    QVERIFY(!m_flow->isReviewing());
    QTRY_COMPARE(m_bridge->restarts, 1);
}

void TestUpdateFlow::failedInstallThenTryAgain()
{
    publish("0.1.33", "", true);
    m_flow->checkForUpdate();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("available"));
    m_flow->requestInstall();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("failed"));
    QCOMPARE(readAll(m_exe), QByteArray("old build"));
    QCOMPARE(m_bridge->restarts, 0);
    // The failed update is dropped, yet its version stays readable until the next check begins.
    QVERIFY(!m_flow->hasPendingUpdate());
    QCOMPARE(m_flow->version(), QStringLiteral("0.1.33"));
    QVERIFY(m_flow->isNoteShown());
    QCOMPARE(m_flow->noteText(), QStringLiteral("Couldn't install the update"));
    QCOMPARE(m_flow->noteButtonText(), QStringLiteral("Try again"));
    QCOMPARE(m_flow->rowHint(), QStringLiteral("Couldn't install the update"));
    QCOMPARE(m_flow->rowButtonText(), QStringLiteral("Check"));
    // Without a pending update nothing installs.
    m_flow->installUpdate();
    QCOMPARE(m_flow->status(), QStringLiteral("failed"));

    publish("0.1.33", "");
    // Drops the first check and download from the log, leaving only the new check to compare.
    m_standIn->log();
    // Trying again starts with a new check, not with the install, so the intact release is picked
    // up; the second press below installs it.
    m_flow->pressNoteButton();
    QCOMPARE(m_flow->status(), QStringLiteral("checking"));
    QVERIFY(m_flow->version().isEmpty());
    QTRY_COMPARE(m_flow->status(), QStringLiteral("available"));
    QCOMPARE(m_standIn->log(), QStringList{manifestRequest()});
    QCOMPARE(m_flow->noteText(), QStringLiteral("Version 0.1.33 is available"));
    m_flow->pressNoteButton();
    QTRY_COMPARE(m_bridge->restarts, 1);
    QCOMPARE(readAll(m_exe), QByteArray("new build 0.1.33"));
}

void TestUpdateFlow::failedCheckAndUpToDate()
{
    // A reply that is no manifest ends in error, which the row tells while the note stays hidden.
    QVERIFY(m_standIn->setFault("body", {{"body", "<html>bad gateway</html>"}}));
    m_flow->checkForUpdate();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("error"));
    QVERIFY(!m_flow->isNoteShown());
    QCOMPARE(m_flow->rowHint(), QStringLiteral("Couldn't check for updates"));
    QCOMPARE(m_flow->rowButtonText(), QStringLiteral("Check"));
    QVERIFY(!m_flow->isBusy());

    QVERIFY(m_standIn->setFault("none"));
    // Equal to currentVersion, so despite its notes there is nothing to install, and
    // requestInstall() below changes nothing.
    publish("0.1.32", "- same");
    m_flow->pressRowButton();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("current"));
    QVERIFY(!m_flow->isNoteShown());
    QVERIFY(m_flow->version().isEmpty());
    QCOMPARE(m_flow->rowHint(), QStringLiteral("The latest version is installed"));
    m_flow->requestInstall();
    QCOMPARE(m_flow->status(), QStringLiteral("current"));
}

void TestUpdateFlow::restartThatFailsIsAFailedInstall()
{
    publish("0.1.33", "");
    // The install itself goes through, as restarts reaches 1; the failure comes from this result
    // alone and still drops the pending update.
    m_bridge->restartResult = HostResult::failure("could not start the application again");
    m_flow->checkForUpdate();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("available"));
    m_flow->requestInstall();
    QTRY_COMPARE(m_flow->status(), QStringLiteral("failed"));
    QCOMPARE(m_bridge->restarts, 1);
    QVERIFY(!m_flow->hasPendingUpdate());
}

QTEST_GUILESS_MAIN(TestUpdateFlow)
#include "tst_updateflow.moc"
