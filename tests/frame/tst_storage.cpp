#include "storage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace elmiro;

class TestStorage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void jsonText_data();
    void jsonText();
    void readStoredFallsBackOnGarbage_data();
    void readStoredFallsBackOnGarbage();
    void storedNullIsNull();
    void windowsShareTheStore();
    void clearRemovesOnlyPrefixedKeysAndAlwaysAnnounces();
    void unwritableDatabaseKeepsReadsAndSwallowsWrites();
    void unavailableDatabaseKeepsWritesInMemory();
    void writeBehindReadsItsOwnWrites();
    void writeBehindLastWriteWins();
    void writeBehindCommitsBeforeTheDatabaseCloses();
    void writeBehindRunsOffTheCallersThread();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath("storage.sqlite3"); }
};

void TestStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestStorage::jsonText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("true") << QJsonValue(true) << "true";
    QTest::newRow("number") << QJsonValue(1.5) << "1.5";
    QTest::newRow("string") << QJsonValue("dark") << "\"dark\"";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "null";
    QTest::newRow("array") << QJsonValue(QJsonArray{"uk", 2}) << "[\"uk\",2]";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", true}}) << "{\"a\":true}";
}

void TestStorage::jsonText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QCOMPARE(toJsonText(value), text);
    QCOMPARE(parseJsonText(text), std::optional<QJsonValue>(value));
}

void TestStorage::readStoredFallsBackOnGarbage_data()
{
    QTest::addColumn<QString>("raw");
    QTest::newRow("invalid JSON") << "{theme: dark";
    QTest::newRow("empty text") << "";
    QTest::newRow("two values") << "1,2";
    QTest::newRow("bracket smuggling") << "1],[2";
    QTest::newRow("plain word") << "dark";
}

void TestStorage::readStoredFallsBackOnGarbage()
{
    QFETCH(QString, raw);
    Storage storage(KeyValueDatabase::open(path()));
    storage.writeRaw("sv.k", raw);
    QCOMPARE(storage.readStored("k", QJsonValue("fallback")), QJsonValue("fallback"));
    QCOMPARE(storage.readStored("absent", QJsonValue(7)), QJsonValue(7));
}

void TestStorage::storedNullIsNull()
{
    Storage storage(KeyValueDatabase::open(path()));
    storage.writeStored("notify.v1", QJsonValue::Null);
    QCOMPARE(storage.readRaw("sv.notify.v1"), std::optional<QString>("null"));
    QCOMPARE(storage.readStored("notify.v1", QJsonObject{{"x", 1}}), QJsonValue(QJsonValue::Null));
}

void TestStorage::windowsShareTheStore()
{
    auto db = KeyValueDatabase::open(path());
    Storage main(db), floating(db);
    main.writeStored("library.v1", QJsonObject{{"saved", QJsonArray{"a"}}});
    QCOMPARE(floating.readStored("library.v1", {}).toObject().value("saved").toArray().size(), 1);
    // And it survives the process: a new connection reads what was written.
    db.reset();
    Storage later(KeyValueDatabase::open(path()));
    QVERIFY(later.readStored("library.v1", {}).isObject());
    // The last writer of a key wins.
    floating.writeStored("library.v1", QJsonValue(1));
    QCOMPARE(main.readStored("library.v1", {}), QJsonValue(1));
}

void TestStorage::clearRemovesOnlyPrefixedKeysAndAlwaysAnnounces()
{
    auto db = KeyValueDatabase::open(path());
    Storage storage(db), other(db);
    storage.writeStored("settings.v1", QJsonObject{});
    storage.writeRaw("sv.playbackRate", "1.5");
    storage.writeRaw("svx.kept", "1");
    storage.writeRaw("other", "1");
    storage.writeRaw("sv_like_wildcard", "1");
    QSignalSpy cleared(&storage, &Storage::storageCleared);
    QSignalSpy otherCleared(&other, &Storage::storageCleared);

    storage.clearStored();
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(otherCleared.size(), 0); // announced only in the window that cleared
    QVERIFY(!storage.readRaw("sv.settings.v1"));
    QVERIFY(!storage.readRaw("sv.playbackRate"));
    QVERIFY(storage.readRaw("svx.kept"));
    QVERIFY(storage.readRaw("other"));
    QVERIFY(storage.readRaw("sv_like_wildcard"));

    storage.clearStored(); // nothing left to clear: still announced
    QCOMPARE(cleared.size(), 2);
}

void TestStorage::unwritableDatabaseKeepsReadsAndSwallowsWrites()
{
    {
        Storage writer(KeyValueDatabase::open(path()));
        writer.writeStored("settings.v1", QJsonObject{{"theme", "dark"}});
    }
    auto db = KeyValueDatabase::open(path(), KeyValueDatabase::Mode::ReadOnly);
    QVERIFY(db->isAvailable());
    QVERIFY(!db->isWritable());
    Storage storage(db);
    QSignalSpy cleared(&storage, &Storage::storageCleared);

    storage.writeStored("settings.v1", QJsonObject{{"theme", "light"}});
    storage.clearStored();
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(storage.readStored("settings.v1", {}).toObject().value("theme"), QJsonValue("dark"));
}

void TestStorage::unavailableDatabaseKeepsWritesInMemory()
{
    // A data directory that cannot exist: its parent is a regular file.
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto db = KeyValueDatabase::open(m_dir->filePath("file/sub/storage.sqlite3"));
    QVERIFY(!db->isAvailable());
    QCOMPARE(db->problem(), KeyValueDatabase::Problem::Unavailable);
    Storage storage(db);
    QCOMPARE(storage.readStored("settings.v1", QJsonValue("fallback")), QJsonValue("fallback"));
    // What the viewer changes holds for the rest of the run.
    storage.writeStored("settings.v1", QJsonObject{{"theme", "dark"}});
    QCOMPARE(storage.readStored("settings.v1", {}).toObject().value("theme"), QJsonValue("dark"));
    QSignalSpy cleared(&storage, &Storage::storageCleared);
    storage.clearStored();
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(storage.readStored("settings.v1", QJsonValue("fallback")), QJsonValue("fallback"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("could not save sv\\.\\*"));
}

namespace {
// A producer that takes its time, so that later writes meet it pending or in progress.
std::function<QString()> slowText(QString text, int ms = 30)
{
    return [text, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return text;
    };
}
} // namespace

void TestStorage::writeBehindReadsItsOwnWrites()
{
    auto db = KeyValueDatabase::open(path());
    Storage main(db), floating(db);
    main.writeStoredLater("library.v1", slowText("{\"saved\":[]}"));
    QCOMPARE(floating.readStored("library.v1", {}), QJsonValue(QJsonObject{{"saved", QJsonArray{}}}));
    main.writeStoredLater("library.v1", slowText("not json"));
    QCOMPARE(main.readStored("library.v1", QJsonValue("fallback")), QJsonValue("fallback"));
}

void TestStorage::writeBehindLastWriteWins()
{
    auto db = KeyValueDatabase::open(path());
    Storage storage(db);
    // Many writes of one key: the last one is what stays.
    for (int i = 0; i < 50; ++i)
        storage.writeStoredLater("k", slowText(QString::number(i), 2));
    storage.flush();
    QCOMPARE(storage.readRaw("sv.k"), std::optional<QString>("49"));

    // A direct write after a write-behind wins, even while that one is being produced.
    storage.writeStoredLater("k", slowText("1", 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    storage.writeStored("k", QJsonValue(2));
    storage.writeStoredLater("other", slowText("3"));
    storage.writeStoredLater("other", slowText("4"));
    storage.writeRaw("sv.other", "5");
    storage.flush();
    QCOMPARE(storage.readStored("k", {}), QJsonValue(2));
    QCOMPARE(storage.readStored("other", {}), QJsonValue(5));

    // Clearing drops what was still waiting; a later write-behind lands after it.
    storage.writeStoredLater("k", slowText("6", 50));
    storage.writeStoredLater("library.v1", slowText("7"));
    storage.clearStored();
    storage.flush();
    QVERIFY(!storage.readRaw("sv.k"));
    QVERIFY(!storage.readRaw("sv.library.v1"));
    storage.writeStoredLater("k", slowText("8"));
    QCOMPARE(storage.readStored("k", {}), QJsonValue(8));
}

void TestStorage::writeBehindCommitsBeforeTheDatabaseCloses()
{
    {
        Storage storage(KeyValueDatabase::open(path()));
        storage.writeStoredLater("a", slowText("1", 50));
        storage.writeStoredLater("b", slowText("2", 50));
    }
    Storage later(KeyValueDatabase::open(path()));
    QCOMPARE(later.readStored("a", {}), QJsonValue(1));
    QCOMPARE(later.readStored("b", {}), QJsonValue(2));

    // A database that cannot be written ignores write-behinds like other writes.
    Storage readOnly(KeyValueDatabase::open(path(), KeyValueDatabase::Mode::ReadOnly));
    readOnly.writeStoredLater("a", slowText("9"));
    readOnly.flush();
    QCOMPARE(readOnly.readStored("a", {}), QJsonValue(1));
}

void TestStorage::writeBehindRunsOffTheCallersThread()
{
    Storage storage(KeyValueDatabase::open(path()));
    std::atomic<bool> started{false}, release{false};
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> sameThread{true};
    storage.writeStoredLater("k", [&] {
        sameThread = std::this_thread::get_id() == caller;
        started = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return QStringLiteral("1");
    });
    // The caller goes on while the text is still being produced.
    QTRY_VERIFY(started.load());
    QVERIFY(!sameThread);
    release = true;
    storage.flush();
    QCOMPARE(storage.readStored("k", {}), QJsonValue(1));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
