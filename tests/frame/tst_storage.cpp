#include "storage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    void unavailableDatabaseGivesFallbacks();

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

void TestStorage::unavailableDatabaseGivesFallbacks()
{
    // A data directory that cannot exist: its parent is a regular file.
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto db = KeyValueDatabase::open(m_dir->filePath("file/sub/storage.sqlite3"));
    QVERIFY(!db->isAvailable());
    Storage storage(db);
    storage.writeStored("settings.v1", QJsonObject{{"theme", "dark"}});
    QCOMPARE(storage.readStored("settings.v1", QJsonValue("fallback")), QJsonValue("fallback"));
    QSignalSpy cleared(&storage, &Storage::storageCleared);
    storage.clearStored();
    QCOMPARE(cleared.size(), 1);
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
