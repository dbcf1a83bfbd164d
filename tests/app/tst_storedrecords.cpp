/*
 * Puts six kinds of stored record through one procedure: write a raw text under the key, start a
 * reader, compare what it read, make a change and see what became of the old text. start() hides
 * the differences between the readers behind Started, so a table row needs just the text, the
 * expected reading and whether a copy is due. Two Storage objects on one database stand for two
 * starts of the program. The start without a change has to come first, because the first change
 * replaces the text under test.
 */
#include "autoplaysleep.h"
#include "consent.h"
#include "followsstore.h"
#include "keyvaluedatabase.h"
#include "layoutstate.h"
#include "playlistorderstore.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace elmiro;

// Every record and preference of a window as its reader meets it damaged: what is read is
// salvaged, a start leaves the stored text as it is, and the first change keeps the text
// aside (byte for byte) before it replaces it; a clean value is replaced without a copy.
// The library's own record has its cases in the library store's test.

namespace {

// A new record needs a key in fullKey(), a case in start() and rows in the table.
enum class Record { Settings, Follows, Consent, PlaylistOrder, Sidebar, Autoplay };

QString fullKey(Record record)
{
    switch (record) {
    case Record::Settings: return "sv.settings.v1";
    case Record::Follows: return "sv.follows.v1";
    case Record::Consent: return "sv.consent.v1";
    case Record::PlaylistOrder: return "sv.playlistOrder";
    case Record::Sidebar: return "sv.sidebar.collapsed";
    // Leaves the switch for the return below, so that the function ends with a value on every
    // path.
    case Record::Autoplay: break;
    }
    return "sv.autoplayNext";
}

// A reader started on the storage: what it read, in a few words, and a change.
struct Started {
    // Owns the object that the two functions below point to, so they may be called only while it
    // lives. Moving a Started is fine, as the object itself stays where it is.
    std::unique_ptr<QObject> reader;
    std::function<QString()> seen;
    std::function<void()> change;
};

// The readers are built on the given storage and texts, so both must outlive the result.
Started start(Record record, Storage& storage, Texts& texts)
{
    Started s;
    switch (record) {
    case Record::Settings: {
        // "en" is the interface language for a record that names none, which is where the "en" in
        // many expected strings comes from.
        auto* settings = new Settings(storage, texts, "en");
        s.reader.reset(settings);
        s.seen = [settings] {
            return settings->theme() + "/" + settings->uiLanguage() + "/"
                + settings->contentLanguages().join(",");
        };
        // Flips the value instead of setting it, so the second call in the test is a real change
        // as well.
        s.change = [settings] { settings->setUnwatchedOnly(!settings->unwatchedOnly()); };
        break;
    }
    case Record::Follows: {
        auto* follows = new FollowsStore(storage, texts, nullptr);
        s.reader.reset(follows);
        s.seen = [follows] {
            QStringList out;
            for (const FollowEntry& e : follows->entries())
                out << e.kind.left(1) + ":" + e.slug;
            return out.join(",");
        };
        // The first call adds this entry and the second takes it away again, so both alter the
        // list.
        s.change = [follows] { follows->toggleFollow("person", "new", "New"); };
        break;
    }
    case Record::Consent: {
        // A fixed clock, in milliseconds, keeps the test independent of the real time.
        auto* consent = new Consent(storage, [] { return 1'700'000'000'000; }, nullptr);
        s.reader.reset(consent);
        s.seen = [consent] { return consent->isOpen() ? "accepted" : "not accepted"; };
        s.change = [consent] { consent->accept(); };
        break;
    }
    case Record::PlaylistOrder: {
        auto* order = new PlaylistOrderStore(storage, nullptr);
        s.reader.reset(order);
        s.seen = [order] {
            QStringList out;
            // Asks about the ids used in the table; the change below uses another one and does not
            // disturb them.
            for (const char* id : {"PL1", "PL2"})
                if (order->isNewestFirst(id))
                    out << id;
            return out.join(",");
        };
        s.change = [order] { order->setNewestFirst("PL9", true); };
        break;
    }
    case Record::Sidebar: {
        auto* layout = new LayoutState(storage, nullptr);
        s.reader.reset(layout);
        s.seen = [layout] { return layout->storedCollapsed() ? "collapsed" : "open"; };
        s.change = [layout] { layout->toggleSidebar(); };
        break;
    }
    case Record::Autoplay: {
        auto* autoplay = new player::AutoplaySleep(&storage, &texts);
        s.reader.reset(autoplay);
        s.seen = [autoplay] { return autoplay->autoplay() ? "on" : "off"; };
        s.change = [autoplay] { autoplay->setAutoplay(!autoplay->autoplay()); };
        break;
    }
    }
    return s;
}

} // namespace

// Lets Record be the type of a data column. The macro has to stand at global scope, so it comes
// after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Record)

class TestStoredRecords : public QObject {
    Q_OBJECT
private slots:
    void damagedValuesAreSalvagedAndKeptAside_data();
    void damagedValuesAreSalvagedAndKeptAside();
};

void TestStoredRecords::damagedValuesAreSalvagedAndKeptAside_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<bool>("damaged");

    const auto row = [](const char* name, Record record, const QString& raw, const QString& seen,
                        bool damaged) { QTest::newRow(name) << record << raw << seen << damaged; };
    // The text breaks off inside "home". The members that were complete before that point are
    // still read.
    row("settings cut off", Record::Settings,
        R"({"theme":"dark","uiLanguage":"ru","contentLanguages":["uk","ru"],"home":{"showSho)",
        "dark/ru/uk,ru", true);
    row("settings not JSON", Record::Settings, "{theme:dark}", "system/en/uk,ru,en", true);
    row("settings of the wrong type", Record::Settings, R"(["dark"])", "system/en/uk,ru,en", true);
    // One bad field falls back to its default and does not spoil the theme next to it, but the
    // record still counts as damaged.
    row("settings with a field of the wrong type", Record::Settings,
        R"({"theme":"dark","autoFloat":"no"})", "dark/en/uk,ru,en", true);
    row("settings with a value this version does not know", Record::Settings,
        R"({"theme":"sepia","uiLanguage":"en"})", "system/en/uk,ru,en", true);
    // All the known members are readable, yet a copy is expected: it preserves the member that
    // this version cannot interpret.
    row("settings with a member this version does not know", Record::Settings,
        R"({"theme":"dark","future":{"a":1}})", "dark/en/uk,ru,en", true);
    row("settings with an unknown language dropped", Record::Settings,
        R"({"contentLanguages":["uk","de"]})", "system/en/uk", true);
    // Missing members are not damage. They take their defaults and no copy is made.
    row("settings, older and clean", Record::Settings, R"({"theme":"dark"})", "dark/en/uk,ru,en",
        false);
    // The stored language wins over the "en" that start() passes in.
    row("settings, whole and clean", Record::Settings,
        toJsonText(SettingsRecord::defaults("ru").toJson()), "system/ru/uk,ru", false);

    // The third entry is incomplete and is dropped; the two before it remain, giving "p:a,t:b".
    row("follows cut off after two", Record::Follows,
        R"([{"kind":"person","slug":"a","title":"A"},{"kind":"topic","slug":"b","title":"B"},{"kind":"per)",
        "p:a,t:b", true);
    row("follows of an unknown kind", Record::Follows,
        R"([{"kind":"channel","slug":"c","title":"C"},{"kind":"person","slug":"a","title":"A"}])",
        "p:a", true);
    row("follows of the wrong type", Record::Follows, R"({"kind":"person"})", "", true);
    row("follows, clean", Record::Follows, R"([{"kind":"person","slug":"a","title":"A"}])", "p:a",
        false);

    // The version alone decides whether consent holds, so a cut or absurd time damages the record
    // without withdrawing the consent.
    row("consent cut off in its time", Record::Consent,
        R"({"version":"2026-11-25","acceptedAt":17000)", "accepted", true);
    row("consent at an absurd time", Record::Consent,
        R"({"version":"2026-11-25","acceptedAt":1e300})", "accepted", true);
    row("consent of the wrong type", Record::Consent, R"("2026-11-25")", "not accepted", true);
    // Well formed, so not damaged, although it no longer counts as consent. The two questions are
    // answered separately.
    row("consent to an older document, clean", Record::Consent,
        R"({"version":"2025-01-01","acceptedAt":1})", "not accepted", false);
    row("consent, clean", Record::Consent, R"({"version":"2026-11-25","acceptedAt":1700000000000})",
        "accepted", false);

    // The value for PL2 is cut to "new" and is not guessed to be "newest", so PL1 alone is
    // reported.
    row("playlist order cut off", Record::PlaylistOrder, R"({"PL1":"newest","PL2":"new)", "PL1",
        true);
    row("playlist order of the wrong type", Record::PlaylistOrder, R"(["PL1"])", "", true);
    row("playlist order, clean", Record::PlaylistOrder, R"({"PL2":"newest"})", "PL2", false);

    row("sidebar not JSON", Record::Sidebar, "tru", "open", true);
    row("sidebar of the wrong type", Record::Sidebar, R"("yes")", "open", true);
    row("sidebar, clean", Record::Sidebar, "true", "collapsed", false);

    // This record is a bare "1" for on. Another word reads as off and is kept aside.
    row("autoplay of no known value", Record::Autoplay, "yes", "off", true);
    row("autoplay, clean", Record::Autoplay, "1", "on", false);
}

void TestStoredRecords::damagedValuesAreSalvagedAndKeptAside()
{
    QFETCH(Record, record);
    QFETCH(QString, raw);
    QFETCH(QString, seen);
    QFETCH(bool, damaged);
    // Declared before the database so that the folder is removed last, after the file in it is no
    // longer used.
    QTemporaryDir dir;
    auto db = KeyValueDatabase::open(dir.filePath("s.sqlite3"));
    Storage storage(db);
    Texts texts(nullptr);
    const QString key = fullKey(record);
    // Written straight to the database, past Storage, so the reader meets exactly this text.
    db->set(key, raw);

    {
        // A window that starts and closes without a change writes nothing.
        Started first = start(record, storage, texts);
        QCOMPARE(first.seen(), seen);
    }
    // The first reader is gone by now, so the flush also brings out anything it left to be written
    // on closing.
    storage.flush();
    QCOMPARE(db->get(key), std::optional<QString>(raw));

    // A second Storage starts without whatever the first one remembered about the key, so it has
    // to find the damage again.
    Storage later(db); // the next start
    Started second = start(record, later, texts);
    QCOMPARE(second.seen(), seen);
    second.change();
    // No flush in between: the new value must be readable as soon as the change returns.
    QVERIFY(db->get(key) != std::optional<QString>(raw));
    // The list holds the keys of the copies, not their texts; the text is fetched by key below.
    const QStringList copies = later.damagedCopies(key);
    QCOMPARE(copies.size(), damaged ? 1 : 0);
    if (damaged)
        QCOMPARE(db->get(copies.first()), std::optional<QString>(raw));
    // Once replaced, the key is like any other: no further copies.
    second.change();
    // A damaged row stays at its one copy and a clean row at none, since the text replaced this
    // time was written by the reader itself.
    QCOMPARE(later.damagedCopies(key), copies);
}

QTEST_GUILESS_MAIN(TestStoredRecords)
#include "tst_storedrecords.moc"
