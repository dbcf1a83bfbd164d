/*
 * Checks how the followed speakers and topics are loaded, toggled, limited to 30 and written back.
 * init() gives each test a new temporary database, and the tests put their stored list there
 * before constructing FollowsStore, so that the store meets it on reading. Results are compared
 * through entries() and button(), and once more by parsing what the storage holds, so memory and
 * stored text are both covered.
 */
#include "followsstore.h"
#include "keyvaluedatabase.h"
#include "storage.h"
#include "texts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

namespace {

QJsonObject follow(const QString& kind, const QString& slug)
{
    // The title is the slug in capitals, so "a" gives "A"; digits stay as they are.
    return {{"kind", kind}, {"slug", slug}, {"title", slug.toUpper()}};
}

// Shortens each entry to the first letter of its kind and its slug, so person "a" becomes "p:a".
// The kind has to be there because a person and a topic may share a slug.
QStringList slugs(const QList<FollowEntry>& list)
{
    QStringList out;
    for (const FollowEntry& e : list)
        out << e.kind.left(1) + ":" + e.slug;
    return out;
}

} // namespace

class TestFollowsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readingStoredList_data();
    void readingStoredList();
    void toggleAndButtonStates();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
};

void TestFollowsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    // The button test compares English wording, so the language is fixed here.
    m_texts->setLanguage("en");
}

void TestFollowsStore::readingStoredList_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("expected");
    QJsonArray many;
    // Five more than the store keeps. Even numbers are persons and odd ones topics, so the
    // expected list runs p:0, t:1 up to t:29.
    for (int i = 0; i < 35; ++i)
        many.append(follow(i % 2 ? "topic" : "person", QString::number(i)));
    QStringList first30;
    for (int i = 0; i < 30; ++i)
        first30 << QString(i % 2 ? "t:" : "p:") + QString::number(i);
    // The null string stands for a key that was never written; readingStoredList() skips the write
    // for it.
    QTest::newRow("absent") << QString() << QStringList();
    QTest::newRow("not JSON") << "[{" << QStringList();
    QTest::newRow("an object") << R"({"kind":"person","slug":"a","title":"A"})" << QStringList();
    QTest::newRow("35 valid: the first 30") << toJsonText(many) << first30;
    QTest::newRow("malformed entries dropped")
        << R"([{"kind":"channel","slug":"c","title":"C"},{"kind":"person","slug":"a","title":"A"},
              {"kind":"topic","slug":1,"title":"T"},{"kind":"topic","slug":"t"},"x",null,
              {"kind":"topic","slug":"a","title":"Same slug, other kind"}])"
        << QStringList{"p:a", "t:a"};
}

void TestFollowsStore::readingStoredList()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, expected);
    // writeRaw() takes the key with its "sv." prefix; writeStored() and readStored() below use
    // "follows.v1" without it.
    if (!raw.isNull())
        m_storage->writeRaw("sv.follows.v1", raw);
    FollowsStore store(*m_storage, *m_texts, nullptr);
    QCOMPARE(slugs(store.entries()), expected);
}

void TestFollowsStore::toggleAndButtonStates()
{
    QJsonArray stored;
    // 29 entries leave room for exactly one more, so following "grace" fills the list.
    for (int i = 0; i < 29; ++i)
        stored.append(follow("person", QString::number(i)));
    m_storage->writeStored("follows.v1", stored);
    FollowsStore store(*m_storage, *m_texts, nullptr);
    QSignalSpy changed(&store, &FollowsStore::changed);

    FollowButton button = store.button("topic", "grace");
    QCOMPARE(button.following, false);
    QCOMPARE(button.enabled, true);
    QCOMPARE(button.label, "Follow");
    QCOMPARE(button.icon, "bell");
    QCOMPARE(button.tooltip, "Notifications about new videos (turn them on in Settings)");

    QVERIFY(store.toggleFollow("topic", "grace", "Grace"));
    QCOMPARE(store.count(), 30);
    button = store.button("topic", "grace");
    QCOMPARE(button.following, true);
    QCOMPARE(button.label, "Following");
    QCOMPARE(button.icon, "bell-ring");

    // Full: a 31st cannot be followed, and nothing is written.
    button = store.button("person", "new");
    QCOMPARE(button.enabled, false);
    QCOMPARE(button.tooltip, "You can follow up to 30 speakers and topics");
    QVERIFY(!store.toggleFollow("person", "new", "New"));
    // Only the successful follow has signalled; the refused one adds nothing.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(FollowsStore::fromStored(m_storage->readStored("follows.v1", {})).size(), 30);

    // Unfollowing enables it again; following again goes to the end.
    QVERIFY(store.toggleFollow("person", "0", "ignored"));
    QCOMPARE(store.button("person", "new").enabled, true);
    // The removal left 29, so this one fits. It takes the title given now, not the "0" stored
    // before.
    QVERIFY(store.toggleFollow("person", "0", "Zero again"));
    QCOMPARE(store.entries().last(), (FollowEntry{"person", "0", "Zero again"}));
    // A speaker and a topic with the same slug are two entries; unknown kinds are refused.
    QVERIFY(!store.isFollowing("topic", "0"));
    QVERIFY(!store.toggleFollow("channel", "x", "X"));

    // Compares order and titles too, after a removal and a re-adding.
    const QList<FollowEntry> written = FollowsStore::fromStored(m_storage->readStored("follows.v1", {}));
    QCOMPARE(written, store.entries());
}

QTEST_GUILESS_MAIN(TestFollowsStore)
#include "tst_followsstore.moc"
