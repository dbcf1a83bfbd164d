/*
 * Checks the library's backup file: its exact text and name, which files are accepted, and the
 * export and import that run through the host's dialogs. A fake bridge supplies the dialog and
 * write results and records the calls made to it. The flows that go through a dialog finish later,
 * so those tests run the event loop until the backup is no longer busy or its message has arrived.
 * Tests that need a stored library write it before makeBackup(), which builds the store over that
 * storage, and m_now is the clock for store and backup alike.
 */
#include "bounds.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "keyvaluedatabase.h"
#include "librarybackup.h"
#include "librarystore.h"
#include "storage.h"
#include "texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace elmiro;

namespace {

// Builds n entries, newest first, each one millisecond older than the one before: entries(3, "s",
// 400) gives s0 at 400, s1 at 399 and s2 at 398.
QJsonArray entries(int n, const QString& prefix, double newest)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", prefix + QString::number(i)}, {"at", newest - i}});
    return out;
}

// Wraps a library value in the file's outer object. An Undefined value leaves its key out
// altogether, whereas Null is written as null; the rows "no library" and "library is null" rest on
// that difference.
QByteArray backupFile(const QJsonValue& library, const QJsonValue& kind = "selvant-media-library")
{
    QJsonObject file{{"version", 1}, {"exportedAt", "2026-01-01T00:00:00.000Z"}, {"library", library}};
    if (!kind.isUndefined())
        file.insert("kind", kind);
    return QJsonDocument(file).toJson();
}

} // namespace

class TestLibraryBackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileText();
    void fileNameUsesTheUtcDate_data();
    void fileNameUsesTheUtcDate();
    void readingFiles_data();
    void readingFiles();
    void fileTimesAreBounded();
    void exportFlow_data();
    void exportFlow();
    void exportNeedsEntriesBesidesPositions();
    void importFlow();
    void aCancelledDialogLeavesNoEarlierOutcome();
    void exportedFileImportsUnchanged();

private:
    std::unique_ptr<LibraryBackup> makeBackup();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<FakeHostBridge> m_bridge;
    std::unique_ptr<LibraryStore> m_library;
    // Milliseconds since the epoch. The clocks read this field at every call, so a test moves time
    // on by changing it.
    qint64 m_now = 0;
};

void TestLibraryBackup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    m_texts->setLanguage("en");
    m_bus = std::make_unique<EventBus>();
    m_bridge = std::make_unique<FakeHostBridge>("main", *m_bus);
    // 10:00 UTC, which fileText() expects to find again in exportedAt.
    m_now = QDateTime(QDate(2026, 11, 25), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The library goes before the storage it was built on, and the bridge while its event bus still
// exists. The storage is dropped here so that it is gone when the next init() replaces the
// temporary directory.
void TestLibraryBackup::cleanup()
{
    m_library.reset();
    m_bridge.reset();
    m_storage.reset();
}

// Builds a main-window library over the current storage and a backup working on it. The library
// stays in m_library while the backup belongs to the caller; the tests hold it in a local
// variable, so it is destroyed before cleanup() drops the library. A second call in one test would
// replace the library under the first backup.
std::unique_ptr<LibraryBackup> TestLibraryBackup::makeBackup()
{
    auto clock = [this] { return m_now; };
    m_library = std::make_unique<LibraryStore>(*m_storage, *m_texts, LibraryStore::Role::Main, clock,
                                               nullptr);
    return std::make_unique<LibraryBackup>(*m_library, *m_texts, m_bridge.get(), clock, nullptr);
}

// Pins the file down character by character: the order of keys, the indent of two spaces, empty
// lists written out, and whole numbers without a fraction while 1.5 keeps its own. QJsonDocument
// would not give this text, as it sorts the keys of an object and indents by four.
void TestLibraryBackup::fileText()
{
    LibraryState state;
    state.saved = {{"a\"b", 1764064800000}, {"c", 1.5}};
    state.progress = {{"p", 120, 3600, 1764064800001}};
    const QString expected = R"({
  "kind": "selvant-media-library",
  "version": 1,
  "exportedAt": "2026-11-25T10:00:00.042Z",
  "library": {
    "saved": [
      {
        "id": "a\"b",
        "at": 1764064800000
      },
      {
        "id": "c",
        "at": 1.5
      }
    ],
    "watchLater": [],
    "history": [],
    "progress": [
      {
        "id": "p",
        "time": 120,
        "duration": 3600,
        "at": 1764064800001
      }
    ],
    "favoriteChannels": [],
    "hiddenChannels": [],
    "reminders": []
  }
})";
    // The 42 ms show up as ".042", so the milliseconds are neither dropped nor left unpadded.
    QCOMPARE(backup::fileText(state, m_now + 42), expected);
    QCOMPARE(backup::readFile(expected.toUtf8()), std::optional<LibraryState>(state));

    // Ids with control characters, quotes and non-Latin text survive the round trip.
    LibraryState odd;
    // The emoji takes two UTF-16 units in a QString, so escaping unit by unit must not tear the
    // pair apart.
    odd.saved = {{QString::fromUtf8("видео\n\t\\\x01 😀"), 5}};
    QCOMPARE(backup::readFile(backup::fileText(odd, m_now).toUtf8()), std::optional<LibraryState>(odd));
}

// Each row gives a local time on 25 November 2026 and the UTC moment it stands for. Tokyo is nine
// hours ahead, so 00:30 there is 15:30 on the 24th; New York is five behind in November, so 23:30
// there is 04:30 on the 26th.
void TestLibraryBackup::fileNameUsesTheUtcDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QTime>("localTime");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("exportedAt");
    QTest::newRow("just after midnight east of UTC")
        << QByteArray("Asia/Tokyo") << QTime(0, 30) << "elmiro-library-2026-11-24.json"
        << "2026-11-24T15:30:00.000Z";
    // The boundary itself: 09:00 in Tokyo is midnight UTC, the first moment that belongs to the
    // 25th.
    QTest::newRow("later the same day") << QByteArray("Asia/Tokyo") << QTime(9, 0)
                                        << "elmiro-library-2026-11-25.json"
                                        << "2026-11-25T00:00:00.000Z";
    QTest::newRow("late evening west of UTC")
        << QByteArray("America/New_York") << QTime(23, 30) << "elmiro-library-2026-11-26.json"
        << "2026-11-26T04:30:00.000Z";
}

void TestLibraryBackup::fileNameUsesTheUtcDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(QTime, localTime);
    QFETCH(QString, name);
    QFETCH(QString, exportedAt);
    const QByteArray previous = qgetenv("TZ");
    // The zone is changed for the whole process, since Qt::LocalTime follows it. tzset() makes the
    // C library read TZ again; without it the conversion could still use the zone before.
    qputenv("TZ", zone);
    tzset();
    const qint64 now = QDateTime(QDate(2026, 11, 25), localTime, Qt::LocalTime).toMSecsSinceEpoch();
    QCOMPARE(backup::defaultFileName(now), name);
    QVERIFY(backup::fileText({}, now).contains("\"exportedAt\": \"" + exportedAt + "\""));
    qputenv("TZ", previous);
    tzset();
}

void TestLibraryBackup::readingFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("saved"); // -1: not a library file
    const QJsonObject library{{"saved", entries(2, "s", 100)}};
    QTest::newRow("valid") << backupFile(library) << 2;
    // Neither a higher version nor a missing exportedAt makes a file unreadable; the kind and the
    // library object decide.
    QTest::newRow("version 2 and no date") << QJsonDocument(QJsonObject{
        {"kind", "selvant-media-library"}, {"version", 2}, {"library", library}}).toJson() << 2;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + backupFile(library) << 2;
    // A list of the wrong type costs only that list, not the file: the expected 0 means a library
    // was read and is empty, while -1 means nothing was read.
    QTest::newRow("lists of the wrong type read empty")
        << backupFile(QJsonObject{{"saved", "x"}, {"history", QJsonObject{}}}) << 0;
    QTest::newRow("empty text") << QByteArray() << -1;
    QTest::newRow("not JSON") << QByteArray("{\"kind\": \"selvant-media-library\", ") << -1;
    QTest::newRow("a list") << QByteArray("[]") << -1;
    QTest::newRow("wrong kind") << backupFile(library, "other-library") << -1;
    QTest::newRow("no kind") << backupFile(library, QJsonValue::Undefined) << -1;
    QTest::newRow("library is a list") << backupFile(QJsonArray{library}) << -1;
    QTest::newRow("library is null") << backupFile(QJsonValue::Null) << -1;
    QTest::newRow("no library") << backupFile(QJsonValue::Undefined) << -1;
    // The reader has to give up on 100,000 opening brackets with an empty result rather than
    // recurse until the stack runs out.
    QTest::newRow("deeply nested") << QByteArray(100000, '[') << -1;
}

void TestLibraryBackup::readingFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(int, saved);
    const std::optional<LibraryState> state = backup::readFile(text);
    QCOMPARE(state.has_value(), saved >= 0);
    if (state)
        QCOMPARE(state->saved.size(), saved);
}

void TestLibraryBackup::fileTimesAreBounded()
{
    // A file's times are bounded as the stored record's are: an `at` far beyond the
    // calendar is moved to its end, a length of 1e308 s is unknown, a position of 1e300 s
    // is none.
    const QJsonObject library{
        {"saved", QJsonArray{QJsonObject{{"id", "a"}, {"at", 1e300}}}},
        {"progress", QJsonArray{QJsonObject{{"id", "p"}, {"time", 1e300}, {"duration", 9}, {"at", 1}},
                                QJsonObject{{"id", "q"}, {"time", 60}, {"duration", 1e308}, {"at", -1e300}}}}};
    const std::optional<LibraryState> state = backup::readFile(backupFile(library));
    QVERIFY(state);
    QCOMPARE(state->saved, (QList<LibraryEntry>{{"a", bounds::kMaxEpochMs}}));
    // Entry p is dropped for its impossible position. Entry q keeps its position of 60, its length
    // becomes 0 for unknown, and its time of -1e300 is raised to 0.
    QCOMPARE(state->progress, (QList<ProgressEntry>{{"q", 60, 0, 0}}));
    // The exported file of such a library stays short and reads back the same.
    const QString text = backup::fileText(*state, m_now);
    // One number such as 1e308 written out in digits would alone take more than 300 characters.
    QVERIFY(text.size() < 800);
    QCOMPARE(backup::readFile(text.toUtf8()), state);
}

void TestLibraryBackup::exportFlow_data()
{
    QTest::addColumn<HostResult>("dialog");
    QTest::addColumn<HostResult>("write");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");
    const QString path = "/tmp/chosen.json";
    QTest::newRow("saved") << HostResult::ok(path) << HostResult::ok() << "Backup saved." << true;
    // A cancelled dialog is a success without a value. It therefore ends with no message at all,
    // unlike the failed dialog in the next row.
    QTest::newRow("cancelled") << HostResult::ok() << HostResult::ok() << "" << false;
    QTest::newRow("dialog fails") << HostResult::failure("no dialog") << HostResult::ok()
                                  << "Couldn't save the file." << false;
    QTest::newRow("write fails") << HostResult::ok(path) << HostResult::failure("disk full")
                                 << "Couldn't save the file." << false;
}

void TestLibraryBackup::exportFlow()
{
    QFETCH(HostResult, dialog);
    QFETCH(HostResult, write);
    QFETCH(QString, message);
    QFETCH(bool, written);
    auto backup = makeBackup();
    m_library->toggleSaved("v1");
    m_bridge->saveDialogResult = dialog;
    m_bridge->writeFileResult = write;
    // Taken before the clock moves on, so it carries the time at which the export starts.
    const QString expected = backup::fileText(m_library->state(), m_now);

    backup->exportToFile();
    m_now += 5000; // the file holds the moment of the click, not of the write
    QTRY_VERIFY(!backup->isBusy());
    QTest::qWait(10); // anything still queued would show now
    QCOMPARE(backup->message(), message);
    // The cancelled row has no message and writes nothing, yet it is not an error; hence both
    // conditions.
    QCOMPARE(backup->messageIsError(), !message.isEmpty() && !written);
    QCOMPARE(m_bridge->writtenFiles.size(), written ? 1 : 0);
    if (written)
        QCOMPARE(m_bridge->writtenFiles.first(), qMakePair(QString("/tmp/chosen.json"), expected));
    // The write is attempted exactly when the dialog returned a path, so a failing write still
    // shows up among the calls.
    QCOMPARE(m_bridge->calls.contains("fs.writeTextFile"), dialog.isOk() && !dialog.value.isNull());

    // The message follows the language and stays until the page clears it.
    if (!message.isEmpty()) {
        // The text is looked up when it is read, so an outcome already on show changes its
        // language too.
        m_texts->setLanguage("uk");
        QVERIFY(backup->message() != message);
        backup->clearMessage();
        QCOMPARE(backup->message(), QString());
    }

    // The floating window's bridge may not save files.
    EventBus bus;
    FakeHostBridge floatBridge("float", bus);
    LibraryBackup floating(*m_library, *m_texts, &floatBridge, [this] { return m_now; }, nullptr);
    floating.exportToFile();
    QTRY_VERIFY(!floating.isBusy());
    // Compared through translate() because the language is Ukrainian by now in the rows with a
    // message and still English in the cancelled one.
    QCOMPARE(floating.message(), m_texts->translate("settings.backupSaveFailed"));
}

// Playback positions alone do not count as something to export: canExport() stays false and
// exportToFile() returns without asking the bridge for a dialog. One hidden channel is enough to
// change that.
void TestLibraryBackup::exportNeedsEntriesBesidesPositions()
{
    auto backup = makeBackup();
    QSignalSpy changed(backup.get(), &LibraryBackup::canExportChanged);
    m_library->setProgress("v", 100, 200);
    QVERIFY(!backup->canExport());
    backup->exportToFile();
    QVERIFY(m_bridge->calls.isEmpty());
    m_library->toggleHiddenChannel("c");
    QVERIFY(backup->canExport());
    // The value turns only once, from false to true, yet two signals are expected:
    // canExportChanged may also come when the value stays the same.
    QVERIFY(changed.size() >= 2);
}

void TestLibraryBackup::importFlow()
{
    m_storage->writeStored("library.v1", QJsonObject{{"saved", entries(1, "s", 500)}});
    auto backup = makeBackup();
    // The file is closed when the lambda returns, so its text is on disk before the path is used.
    auto write = [this](const QString& name, const QByteArray& text) {
        QFile file(m_dir->filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    };

    // 3 saved of which 1 is known: 2 added.
    const QString good = write("good.json", backupFile(QJsonObject{{"saved", entries(3, "s", 400)}}));
    m_bridge->openDialogResult = HostResult::ok(good);
    backup->importFromFile();
    QTRY_COMPARE(backup->message(), "New entries added: 2.");
    QVERIFY(!backup->messageIsError());
    QCOMPARE(m_library->savedCount(), 3);
    QCOMPARE(m_library->state().saved.first(), (LibraryEntry{"s0", 500})); // local, newer

    // Refused files leave the library as it was.
    const LibraryState before = m_library->state();
    const int revision = m_library->revision();
    // Among the refused paths are a library that is a list, a file that does not exist and a
    // directory. All end in the same message, whether reading or parsing failed.
    for (const QString& path : {write("list.json", backupFile(QJsonArray{})),
                                write("garbage.json", "\x00\xff garbage"),
                                m_dir->filePath("missing.json"), m_dir->path()}) {
        backup->clearMessage();
        backup->importFile(path);
        QCOMPARE(backup->message(), "This is not an Elmiro library file.");
        QVERIFY(backup->messageIsError());
    }
    QCOMPARE(m_library->state(), before);
    // An unchanged revision shows that the refused imports did not even count as a change with the
    // same content.
    QCOMPARE(m_library->revision(), revision);

    // A cancelled picker does nothing; a file: URL works like a path.
    backup->clearMessage();
    m_bridge->openDialogResult = HostResult::ok();
    backup->importFromFile();
    // There is no outcome to wait for after a cancelled picker, so the event loop simply runs for
    // a while to let a late message appear.
    QTest::qWait(20);
    QCOMPARE(backup->message(), QString());
    // All three entries are in the library by now, so importing the file a second time adds none.
    backup->importFile(QUrl::fromLocalFile(good).toString());
    QCOMPARE(backup->message(), "New entries added: 0.");

    // Enormous lists are cut to capacity, the newest kept.
    const QString huge = write("huge.json", backupFile(QJsonObject{{"saved", entries(5000, "h", 1e6)}}));
    backup->importFile(huge);
    QCOMPARE(m_library->savedCount(), 2000);
    QCOMPARE(m_library->state().saved.last().id, "h1999");
    // The message counts how much the list has grown. The library held 3 entries with times up to
    // 500; the imported ones are all newer and fill the 2000 places with h0 to h1999, pushing the
    // 3 out. The growth is 2000 - 3 = 1997, although 2000 of the ids are new.
    QCOMPARE(backup->message(), "New entries added: 1997.");
}

void TestLibraryBackup::aCancelledDialogLeavesNoEarlierOutcome()
{
    // "Backup saved." under the buttons would speak of a save the viewer just called off.
    auto backup = makeBackup();
    m_library->toggleSaved("v1");
    m_bridge->saveDialogResult = HostResult::ok(m_dir->filePath("first.json"));
    backup->exportToFile();
    // The key is compared instead of the text, which makes the check independent of the language.
    QTRY_COMPARE(backup->messageKey(), QStringLiteral("settings.backupSaved"));
    m_bridge->saveDialogResult = HostResult::ok(); // cancelled
    backup->exportToFile();
    QTRY_VERIFY(!backup->isBusy());
    QCOMPARE(backup->message(), QString());
    // Still the one file of the first export.
    QCOMPARE(m_bridge->writtenFiles.size(), 1);

    // Likewise a cancelled picker after an import.
    backup->importText(backupFile(QJsonObject{{"saved", entries(1, "n", 10)}}));
    QCOMPARE(backup->messageKey(), QStringLiteral("settings.backupImported"));
    m_bridge->openDialogResult = HostResult::ok();
    backup->importFromFile();
    QTRY_VERIFY(!backup->isBusy());
    QCOMPARE(backup->message(), QString());
}

// Importing a library's own export has to change nothing: every entry is already there with the
// same time, so the merge adds 0 and leaves order, positions and reminders alone.
void TestLibraryBackup::exportedFileImportsUnchanged()
{
    m_storage->writeStored("library.v1",
                           QJsonObject{{"saved", entries(3, "s", 900)},
                                       {"history", entries(5, "v", 800)},
                                       {"progress", QJsonArray{QJsonObject{{"id", "v1"}, {"time", 30},
                                                                           {"duration", 60}, {"at", 5}}}},
                                       {"reminders", entries(2, "r", 700)}});
    auto backup = makeBackup();
    // Taken from the store after loading, so the comparison is with the library as it was read and
    // not with the raw stored text.
    const LibraryState before = m_library->state();
    QCOMPARE(backup->importText(backup::fileText(before, m_now).toUtf8()), 0);
    QCOMPARE(m_library->state(), before);
}

// The fake bridge shows no windows, so an application without a GUI is enough; its event loop is
// what the waiting macros run.
QTEST_GUILESS_MAIN(TestLibraryBackup)
#include "tst_librarybackup.moc"
