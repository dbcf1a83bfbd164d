/*
 * Checks LibraryStore against a real database: what an operation does to the lists in memory, what
 * reaches the stored record and what the next start reads back. A store reads the record when it
 * is built, so a test plants one first, then calls makeStore(), acts, and compares state() with
 * the record parsed by LibraryState::fromStored(). init() and cleanup() give each row its own
 * database file. Time comes from m_now, which stands still until a test moves it. The last tests
 * look at when the record is written, by comparing file bytes, opening a second connection or
 * running a read-only store beside the main one.
 */
#include "keyvaluedatabase.h"
#include "librarystore.h"
#include "listfields.h"
#include "storage.h"
#include "texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace elmiro;

namespace {

using Member = QList<LibraryEntry> LibraryState::*;

// A stored list of `n` entries "e0".."e{n-1}", newest first.
QJsonArray entries(int n, const QString& prefix = QStringLiteral("e"))
{
    // Each `at` is one less than the one before: e0 has 1'000'000, e1 has 999'999. All lie far
    // below m_now, so whatever a test adds is newer.
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", prefix + QString::number(i)}, {"at", 1'000'000 - i}});
    return out;
}

// Takes numbers in or out of range, so a test can plant what setProgress() would refuse.
QJsonObject progressEntry(const QString& id, double time, double duration, double at)
{
    return {{"id", id}, {"time", time}, {"duration", duration}, {"at", at}};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Lets a pointer to one of the state's lists travel in a test data column, which stores its values
// as QVariant.
Q_DECLARE_METATYPE(Member)

class TestLibraryStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toggles_data();
    void toggles();
    void capacities_data();
    void capacities();
    void recordWatch();
    void derivedValues_data();
    void derivedValues();
    void setProgressIgnoresBadTimes_data();
    void setProgressIgnoresBadTimes();
    void undoRestoresInPlace();
    void undoKeepsOneRecordAndNeverDoubles();
    void dropRemindersAndReset();
    void importCounts_data();
    void importCounts();
    void readingStoredRecord_data();
    void readingStoredRecord();
    void damagedRecordIsSalvagedAndKeptAside_data();
    void damagedRecordIsSalvagedAndKeptAside();
    void startWithoutChangeWritesNothing();
    void storedNumbersAreBounded();
    void userActionsAreCommittedOnReturn();
    void readOnlyWindowNeverWrites();

private:
    std::unique_ptr<LibraryStore> makeStore(LibraryStore::Role role = LibraryStore::Role::Main);
    // Both helpers use a Storage of their own on the shared database. The key "library.v1" here
    // and the raw key "sv.library.v1" in later tests name the same record.
    void storeRaw(const QJsonValue& value) { Storage(m_db).writeStored("library.v1", value); }
    QJsonValue stored() const { return Storage(m_db).readStored("library.v1", QJsonValue()); }

    // Declared first and so destroyed last, after the database whose file lies in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    // Stores read this through a lambda at the time of the call, so raising it between two calls
    // gives the second a later `at`.
    qint64 m_now = 1'700'000'000'000;
};

void TestLibraryStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("storage.sqlite3"));
    m_storage = std::make_unique<Storage>(m_db);
    m_texts = std::make_unique<Texts>(nullptr);
    m_texts->setLanguage("en");
}

// Runs after each row. The storage and the database are let go here, before the next init()
// replaces m_dir and thereby deletes the directory; on some platforms an open file would block
// that.
void TestLibraryStore::cleanup()
{
    m_storage.reset();
    m_db.reset();
}

std::unique_ptr<LibraryStore> TestLibraryStore::makeStore(LibraryStore::Role role)
{
    // The clock captures `this` and the store works with m_storage and m_texts. Tests hold the
    // store in a local, so it is gone before cleanup() releases them.
    return std::make_unique<LibraryStore>(*m_storage, *m_texts, role, [this] { return m_now; },
                                          nullptr);
}

void TestLibraryStore::toggles_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Member>("list");
    QTest::addColumn<QString>("undoMessage");
    QTest::newRow("saved") << "toggleSaved" << &LibraryState::saved << "Removed from saved";
    QTest::newRow("watch later") << "toggleWatchLater" << &LibraryState::watchLater
                                 << "Removed from “Watch later”";
    // An empty text means that removing from this list offers no undo. Only saved and watch later
    // do.
    QTest::newRow("favourite") << "toggleFavoriteChannel" << &LibraryState::favoriteChannels << "";
    QTest::newRow("hidden") << "toggleHiddenChannel" << &LibraryState::hiddenChannels << "";
    QTest::newRow("reminder") << "toggleReminder" << &LibraryState::reminders << "";
}

void TestLibraryStore::toggles()
{
    QFETCH(QString, op);
    QFETCH(Member, list);
    QFETCH(QString, undoMessage);
    auto store = makeStore();
    auto toggle = [&](const QString& id) {
        // Calls the method by its name in the data row. An unknown name makes invokeMethod()
        // return false and fails the test, but QVERIFY then leaves only this lambda, not the test
        // function.
        QVERIFY(QMetaObject::invokeMethod(store.get(), op.toLatin1(), Q_ARG(QString, id)));
    };

    toggle("a");
    m_now += 10;
    toggle("b");
    // The newest entry stands in front, and each keeps the time at which it was added.
    QCOMPARE(store->state().*list, (QList<LibraryEntry>{{"b", double(m_now)}, {"a", double(m_now - 10)}}));
    QVERIFY(!store->hasUndo()); // additions offer no undo

    toggle("a");
    QCOMPARE(idsOf(store->state().*list), QStringList{"b"});
    QCOMPARE(store->undoText(), undoMessage);

    // Adding again offers nothing and leaves the earlier record in place.
    const double undoId = store->undoId();
    m_now += 10;
    toggle("a");
    QCOMPARE(idsOf(store->state().*list), (QStringList{"a", "b"}));
    QCOMPARE(store->undoText(), undoMessage);
    QCOMPARE(store->undoId(), undoId);

    // Only that list changed, and it is stored.
    QCOMPARE(store->state().entryCount(), 2);
    QCOMPARE(LibraryState::fromStored(stored()), store->state());
}

void TestLibraryStore::capacities_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("capacity");
    QTest::newRow("saved") << "saved" << 2000;
    QTest::newRow("watch later") << "watchLater" << 2000;
    QTest::newRow("favourites") << "favoriteChannels" << 2000;
    QTest::newRow("hidden") << "hiddenChannels" << 2000;
    QTest::newRow("reminders") << "reminders" << 2000;
    // History and progress have smaller limits than the five lists a viewer toggles.
    QTest::newRow("history") << "history" << 1000;
    QTest::newRow("progress") << "progress" << 500;
}

void TestLibraryStore::capacities()
{
    QFETCH(QString, field);
    QFETCH(int, capacity);
    // The list starts exactly full, so a single addition has to push one entry out.
    QJsonArray full = entries(capacity);
    // Positions need a time and a duration as well, since an entry without them is dropped on
    // reading and the list would not be full.
    if (field == "progress") {
        full = {};
        for (int i = 0; i < capacity; ++i)
            full.append(progressEntry("e" + QString::number(i), 30, 100, 1'000'000 - i));
    }
    storeRaw(QJsonObject{{field, full}});
    auto store = makeStore();

    if (field == "saved") store->toggleSaved("new");
    else if (field == "watchLater") store->toggleWatchLater("new");
    else if (field == "favoriteChannels") store->toggleFavoriteChannel("new");
    else if (field == "hiddenChannels") store->toggleHiddenChannel("new");
    else if (field == "reminders") store->toggleReminder("new");
    else if (field == "history") store->recordWatch("new");
    else store->setProgress("new", 40, 100);

    const QJsonArray after = stored().toObject().value(field).toArray();
    // With 500 positions, e0 to e499, the new one pushes out e499 and e498 comes last.
    QCOMPARE(after.size(), capacity);
    QCOMPARE(after.first().toObject().value("id").toString(), "new");
    // The oldest fell off the end; the one before it is now last.
    QCOMPARE(after.last().toObject().value("id").toString(), "e" + QString::number(capacity - 2));
}

void TestLibraryStore::recordWatch()
{
    auto store = makeStore();
    store->recordWatch("a");
    m_now += 100;
    // The clock has moved by 100 since the first watch, so an unchanged revision and the old `at`
    // below show that the repeat was skipped rather than written with a new time.
    const int revision = store->revision();
    store->recordWatch("a"); // already in front: nothing changes
    QCOMPARE(store->revision(), revision);
    QCOMPARE(store->state().history, (QList<LibraryEntry>{{"a", double(m_now - 100)}}));

    store->recordWatch("b");
    m_now += 100;
    store->recordWatch("a");
    // Watching "a" again once "b" is in front moves it forward with a new time; it does not appear
    // twice.
    QCOMPARE(store->state().history,
             (QList<LibraryEntry>{{"a", double(m_now)}, {"b", double(m_now - 100)}}));
    QVERIFY(store->isInHistory("b"));
    // Watching never touches the undo record.
    QVERIFY(!store->hasUndo());
}

void TestLibraryStore::derivedValues_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("resume");
    QTest::addColumn<QVariant>("fraction");
    QTest::addColumn<bool>("continues");
    // A null variant means that no bar is drawn, which differs from a fraction of 0.
    const QVariant none = QVariant::fromValue(nullptr);
    // Times are cut to whole seconds first, so 19.9 counts as 19 and stays under the 20 needed to
    // resume.
    QTest::newRow("19 s: from the start, no bar") << 19.9 << 1000.0 << 0.0 << none << false;
    QTest::newRow("20 s resumes at 20") << 20.0 << 1000.0 << 20.0 << QVariant(0.02) << true;
    // At 95 percent the video counts as finished: it starts from 0 and leaves the continue list,
    // but the bar still shows 0.95.
    QTest::newRow("950 of 1000 is finished") << 950.0 << 1000.0 << 0.0 << QVariant(0.95) << false;
    // Both numbers lose their fractions: 949 of 1000 is 0.949, just short of finished.
    QTest::newRow("949 of 1000 is not") << 949.7 << 1000.9 << 949.0 << QVariant(0.949) << true;
    // Without a length the video cannot count as finished, so it resumes at 300, and there is
    // nothing to draw a bar against.
    QTest::newRow("no duration: resumes, no bar") << 300.0 << 0.0 << 300.0 << none << true;
    // 1200 of 1000 would be 1.2; the fraction is held at 1.
    QTest::newRow("past the end") << 1200.0 << 1000.0 << 0.0 << QVariant(1.0) << false;
}

void TestLibraryStore::derivedValues()
{
    QFETCH(double, time);
    QFETCH(double, duration);
    QFETCH(double, resume);
    QFETCH(QVariant, fraction);
    QFETCH(bool, continues);
    auto store = makeStore();
    store->setProgress("v", time, duration);
    QCOMPARE(store->resumePosition("v"), resume);
    const QVariant actual = store->progressFraction("v");
    QCOMPARE(actual.isNull(), fraction.isNull());
    if (!fraction.isNull())
        QVERIFY(qFuzzyCompare(actual.toDouble(), fraction.toDouble()));
    // A video is in the continue list exactly in the rows where it resumes above 0.
    QCOMPARE(continueWatching(store->state()).size(), continues ? 1 : 0);
    // Unknown videos start at 0 and draw nothing.
    QCOMPARE(store->resumePosition("other"), 0.0);
    QVERIFY(store->progressFraction("other").isNull());
}

void TestLibraryStore::setProgressIgnoresBadTimes_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("storedDuration");
    // A time that is negative or not finite rejects the whole report. A bad duration, in later
    // rows, only becomes 0 and the position is still kept.
    QTest::newRow("negative time") << -1.0 << 100.0 << false << 0.0;
    QTest::newRow("NaN time") << kNaN << 100.0 << false << 0.0;
    QTest::newRow("infinite time") << kInf << 100.0 << false << 0.0;
    // Zero is a valid position and is stored, although nothing resumes from it.
    QTest::newRow("zero time") << 0.0 << 100.0 << true << 100.0;
    QTest::newRow("NaN duration") << 30.0 << kNaN << true << 0.0;
    // Infinity has no JSON form; stored, it would drop the entry at the next start.
    QTest::newRow("infinite duration") << 30.0 << kInf << true << 0.0;
    QTest::newRow("negative duration") << 30.0 << -5.0 << true << 0.0;
    // Time and duration are both rounded down: 30.9 becomes 30 and 99.9 becomes 99.
    QTest::newRow("fractional") << 30.9 << 99.9 << true << 99.0;
    // No video is that long: such a time is no position, such a length is unknown.
    QTest::newRow("time 2^63") << 9223372036854775808.0 << 100.0 << false << 0.0;
    QTest::newRow("time 1e308") << 1e308 << 100.0 << false << 0.0;
    // The limit of 1e9 is itself still allowed, for the time as for the duration.
    QTest::newRow("the longest time") << 1e9 << 1e9 << true << 1e9;
    QTest::newRow("duration 2^63") << 30.0 << 9223372036854775808.0 << true << 0.0;
    QTest::newRow("duration 1e308") << 30.0 << 1e308 << true << 0.0;
}

void TestLibraryStore::setProgressIgnoresBadTimes()
{
    QFETCH(double, time);
    QFETCH(double, duration);
    // This local hides the method stored(), hence `this->stored()` at the end.
    QFETCH(bool, stored);
    QFETCH(double, storedDuration);
    auto store = makeStore();
    store->setProgress("v", time, duration);
    QCOMPARE(store->state().progress.size(), stored ? 1 : 0);
    if (stored) {
        QCOMPARE(store->state().progress.first().time, std::floor(time));
        QCOMPARE(store->state().progress.first().duration, storedDuration);
    }
    // Whatever was stored reads back whole.
    QCOMPARE(LibraryState::fromStored(this->stored()), store->state());
}

void TestLibraryStore::undoRestoresInPlace()
{
    // The positions are out of `at` order on purpose: v2 has 5, v1 has 9, x has 1. Reading keeps
    // that order, so a later sort by the store can be seen.
    storeRaw(QJsonObject{
        {"saved", entries(3)},
        {"history", entries(3, "v")},
        {"progress", QJsonArray{progressEntry("v2", 40, 100, 5), progressEntry("v1", 40, 100, 9),
                                progressEntry("x", 40, 100, 1)}},
    });
    auto store = makeStore();
    const LibraryState before = store->state();

    // e1 is the middle entry, so an undo that put it in front or at the end would fail.
    store->toggleSaved("e1");
    QCOMPARE(idsOf(store->state().saved), (QStringList{"e0", "e2"}));
    QVERIFY(store->undoLast());
    QCOMPARE(store->state().saved, before.saved);
    QVERIFY(!store->hasUndo());
    // An undo uses up its record; a second call finds nothing and returns false.
    QVERIFY(!store->undoLast());

    // Removing from the history takes the position too; undo brings both back, the
    // positions in `at` order.
    store->removeFromHistory("v1");
    QCOMPARE(idsOf(store->state().history), (QStringList{"v0", "v2"}));
    QCOMPARE(idsOf(store->state().progress), (QStringList{"v2", "x"}));
    QCOMPARE(store->undoMessage(), "undo.removedFromHistory");
    QVERIFY(store->undoLast());
    QCOMPARE(store->state().history, before.history);
    // v1 with 9 now comes before v2 with 5, though the record had them the other way round.
    QCOMPARE(idsOf(store->state().progress), (QStringList{"v1", "v2", "x"}));
    QCOMPARE(LibraryState::fromStored(stored()), store->state());

    store->removeProgress("x");
    QCOMPARE(store->undoText(), "Removed from “Continue watching”");
    QCOMPARE(store->state().history, before.history); // the history keeps it

    store->clearHistory();
    QCOMPARE(store->undoText(), "History cleared");
    QVERIFY(store->state().history.isEmpty() && store->state().progress.isEmpty());
    QCOMPARE(store->state().saved, before.saved);
    QVERIFY(store->undoLast());
    QCOMPARE(store->state().history, before.history);
    // x does not return: clearing the history replaced the undo record of its removal, and the
    // cleared lists no longer held it.
    QCOMPARE(idsOf(store->state().progress), (QStringList{"v1", "v2"}));

    // The message follows the interface language.
    store->toggleSaved("e0");
    QSignalSpy undoChanged(store.get(), &LibraryStore::undoChanged);
    m_texts->setLanguage("uk");
    // The text is translated anew for the same record, so the change of language has to emit
    // undoChanged or a view would keep the old words.
    QCOMPARE(undoChanged.size(), 1);
    QCOMPARE(store->undoText(), "Прибрано зі збережених");
}

void TestLibraryStore::undoKeepsOneRecordAndNeverDoubles()
{
    storeRaw(QJsonObject{{"saved", entries(3)}, {"watchLater", entries(2, "w")}});
    auto store = makeStore();

    // Clearing an empty history offers nothing.
    store->clearHistory();
    QVERIFY(!store->hasUndo());

    store->toggleSaved("e2");
    // The clock does not move before the next removal, so an id taken from the time alone would
    // repeat.
    const double first = store->undoId();
    store->toggleWatchLater("w0"); // same millisecond: still a new record
    QVERIFY(store->undoId() > first);
    QCOMPARE(store->undoMessage(), "undo.removedWatchLater");
    QVERIFY(store->undoLast()); // restores only the latest removal
    QCOMPARE(idsOf(store->state().watchLater), (QStringList{"w0", "w1"}));
    // e2 stays removed, because the removal of w0 took the place of its undo record.
    QCOMPARE(idsOf(store->state().saved), (QStringList{"e0", "e1"}));

    // An entry that came back in the meantime is not doubled by the undo.
    store->toggleSaved("e1");
    // Moves the clock so that w1, when added again, gets a later time than the entry held by the
    // undo record.
    m_now += 5;
    store->toggleWatchLater("w1");
    store->toggleWatchLater("w1"); // back, newer
    QVERIFY(store->undoLast());
    // The undo reports success, but the newer w1 keeps its place in front instead of going back
    // behind w0.
    QCOMPARE(idsOf(store->state().watchLater), (QStringList{"w1", "w0"}));

    store->toggleSaved("e0");
    QVERIFY(store->hasUndo());
    store->dismissUndo();
    QVERIFY(!store->hasUndo());
    QVERIFY(!store->undoLast());
    // e2 and e1 lost their undo to later removals and e0 lost it to dismissUndo(), so nothing is
    // left.
    QCOMPARE(idsOf(store->state().saved), QStringList{});
}

void TestLibraryStore::dropRemindersAndReset()
{
    storeRaw(QJsonObject{{"reminders", entries(4)}, {"saved", entries(1)}});
    auto store = makeStore();
    // An id without a reminder is passed over and does not stop the others from being dropped.
    store->dropReminders({"e1", "e3", "unknown"});
    QCOMPARE(idsOf(store->state().reminders), (QStringList{"e0", "e2"}));
    QVERIFY(store->hasReminder("e2"));
    QVERIFY(!store->hasReminder("e1"));

    store->toggleSaved("e0");
    store->reset();
    QCOMPARE(store->state(), LibraryState());
    QVERIFY(store->hasUndo()); // reset leaves the undo record
    QCOMPARE(LibraryState::fromStored(stored()), LibraryState());
}

void TestLibraryStore::importCounts_data()
{
    QTest::addColumn<QJsonObject>("local");
    QTest::addColumn<QJsonObject>("incoming");
    QTest::addColumn<int>("added");
    QTest::addColumn<QJsonObject>("expected");

    // The local library of several rows: a at 20 and b at 10.
    const QJsonObject ab{{"saved", QJsonArray{QJsonObject{{"id", "a"}, {"at", 20}},
                                              QJsonObject{{"id", "b"}, {"at", 10}}}}};
    QTest::newRow("same library adds nothing") << ab << ab << 0 << ab;
    // The known "a" keeps its local time 20 over the incoming 5. Sorted by time this gives c 30, a
    // 20, d 15, b 10: four entries where there were two, so 2 added.
    QTest::newRow("3 saved, 1 known: 2")
        << ab
        << QJsonObject{{"saved", QJsonArray{QJsonObject{{"id", "c"}, {"at", 30}},
                                            QJsonObject{{"id", "a"}, {"at", 5}},
                                            QJsonObject{{"id", "d"}, {"at", 15}}}}}
        << 2
        << QJsonObject{{"saved", QJsonArray{QJsonObject{{"id", "c"}, {"at", 30}},
                                            QJsonObject{{"id", "a"}, {"at", 20}},
                                            QJsonObject{{"id", "d"}, {"at", 15}},
                                            QJsonObject{{"id", "b"}, {"at", 10}}}}};
    // b goes from 10 to 99 and moves to the front, but the list is no longer than before, so 0 is
    // reported.
    QTest::newRow("newer entry replaces, count stays")
        << ab << QJsonObject{{"saved", QJsonArray{QJsonObject{{"id", "b"}, {"at", 99}}}}} << 0
        << QJsonObject{{"saved", QJsonArray{QJsonObject{{"id", "b"}, {"at", 99}},
                                            QJsonObject{{"id", "a"}, {"at", 20}}}}};
    // Both have `at` 50, so the local position of 10 stays and the incoming 90 is ignored.
    QTest::newRow("equal at keeps the local entry")
        << QJsonObject{{"progress", QJsonArray{progressEntry("p", 10, 100, 50)}}}
        << QJsonObject{{"progress", QJsonArray{progressEntry("p", 90, 100, 50)}}} << 0
        << QJsonObject{{"progress", QJsonArray{progressEntry("p", 10, 100, 50)}}};
    // Both positions arrive, the later one first, yet the count stays 0.
    QTest::newRow("positions only count 0 but merge")
        << ab
        << QJsonObject{{"progress", QJsonArray{progressEntry("p", 40, 100, 7),
                                               progressEntry("q", 40, 100, 8)}}}
        << 0
        << QJsonObject{{"saved", ab["saved"]},
                       {"progress", QJsonArray{progressEntry("q", 40, 100, 8),
                                               progressEntry("p", 40, 100, 7)}}};
    // 1 + 2 + 3 + 4 + 5 + 6 = 21; the one position is left out of the sum.
    QTest::newRow("every list counts but progress")
        << QJsonObject{}
        << QJsonObject{{"saved", entries(1)}, {"watchLater", entries(2)}, {"history", entries(3)},
                       {"favoriteChannels", entries(4)}, {"hiddenChannels", entries(5)},
                       {"reminders", entries(6)}, {"progress", QJsonArray{progressEntry("p", 1, 1, 1)}}}
        << 21
        << QJsonObject{{"saved", entries(1)}, {"watchLater", entries(2)}, {"history", entries(3)},
                       {"favoriteChannels", entries(4)}, {"hiddenChannels", entries(5)},
                       {"reminders", entries(6)}, {"progress", QJsonArray{progressEntry("p", 1, 1, 1)}}};
    // 1001 entries are cut back to 1000. The new one is in, but the list has not grown, so the
    // count is 0. The empty expected object is not used: importCounts() checks this row by itself.
    QTest::newRow("cut to capacity, newest kept")
        << QJsonObject{{"history", entries(1000, "old")}}
        << QJsonObject{{"history", QJsonArray{QJsonObject{{"id", "new"}, {"at", 2'000'000}}}}}
        << 0 << QJsonObject{};
    // Merging turns two entries into one. A plain difference in length would be -1, so the count
    // must stop at 0.
    QTest::newRow("duplicates in the local record are merged away, count not negative")
        << QJsonObject{{"saved", QJsonArray{QJsonObject{{"id", "a"}, {"at", 1}},
                                            QJsonObject{{"id", "a"}, {"at", 2}}}}}
        << QJsonObject{} << 0
        << QJsonObject{{"saved", QJsonArray{QJsonObject{{"id", "a"}, {"at", 2}}}}};
}

void TestLibraryStore::importCounts()
{
    QFETCH(QJsonObject, local);
    QFETCH(QJsonObject, incoming);
    QFETCH(int, added);
    QFETCH(QJsonObject, expected);
    storeRaw(local);
    auto store = makeStore();
    QCOMPARE(store->importLibrary(LibraryState::fromStored(incoming)), added);
    // Comparing with a QByteArray compares the characters of the tag; two plain C strings would
    // compare their addresses.
    if (QTest::currentDataTag() == QByteArray("cut to capacity, newest kept")) {
        QCOMPARE(store->state().history.size(), 1000);
        QCOMPARE(store->state().history.first().id, "new");
        // The 1000 old entries run from old0 to old999, and the oldest made room for the new one.
        QCOMPARE(store->state().history.last().id, "old998");
    } else {
        QCOMPARE(store->state(), LibraryState::fromStored(expected));
    }
    QCOMPARE(LibraryState::fromStored(stored()), store->state());
}

void TestLibraryStore::readingStoredRecord_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("progress");
    const QStringList none;
    // A null string means that no record is written at all, unlike an empty one.
    QTest::newRow("absent") << QString() << none << none;
    QTest::newRow("not JSON") << "{saved:" << none << none;
    QTest::newRow("a list") << R"([{"saved":[]}])" << none << none;
    QTest::newRow("null") << "null" << none << none;
    QTest::newRow("a number") << "12" << none << none;
    QTest::newRow("lists of the wrong type") << R"({"saved":{"id":"a","at":1},"progress":"x"})"
                                             << none << none;
    // An entry goes when a needed member is missing or has the wrong type: b has no `at`, c has a
    // string, 7 is no id. e stays despite its extra member, and the second "a" stays as a
    // duplicate. Among the positions q, r and s fail on time or duration.
    QTest::newRow("malformed entries dropped one by one")
        << R"({"saved":[{"id":"a","at":1},{"id":"b"},{"id":"c","at":"5"},{"id":7,"at":1},
               "d",null,[],{"id":"e","at":3,"extra":true},{"id":"a","at":0}],
              "progress":[{"id":"p","time":5,"duration":9,"at":1},{"id":"q","time":"5","duration":9,"at":1},
               {"id":"r","time":5,"at":1},{"id":"s","time":5,"duration":null,"at":1}]})"
        << QStringList{"a", "e", "a"} << QStringList{"p"};
}

void TestLibraryStore::readingStoredRecord()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, progress);
    if (!raw.isNull())
        m_storage->writeRaw("sv.library.v1", raw);
    auto store = makeStore();
    // Kept as stored: order and duplicates stay until an operation touches the list.
    QCOMPARE(idsOf(store->state().saved), saved);
    QCOMPARE(idsOf(store->state().progress), progress);
    // The count includes duplicates, as it is the length of the list.
    QCOMPARE(store->savedCount(), saved.size());
    // And the store works on.
    store->toggleSaved("z");
    QCOMPARE(store->state().saved.first().id, "z");
}

void TestLibraryStore::damagedRecordIsSalvagedAndKeptAside_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("progress");
    // Says whether the first change is expected to put the old text aside.
    QTest::addColumn<bool>("damaged");
    const QStringList none;
    // The text is no valid JSON as a whole, yet the two entries that are complete are recovered;
    // the half-written third is dropped.
    QTest::newRow("cut off in the third entry, two complete")
        << R"({"saved":[{"id":"a","at":2},{"id":"b","at":1},{"id":"c","a)" << QStringList{"a", "b"}
        << none << true;
    // The lists before the break are read in full, and in the broken one p is complete while q is
    // not.
    QTest::newRow("cut off in a later list")
        << R"({"saved":[{"id":"a","at":2}],"watchLater":[],"history":[{"id":"h","at":1}],"progress":[{"id":"p","time":30,"duration":100,"at":1},{"id":"q","time":4)"
        << QStringList{"a"} << QStringList{"p"} << true;
    QTest::newRow("not JSON") << "{saved:[" << none << none << true;
    QTest::newRow("a list") << R"([{"saved":[]}])" << none << none << true;
    QTest::newRow("a list where a list of entries belongs")
        << R"({"saved":{"id":"a","at":1}})" << none << none << true;
    // b is dropped for its string `at`, while a is kept even though it has a member too many.
    QTest::newRow("entries of an unknown shape")
        << R"({"saved":[{"id":"a","at":1,"title":"A"},{"id":"b","at":"1"}]})" << QStringList{"a"}
        << none << true;
    // The entry itself is fine; the unknown member alone is enough for the text to be put aside.
    QTest::newRow("a member this version does not know")
        << R"({"saved":[{"id":"a","at":1}],"playlists":[]})" << QStringList{"a"} << none << true;
    // A time out of bounds drops the position, as for p, q and r. An out-of-range `at` or length
    // does not drop the entry, so a and s remain.
    QTest::newRow("numbers out of bounds")
        << R"({"saved":[{"id":"a","at":1e300}],"progress":[{"id":"p","time":1e300,"duration":9,"at":1},{"id":"q","time":1e400,"duration":9,"at":1},{"id":"r","time":-1,"duration":9,"at":1},{"id":"s","time":30,"duration":1e308,"at":-5}]})"
        << QStringList{"a"} << QStringList{"s"} << true;
    // NaN and Infinity are not JSON, so a strict parser refuses the whole text; b is still
    // recovered from it.
    QTest::newRow("NaN and infinities")
        << R"({"saved":[{"id":"a","at":NaN},{"id":"b","at":1}],"progress":[{"id":"p","time":Infinity,"duration":9,"at":1}]})"
        << QStringList{"b"} << none << true;
    QTest::newRow("clean, every list")
        << R"({"saved":[{"id":"a","at":1}],"watchLater":[],"history":[],"progress":[{"id":"p","time":30,"duration":100,"at":1}],"favoriteChannels":[],"hiddenChannels":[],"reminders":[]})"
        << QStringList{"a"} << QStringList{"p"} << false;
    // Missing lists and duplicates are no damage, so no copy is made.
    QTest::newRow("clean, an older shape without some lists")
        << R"({"saved":[{"id":"a","at":1},{"id":"a","at":0}]})" << QStringList{"a", "a"} << none << false;
}

void TestLibraryStore::damagedRecordIsSalvagedAndKeptAside()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, progress);
    QFETCH(bool, damaged);
    m_storage->writeRaw("sv.library.v1", raw);
    {
        // A start that changes nothing leaves the record as it was, byte for byte.
        auto store = makeStore();
        QCOMPARE(idsOf(store->state().saved), saved);
        QCOMPARE(idsOf(store->state().progress), progress);
    }
    QCOMPARE(m_storage->readRaw("sv.library.v1"), std::optional<QString>(raw));

    // The second start has to recover the same entries as the first, since the record is still the
    // old text.
    auto store = makeStore();
    QCOMPARE(idsOf(store->state().saved), saved);
    store->toggleWatchLater("w"); // the viewer's first change
    // The damaged text went aside before the change replaced it; a clean one did not.
    const QStringList copies = m_storage->damagedCopies("sv.library.v1");
    if (damaged) {
        QCOMPARE(copies.size(), 1);
        // The copy holds the whole old text, including the parts that could not be recovered.
        QCOMPARE(m_storage->readRaw(copies.first()), std::optional<QString>(raw));
    } else {
        QCOMPARE(copies, QStringList());
    }
    // What was salvaged is what is stored now, with the change.
    const LibraryState now = LibraryState::fromStored(stored());
    QCOMPARE(now, store->state());
    QCOMPARE(idsOf(now.saved), saved);
    QCOMPARE(idsOf(now.watchLater), QStringList{"w"});

    // Later changes keep no more copies.
    store->toggleSaved("z");
    store->setProgress("v", 40, 100);
    // Positions are written with a delay, so this forces the write that could have made another
    // copy.
    m_storage->flush();
    QCOMPARE(m_storage->damagedCopies("sv.library.v1"), copies);
}

void TestLibraryStore::startWithoutChangeWritesNothing()
{
    // Compared by the bytes of the database and its log: a start that changes nothing
    // writes nothing, whatever the record holds.
    const QString file = m_dir->filePath("storage.sqlite3");
    // Joins the database file and its log; a file that is missing counts as empty. The '|' after
    // each marks where one ends and the next begins.
    auto bytes = [&] {
        QByteArray all;
        for (const QString& name : {file, file + "-wal"}) {
            QFile f(name);
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
            all += '|';
        }
        return all;
    };
    // The first text lacks its closing brace and the second is valid, so both the salvaging and
    // the ordinary start are covered.
    for (const QString& raw : {QStringLiteral(R"({"saved":[{"id":"a","at":1}],"x":1)"),
                               QStringLiteral(R"({"saved":[{"id":"a","at":1}]})")}) {
        m_storage->writeRaw("sv.library.v1", raw);
        // Puts the test's own record on disk before the bytes are taken, or that write could be
        // mistaken for one by the store.
        m_storage->flush();
        const QByteArray before = bytes();
        for (auto role : {LibraryStore::Role::Main, LibraryStore::Role::ReadOnly}) {
            auto store = makeStore(role);
            // Destroying the store is part of the check, as closing is also a moment when it
            // writes positions that are still waiting.
            store.reset(); // the window closes
            QCOMPARE(bytes(), before);
        }
    }
    // An absent record stays absent.
    m_storage->removeRaw("sv.library.v1");
    // Builds a store on no record and destroys it at once; it must not leave an empty record
    // behind.
    makeStore().reset();
    QVERIFY(!m_storage->readRaw("sv.library.v1"));
}

void TestLibraryStore::storedNumbersAreBounded()
{
    // Read from storage or from an import, times stay within what can be cast and shown.
    const QJsonObject record{
        {"saved", QJsonArray{QJsonObject{{"id", "a"}, {"at", 1e300}},
                             QJsonObject{{"id", "b"}, {"at", -1e300}}}},
        {"progress", QJsonArray{progressEntry("p", 9.3e18, 100, 1), progressEntry("q", 30, 1e308, 1),
                                progressEntry("r", 30, -4, 1), progressEntry("s", 1e9, 2e9, 1)}}};
    const LibraryState state = LibraryState::fromStored(record);
    // An `at` out of range is moved to the nearest bound and the entry stays: 1e300 becomes the
    // upper limit and -1e300 becomes 0.
    QCOMPARE(state.saved, (QList<LibraryEntry>{{"a", 253402300799999.0}, {"b", 0}}));
    // p is dropped for its time of 9.3e18. The lengths 1e308, -4 and 2e9 all become 0, meaning
    // unknown, while the time of s, exactly 1e9, is still accepted.
    QCOMPARE(state.progress, (QList<ProgressEntry>{{"q", 30, 0, 1}, {"r", 30, 0, 1}, {"s", 1e9, 0, 1}}));

    // A position report of that size is no position; a length of that size is unknown.
    auto store = makeStore();
    store->setProgress("v", 9.3e18, 100);
    QVERIFY(store->state().progress.isEmpty());
    store->setProgress("v", 30, 1e308);
    QCOMPARE(store->state().progress.first().duration, 0.0);
}

void TestLibraryStore::userActionsAreCommittedOnReturn()
{
    auto store = makeStore();
    // The position comes first, so it is still waiting to be written when the toggle commits; the
    // toggle must take it along.
    store->setProgress("v", 100, 200);
    store->toggleSaved("a");
    // Another connection to the file sees the action at once, with the position before it.
    auto other = KeyValueDatabase::open(m_dir->filePath("storage.sqlite3"));
    // Read with the raw key, since this connection has no Storage in front of it. The store's own
    // connection would also see changes not yet committed, so it could not prove the commit.
    const auto text = other->get("sv.library.v1");
    QVERIFY(text);
    const LibraryState seen = LibraryState::fromStored(QJsonDocument::fromJson(text->toUtf8()).object());
    QCOMPARE(idsOf(seen.saved), QStringList{"a"});
    QCOMPARE(idsOf(seen.progress), QStringList{"v"});

    // Positions are written behind; closing the window puts them on disk.
    for (int i = 0; i < 50; ++i)
        store->setProgress("v", 100 + i, 200);
    // Destroying the store writes the last waiting position, 100 + 49 = 149.
    store.reset();
    const auto later = other->get("sv.library.v1");
    QCOMPARE(LibraryState::fromStored(QJsonDocument::fromJson(later->toUtf8()).object()).progress.first().time,
             149.0);
}

void TestLibraryStore::readOnlyWindowNeverWrites()
{
    // The floating window reads the record at its start and never writes it, not even
    // back unchanged: by then the main window may have changed it.
    const QString raw = R"({"saved":[{"id":"a","at":1},{"id":"b"}],"junk":1})";
    m_storage->writeRaw("sv.library.v1", raw);
    auto floating = makeStore(LibraryStore::Role::ReadOnly);
    QCOMPARE(idsOf(floating->state().saved), QStringList{"a"});
    // Forces out any write the read-only store might have queued, so that the comparison below
    // would notice it.
    m_storage->flush();
    QCOMPARE(m_storage->readRaw("sv.library.v1"), std::optional<QString>(raw));

    auto main = makeStore();
    // The first change by the main store replaces the damaged text, which is the moment the copy
    // is made.
    main->toggleSaved("c");
    // From here each call on the floating store would alter the record if it wrote: it would add
    // d, a position, or empty lists over the main store's work.
    floating->toggleSaved("d");
    floating->setProgress("v", 100, 200);
    floating->clearHistory();
    floating->reset();
    // A read-only store reports nothing imported and nothing undone.
    QCOMPARE(floating->importLibrary(main->state()), 0);
    QVERIFY(!floating->undoLast());
    // Closed before the record is checked, since closing is another moment when a store could
    // write.
    floating.reset();
    // c is the main store's addition and a was salvaged; b had no `at` and was dropped on reading.
    // The absence of d shows that the floating store wrote nothing.
    QCOMPARE(idsOf(LibraryState::fromStored(stored()).saved), (QStringList{"c", "a"}));
    // The damaged text was kept once, by the window that replaced it.
    QCOMPARE(m_storage->damagedCopies("sv.library.v1").size(), 1);
}

QTEST_GUILESS_MAIN(TestLibraryStore)
#include "tst_librarystore.moc"
