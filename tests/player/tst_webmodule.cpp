// The executable and its web-engine module: only a module of this build is used, and
// without one the player shows that it cannot play instead of loading what it refused.

#include "appconfig.h"
#include "autoplaysleep.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "keyvaluedatabase.h"
#include "librarystore.h"
#include "liveplayer.h"
#include "playercontroller.h"
#include "router.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "webmodule.h"
#include "webpages.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace elmiro::player;

// The table test calls the loader directly; the other goes through the single WebPages instance
// and watches the players waiting on it. That instance keeps its refusal, so a slot run afterwards
// in the same process would meet an engine that has already failed.
class TestWebModule : public QObject {
    Q_OBJECT
private slots:
    void modules_data();
    void modules();
    void aModuleOfAnotherBuildLeavesThePlayerUnableToPlay();
};

void TestWebModule::modules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal"); // a part of the error; empty: the module is used

    // Static because the rows are used after this function returns. A plain local would delete its
    // directory on return, and the last row would silently become a second "missing" one, which
    // expects the same message.
    static QTemporaryDir dir;
    const QString text = dir.filePath("elmiro-web.so");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a library") > 0);
    // Closing writes out the buffered text, so the loader meets the real content and not an empty
    // file.
    f.close();
    QTest::newRow("this build's") << QStringLiteral(ELMIRO_WEB_MODULE_BUILT) << QString();
    QTest::newRow("another build's") << QStringLiteral(ELMIRO_OTHER_BUILD_WEB_MODULE)
                                     << "is of another build (0.1.31+0123456789abcdef, not " +
                                            QString::fromUtf8(buildId()) + ")";
    QTest::newRow("missing") << dir.filePath("none.so") << "no web module at";
    QTest::newRow("not a library") << text << "no web module at";
}

void TestWebModule::modules()
{
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    // The build id starts with the version and a plus sign, the same shape as the other build's id
    // in the refusal above.
    QVERIFY(buildId().startsWith(appVersion().toUtf8() + '+'));
    QString error;
    const WebModuleEntry entry = loadWebModule(path, buildId(), &error);
    if (refusal.isEmpty()) {
        QVERIFY2(entry, qPrintable(error));
        return;
    }
    QVERIFY(!entry);
    // Only a part is compared, since the rows hold fragments of the message.
    QVERIFY2(error.contains(refusal), qPrintable(error));
}

void TestWebModule::aModuleOfAnotherBuildLeavesThePlayerUnableToPlay()
{
    // Declared first and so destroyed last, after the objects that use the database file in it.
    QTemporaryDir dir;
    auto db = KeyValueDatabase::open(dir.filePath("storage.sqlite3"));
    Storage storage(db);
    Texts texts(nullptr);
    texts.setLanguage("en");
    Settings settings(storage, texts);
    LibraryStore library(
        storage, texts, LibraryStore::Role::Main, [] { return qint64(0); }, nullptr);
    Router router(QStringLiteral("/"), nullptr);
    EventBus bus;
    FakeHostBridge bridge(QStringLiteral("main"), bus);
    AutoplaySleep autoplay(&storage, &texts);
    PlayerController player(PlayerService::fromAddress(QStringLiteral("http://127.0.0.1:8123")),
                            &bridge, &storage, &library, &settings, &router, &texts, &autoplay);
    const auto video = [](const char* id) {
        return PlayerVideo{QString::fromLatin1(id),
                           QStringLiteral("yt_%1_0000").arg(id),
                           QStringLiteral("Title"),
                           QStringLiteral("Channel"),
                           {}};
    };

    LivePlayer live;
    live.setMainPlayer(&player);
    live.setSource(QStringLiteral("http://127.0.0.1:8124/live.m3u8"));
    live.setActive(true);

    // A video and the channel wait for the engine, which their views ask for; the module
    // is refused.
    player.load(video("a"), 0);
    QVERIFY(!player.isFailed());
    QVERIFY(!player.frameId().isEmpty());
    QVERIFY(!live.isFailed());
    // Must exist before prepareFrom(), which emits the signal before it returns.
    QSignalSpy failed(WebPages::instance(), &WebPages::failedChanged);
    QVERIFY(!WebPages::instance()->prepareFrom(QStringLiteral(ELMIRO_OTHER_BUILD_WEB_MODULE)));
    QVERIFY(WebPages::instance()->isFailed());
    QVERIFY(!WebPages::instance()->isReady());
    QCOMPARE(failed.size(), 1);
    // No event loop runs between the refusal and these checks, so the failure has to reach both
    // players directly, within the call.
    QVERIFY(player.isFailed());
    QCOMPARE(player.frameId(), QString());
    QCOMPARE(player.mode(), PlayerController::Mode::None);
    QVERIFY(live.isFailed());
    QCOMPARE(live.failReason(), QStringLiteral("no-engine"));
    // Trying again cannot help the channel while the engine itself is refused.
    live.retry();
    QVERIFY(live.isFailed());

    // Asked again, it stays refused, and every later video fails the same way.
    QVERIFY(!WebPages::instance()->prepare());
    QCOMPARE(failed.size(), 1);
    // No further signal comes after the first refusal, so load() has to find out by itself that
    // the engine has failed.
    player.load(video("b"), 0);
    QVERIFY(player.isFailed());
    QCOMPARE(player.frameId(), QString());
    player.load(video("b"), 0, true);
    QVERIFY(player.isFailed());
}

QTEST_MAIN(TestWebModule)
#include "tst_webmodule.moc"
