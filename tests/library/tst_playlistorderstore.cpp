/*
 * Checks how PlaylistOrderStore picks a playlist's order, against a real Storage on a SQLite file
 * in a temporary folder. One test writes raw text under its key before the store is built and
 * reads the choice back per playlist; the other switches one playlist both ways and checks the
 * order, the change signal and the stored JSON. init() runs before every test function and data
 * row, so each starts with an empty database.
 */
#include "keyvaluedatabase.h"
#include "listfields.h"
#include "playlistorderstore.h"
#include "storage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

namespace {
struct Video {
    QString id;
    QString publishedAt;
};

} // namespace

class TestPlaylistOrderStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void unreadableValueStartsInAuthorsOrder_data();
    void unreadableValueStartsInAuthorsOrder();
    void switchingOrdersAndStores();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
};

void TestPlaylistOrderStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
}

void TestPlaylistOrderStore::unreadableValueStartsInAuthorsOrder_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("newest");
    // A null QString stands for a key that was never written: the test skips writeRaw() for it.
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("not JSON") << "{PL1" << false;
    QTest::newRow("a list") << R"(["PL1"])" << false;
    QTest::newRow("a string") << R"("PL1")" << false;
    QTest::newRow("stored") << R"({"PL1":"newest"})" << true;
}

void TestPlaylistOrderStore::unreadableValueStartsInAuthorsOrder()
{
    QFETCH(QString, raw);
    QFETCH(bool, newest);
    if (!raw.isNull())
        m_storage->writeRaw("sv.playlistOrder", raw);
    PlaylistOrderStore store(*m_storage, nullptr);
    QCOMPARE(store.isNewestFirst("PL1"), newest);
    // No row mentions PL2, so a choice stored for PL1 must not spill over to it.
    QVERIFY(!store.isNewestFirst("PL2"));
}

void TestPlaylistOrderStore::switchingOrdersAndStores()
{
    // An entry for another playlist is there from the start, to show that switching PL1 rewrites
    // the value without losing it.
    m_storage->writeRaw("sv.playlistOrder", R"({"other":"newest"})");
    PlaylistOrderStore store(*m_storage, nullptr);
    QSignalSpy changed(&store, &PlaylistOrderStore::changed);
    const QList<Video> authors{{"a", "2024-01-02T00:00:00.000Z"},
                               {"b", "2024-03-01T00:00:00.000Z"},
                               {"c", "2024-01-02T00:00:00.000Z"},
                               {"d", "2023-12-31T00:00:00.000Z"}};
    QCOMPARE(idsOf(store.orderedVideos("PL1", authors)), (QStringList{"a", "b", "c", "d"}));

    store.setNewestFirst("PL1", true);
    QCOMPARE(changed.size(), 1);
    // Newest first by the text of `publishedAt`; equal dates keep the author's order.
    QCOMPARE(idsOf(store.orderedVideos("PL1", authors)), (QStringList{"b", "a", "c", "d"}));
    // The same rule has to hold for QVariant maps as for structs.
    const QVariantList maps{QVariantMap{{"id", "a"}, {"publishedAt", "2024-01-02"}},
                            QVariantMap{{"id", "b"}, {"publishedAt", "2024-03-01"}}};
    QCOMPARE(store.orderedVideos("PL1", maps).first().toMap()["id"], "b");
    // The exact text is compared, so the order of the keys and the spacing count too: PL1 stands
    // before "other", although it was added later.
    QCOMPARE(m_storage->readRaw("sv.playlistOrder"),
             std::optional<QString>(R"({"PL1":"newest","other":"newest"})"));

    // Going back to the author's order removes the playlist's entry instead of storing a second
    // kind of value.
    store.setNewestFirst("PL1", false);
    QCOMPARE(idsOf(store.orderedVideos("PL1", authors)), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(m_storage->readRaw("sv.playlistOrder"), std::optional<QString>(R"({"other":"newest"})"));
    // A new window reads what was stored.
    PlaylistOrderStore later(*m_storage, nullptr);
    QVERIFY(later.isNewestFirst("other"));
    QVERIFY(!later.isNewestFirst("PL1"));
}

QTEST_GUILESS_MAIN(TestPlaylistOrderStore)
#include "tst_playlistorderstore.moc"
