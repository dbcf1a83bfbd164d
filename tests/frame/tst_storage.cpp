/*
 * Checks the JSON text functions and the Storage class against real database files, each in a
 * temporary folder of its own. A Storage works on a KeyValueDatabase that several Storage objects
 * can share. Its "stored" calls put "sv." before the key and speak JSON, while its "raw" calls
 * take the whole key and the plain text, which is how the tests plant damaged values. Write-behind
 * calls hand over a function that makes the text on another thread, so tests that look at the
 * result call flush(), read the key, or close the database first.
 */
#include "storage.h"

#include <QJsonArray>
#include <QJsonDocument>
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
    void jsonTextAsQtWritesIt_data();
    void jsonTextAsQtWritesIt();
    void jsonTextKeepsWhatQtLoses();
    void readStoredFallsBackOnGarbage_data();
    void readStoredFallsBackOnGarbage();
    void storedNullIsNull();
    void cutOffTextIsSalvaged_data();
    void cutOffTextIsSalvaged();
    void everyCutOfARecordIsSalvaged();
    void damagedTextIsKeptAsideAtItsFirstReplacement_data();
    void damagedTextIsKeptAsideAtItsFirstReplacement();
    void onlyTheLastCopiesAreKept();
    void cleanTextsAreNotCopied();
    void windowsShareTheStore();
    void clearRemovesOnlyPrefixedKeysAndAlwaysAnnounces();
    void unwritableDatabaseKeepsReadsAndSwallowsWrites();
    void unavailableDatabaseKeepsWritesInMemory();
    void writeBehindReadsItsOwnWrites();
    void writeBehindLastWriteWins();
    void writeBehindCommitsBeforeTheDatabaseCloses();
    void writeBehindRunsOffTheCallersThread();

private:
    // Replaced by init(), and the folder with its database goes when the old pointer is let go.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Gives the same file throughout one test, so opening it twice shows what really reached the
    // disk.
    QString path() const { return m_dir->filePath("storage.sqlite3"); }
};

// Qt Test calls this before each test and, where there is a data table, before each row, so no row
// sees what another one stored.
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
    // The expected texts are compact: a blank after the comma would already fail the comparison.
    QTest::newRow("array") << QJsonValue(QJsonArray{"uk", 2}) << "[\"uk\",2]";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", true}}) << "{\"a\":true}";
}

void TestStorage::jsonText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QCOMPARE(toJsonText(value), text);
    // The optional matters in the "null" row: it must hold a JSON null, which is not the same as
    // the empty optional that stands for unreadable text.
    QCOMPARE(parseJsonText(text), std::optional<QJsonValue>(value));
}

namespace {

// How the stored texts were written before they had a writer of their own: Qt's document
// writer, so the texts already on disk are what it made.
QString qtJsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A document's root must be an object or an array, so any other value is wrapped in an array
    // and the two brackets are cut off again: true becomes [true], 6 characters, and mid(1, 4)
    // gives true.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace

void TestStorage::jsonTextAsQtWritesIt_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("false") << QJsonValue(false);
    // The last number does not fit in 32 bits, so it shows that whole numbers keep their full
    // width.
    QTest::newRow("integers") << QJsonValue(QJsonArray{0, -1, 42, qint64(1'700'000'000'123)});
    // This is 2^53 + 1. As a double it would round to 9007199254740992, so the writer and the
    // reader must both keep it as an integer for the last digit to survive.
    QTest::newRow("beyond a double") << QJsonValue(qint64(9'007'199'254'740'993));
    // Values such as 0.1 and 1/3 have no exact binary form, so the text needs enough digits to
    // read back as the very same double.
    QTest::newRow("fractions") << QJsonValue(QJsonArray{0.1, -2.5, 1.0 / 3, 1e-7, 123.456});
    QTest::newRow("whole doubles") << QJsonValue(QJsonArray{2.0, -0.0, 1e15, 9007199254740991.0});
    // From 2^53 on, neighbouring doubles are at least 2 apart. The other values reach towards both
    // ends of the range, 5e-324 being the smallest positive double.
    QTest::newRow("large doubles") << QJsonValue(QJsonArray{9007199254740992.0, 1e21, -1.5e300, 5e-324});
    // JSON demands an escape for the quote, the backslash and control characters below 0x20, but
    // not for the slash or 0x7f, so this row shows whether the same choices are made as in Qt.
    QTest::newRow("escapes") << QJsonValue(QString("a\"b\\c\n\r\t\b\f/\x01\x1f\x7f"));
    // The emoji takes two UTF-16 units in a QString, and the pair has to come out as one
    // character.
    QTest::newRow("letters") << QJsonValue(QString::fromUtf8("Свято – «Різдво» 😀 é"));
    QTest::newRow("empty") << QJsonValue(QJsonArray{QJsonArray{}, QJsonObject{}, ""});
    // QJsonObject keeps its keys sorted, so the members are written as a, home, z and not in the
    // order given here. One key holds quotes, which need escaping in keys as they do in values.
    QTest::newRow("nested in key order")
        << QJsonValue(QJsonObject{{"z", QJsonArray{QJsonValue::Null, true}},
                                  {"a", QJsonObject{{"ключ \"1\"", 1}, {"B", "x"}}},
                                  {"home", QJsonObject{{"showShorts", false}}}});
}

void TestStorage::jsonTextAsQtWritesIt()
{
    QFETCH(QJsonValue, value);
    // The first comparison pins the exact text, the second that it reads back to the same value; a
    // change in the writer has to pass both.
    QCOMPARE(toJsonText(value), qtJsonText(value));
    QCOMPARE(parseJsonText(toJsonText(value)), std::optional<QJsonValue>(value));
}

void TestStorage::jsonTextKeepsWhatQtLoses()
{
    // A byte-order mark at a string's start and a lone half of a surrogate pair: written
    // raw, Qt's reader drops the one and Qt's writer replaces the other.
    const QList<QString> strings{QString(QChar(0xFEFF)) + "tag", QString(QChar(0xD800)) + "x",
                                 "x" + QString(QChar(0xDC00))};
    // Only the round trip is checked here, because qtJsonText() cannot serve as the model for
    // strings that Qt itself does not carry through.
    for (const QString& text : strings) {
        const QJsonValue value(QJsonObject{{"title", text}});
        QCOMPARE(parseJsonText(toJsonText(value)), std::optional<QJsonValue>(value));
    }
}

void TestStorage::readStoredFallsBackOnGarbage_data()
{
    QTest::addColumn<QString>("raw");
    QTest::newRow("invalid JSON") << "{theme: dark";
    QTest::newRow("empty text") << "";
    // Inside brackets this would be a valid list, [1,2]. A reader that wraps scalars in an array
    // to parse them still has to refuse it.
    QTest::newRow("two values") << "1,2";
    // Wrapped in brackets this gives [1],[2], two arrays side by side, which must not pass for a
    // single value either.
    QTest::newRow("bracket smuggling") << "1],[2";
    QTest::newRow("plain word") << "dark";
}

void TestStorage::readStoredFallsBackOnGarbage()
{
    QFETCH(QString, raw);
    Storage storage(KeyValueDatabase::open(path()));
    // The raw call skips the JSON writer, which is the way to get such text under the key that
    // readStored("k") looks up.
    storage.writeRaw("sv.k", raw);
    QCOMPARE(storage.readStored("k", QJsonValue("fallback")), QJsonValue("fallback"));
    // A key that was never written gives the caller's fallback too, so callers need not tell the
    // two cases apart.
    QCOMPARE(storage.readStored("absent", QJsonValue(7)), QJsonValue(7));
}

void TestStorage::storedNullIsNull()
{
    Storage storage(KeyValueDatabase::open(path()));
    storage.writeStored("notify.v1", QJsonValue::Null);
    QCOMPARE(storage.readRaw("sv.notify.v1"), std::optional<QString>("null"));
    // A stored null counts as a value. The fallback is an object here, so the test would fail if
    // null were taken for a missing key.
    QCOMPARE(storage.readStored("notify.v1", QJsonObject{{"x", 1}}), QJsonValue(QJsonValue::Null));
}

// The rule behind the table: a text that merely stops early keeps its finished parts, loses the
// scalar or key it stopped in, and has its open brackets closed. A text that is wrong before its
// end gives nothing.
void TestStorage::cutOffTextIsSalvaged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: nothing read
    QTest::addColumn<bool>("salvaged");
    QTest::newRow("whole") << R"({"a":[1,2]})" << R"({"a":[1,2]})" << false;
    // The third entry keeps its finished "id" and loses the half key that starts with a. The
    // entry, the list and the outer object are then closed, innermost first.
    QTest::newRow("cut in the third entry")
        << R"({"saved":[{"id":"a","at":1},{"id":"b","at":2},{"id":"c","a)"
        << R"({"saved":[{"id":"a","at":1},{"id":"b","at":2},{"id":"c"}]})" << true;
    QTest::newRow("cut after a comma") << "[1,2," << "[1,2]" << true;
    QTest::newRow("cut in a number: it may have gone on") << "[1,2,34" << "[1,2]" << true;
    QTest::newRow("a number before blanks is whole") << "[1,2,34 " << "[1,2,34]" << true;
    QTest::newRow("cut in a text") << R"(["a\"b","c)" << R"(["a\"b"])" << true;
    QTest::newRow("cut after an escape") << R"(["a","b\)" << R"(["a"])" << true;
    QTest::newRow("cut in a word") << "[true,fal" << "[true]" << true;
    QTest::newRow("cut after a key") << R"({"a":1,"b")" << R"({"a":1})" << true;
    QTest::newRow("cut after a colon") << R"({"a":1,"b": )" << R"({"a":1})" << true;
    // The 2 touches the cut and might have gone on, so it is dropped along with its key "c", and
    // the object it was in stays as {}.
    QTest::newRow("nested, each closed") << R"({"a":{"b":[1,{"c":2)" << R"({"a":{"b":[1,{}]}})"
                                         << true;
    QTest::newRow("only the opening") << "{" << "{}" << true;
    // Qt's reader takes ".5" as a number; so must the salvage, or a record it reads whole
    // would be lost whole once cut.
    QTest::newRow("a number without its leading zero") << R"([.5,2,{"a)" << "[0.5,2,{}]" << true;
    QTest::newRow("cut in a text with a multi-byte letter") << "[\"ї\",\"їж" << "[\"ї\"]" << true;
    // A double ends near 1.8e308 and JSON has no infinity, so these become null and the 2 keeps
    // its place in the list. The text counts as salvaged although it was not cut.
    QTest::newRow("numbers beyond a double") << "[1e400,-1e999,2]" << "[null,null,2]" << true;
    QTest::newRow("numbers that are none") << R"({"t":NaN,"u":-Infinity,"v":Infinity,"w":1})"
                                           << R"({"t":null,"u":null,"v":null,"w":1})" << true;
    QTest::newRow("a huge number, then cut") << R"([1e999,{"a":1)" << "[null,{}]" << true;
    QTest::newRow("cut in a word that is none") << "[1,Infin" << "[1]" << true;
    // A null takes the place of such a number only inside a list or an object. Alone it gives no
    // value, so the caller's fallback applies.
    QTest::newRow("a huge number alone") << "1e999" << "" << false;
    QTest::newRow("wrong before the end") << "{theme: dark" << "" << false;
    QTest::newRow("two values in a list") << "[1 2" << "" << false;
    QTest::newRow("missing colon") << R"({"a" 1)" << "" << false;
    QTest::newRow("a wrong bracket") << R"({"a":[1})" << "" << false;
    QTest::newRow("text after the value") << "[1,2]x" << "" << false;
    // An unfinished word is forgiven only while it could still become a real one: "fal" may go on
    // to false, "tru3" can become nothing.
    QTest::newRow("a word that is none") << "[tru3" << "" << false;
    QTest::newRow("a scalar cut off") << R"("dar)" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TestStorage::cutOffTextIsSalvaged()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, salvaged);
    // Starts as the opposite of what is expected, so a reader that leaves the flag untouched fails
    // the row.
    bool wasSalvaged = !salvaged;
    const std::optional<QJsonValue> value = readJsonText(text, &wasSalvaged);
    // An empty text is not JSON, so it is free to stand for "no value" in the table.
    if (expected.isEmpty()) {
        QCOMPARE(value, std::nullopt);
        QVERIFY(!wasSalvaged);
        return;
    }
    // Values are compared, not texts, so .5 in the input matches 0.5 in the expectation.
    QCOMPARE(value, parseJsonText(expected));
    QCOMPARE(wasSalvaged, salvaged);
}

void TestStorage::everyCutOfARecordIsSalvaged()
{
    // Wherever a record is cut, what is read holds the complete entries before the cut,
    // unchanged, and no entry that was not there.
    const QString text = R"({"saved" : [ {"id":"a\"1","at":1.5e3}, {"id":"ї\u0436","at":-2,"x":[true,false,null]},
        {"id":"c","at":30}],"progress":[{"id":"p","time":12,"duration":300,"at":4}],"n":{"deep":[[1],[2,[3]]]}})";
    const QJsonObject whole = parseJsonText(text)->toObject();
    const QJsonArray saved = whole.value("saved").toArray();
    qsizetype complete = 0;
    // Runs over each shorter beginning of the text, down to one character. The outermost brace is
    // still open in all of them, so each must read as an object and be reported as salvaged.
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        bool salvaged = false;
        const std::optional<QJsonValue> value = readJsonText(text.left(cut), &salvaged);
        QVERIFY2(value && value->isObject() && salvaged, qPrintable(text.left(cut)));
        const QJsonArray read = value->toObject().value("saved").toArray();
        qsizetype wholeEntries = 0;
        // Entries are matched by position, so a salvage that skipped or reordered one would be
        // noticed.
        for (qsizetype i = 0; i < read.size(); ++i) {
            QVERIFY(i < saved.size());
            const QJsonObject entry = read.at(i).toObject();
            // Array members are let off, since a cut inside "x":[true,false,null] rightly leaves a
            // shorter list such as [true]. Any other member must have its stored value.
            for (auto it = entry.begin(); it != entry.end(); ++it) // what is there is as stored
                QVERIFY2(saved.at(i).toObject().value(it.key()) == *it || it->isArray(),
                         qPrintable(text.left(cut)));
            // The comparison adds 1 for an entry equal to the stored one and 0 for one that is
            // still partial, such as an entry with only its "id".
            wholeEntries += read.at(i) == saved.at(i);
        }
        QVERIFY(wholeEntries >= complete); // never fewer as the cut moves on
        complete = wholeEntries;
    }
    // The last cut takes off just the outer brace, so by then all three entries must have been
    // counted.
    QCOMPARE(complete, saved.size());
}

void TestStorage::damagedTextIsKeptAsideAtItsFirstReplacement_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("readAs"); // JSON text of what readStored gives
    QTest::addColumn<QString>("replace"); // "write", "later", "raw" or "remove"
    // Odd spacing and a letter outside ASCII: the copy is the text, byte for byte.
    const QString cut = "{\"saved\": [ {\"id\":\"ї\",\"at\":1} ,\n{\"id\":\"b\",\"at\":2}, {\"id";
    // The third entry was cut inside its first key, so it reads as an empty object and not as a
    // missing entry.
    const QString readCut = R"({"saved":[{"id":"ї","at":1},{"id":"b","at":2},{}]})";
    QTest::newRow("cut off, written") << cut << readCut << "write";
    QTest::newRow("cut off, written behind") << cut << readCut << "later";
    // Nothing can be salvaged here and the reader gets its fallback, yet the text must be kept
    // aside just like one that was partly read.
    QTest::newRow("not JSON, written raw") << "{saved:" << "\"fallback\"" << "raw";
    QTest::newRow("not JSON, removed") << "{saved:" << "\"fallback\"" << "remove";
}

void TestStorage::damagedTextIsKeptAsideAtItsFirstReplacement()
{
    QFETCH(QString, raw);
    QFETCH(QString, readAs);
    QFETCH(QString, replace);
    // The test keeps its own hold on the database, so it can look at the stored keys directly and
    // not only through the Storage under test.
    auto db = KeyValueDatabase::open(path());
    Storage storage(db);
    storage.writeRaw("sv.k", raw);

    // This read is where the damage is noticed. The copy aside is made later, when something is
    // about to replace the text.
    QCOMPARE(storage.readStored("k", QJsonValue("fallback")), *parseJsonText(readAs));
    // Reading wrote nothing.
    storage.flush();
    QCOMPARE(db->get("sv.k"), std::optional<QString>(raw));
    QVERIFY(storage.damagedCopies("sv.k").isEmpty());

    if (replace == "write")
        storage.writeStored("k", QJsonObject{});
    else if (replace == "later")
        storage.writeStoredLater("k", [] { return QStringLiteral("{}"); });
    else if (replace == "raw")
        storage.writeRaw("sv.k", "{}");
    else
        storage.removeRaw("sv.k");
    // The "later" row makes its text on another thread, so the keys are looked at only once that
    // is done.
    storage.flush();
    const QStringList copies = storage.damagedCopies("sv.k");
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies.first().startsWith("sv.k.damaged."));
    QCOMPARE(db->get(copies.first()), std::optional<QString>(raw));
    // A removal counts as a replacement: the copy is made and the key itself is gone.
    QCOMPARE(db->get("sv.k"), replace == "remove" ? std::nullopt : std::optional<QString>("{}"));

    // Once kept, the key writes as any other.
    storage.writeStored("k", QJsonValue(2));
    // The second write replaces the sound text {}, so the list of copies must not grow.
    QCOMPARE(storage.damagedCopies("sv.k"), copies);

    // Clearing local data takes the copies with it.
    storage.clearStored();
    // The copies' names start with "sv." as well, so clearing by that prefix reaches them.
    QVERIFY(storage.damagedCopies("sv.k").isEmpty());
    QVERIFY(!db->get(copies.first()));
}

void TestStorage::onlyTheLastCopiesAreKept()
{
    auto db = KeyValueDatabase::open(path());
    QStringList kept;
    for (int start = 0; start < 5; ++start) {
        // Each start finds another damaged text and changes the record.
        const QString raw = QStringLiteral("[%1,").arg(start);
        // Written straight to the database, so that the damage is already there when the new
        // Storage is made, as it would be at a start.
        db->set("sv.k", raw);
        Storage storage(db);
        storage.markDamagedRaw("sv.k"); // as a reader that found the value wanting
        QCOMPARE(storage.readRaw("sv.k"), std::optional<QString>(raw));
        storage.writeRaw("sv.k", "[]");
        kept << raw;
    }
    Storage storage(db);
    const QStringList copies = storage.damagedCopies("sv.k");
    QCOMPARE(copies.size(), Storage::kKeptDamagedCopies);
    QStringList texts;
    for (const QString& copy : copies)
        texts << db->get(copy).value_or("(gone)");
    // The rounds stored "[0," to "[4,". Leaving out the first two gives "[2,", "[3,", "[4,", so
    // the oldest copies went first. The rounds follow each other quickly, and the order must hold
    // even so.
    QCOMPARE(texts, kept.mid(2)); // oldest first
    // The same damaged text twice is kept once.
    db->set("sv.k", "[4,");
    storage.markDamagedRaw("sv.k");
    storage.writeRaw("sv.k", "[]");
    QCOMPARE(storage.damagedCopies("sv.k"), copies);
}

void TestStorage::cleanTextsAreNotCopied()
{
    auto db = KeyValueDatabase::open(path());
    Storage storage(db);
    storage.writeRaw("sv.k", R"({"a":[1]})");
    QCOMPARE(storage.readStored("k", {}), QJsonValue(QJsonObject{{"a", QJsonArray{1}}}));
    storage.markDamaged("absent"); // nothing stored, nothing to keep
    storage.writeStored("k", QJsonValue(1));
    // The key was marked as damaged above while it held nothing, so this first write has no old
    // text to copy.
    storage.writeStored("absent", QJsonValue(1));
    storage.flush();
    QVERIFY(storage.damagedCopies("sv.k").isEmpty());
    QVERIFY(!db->get("sv.k.damaged"));
    QVERIFY(!db->get("sv.absent.damaged"));
}

void TestStorage::windowsShareTheStore()
{
    auto db = KeyValueDatabase::open(path());
    // Two Storage objects on one database, as two windows of one process have them. What one
    // writes, the other sees without opening the file again.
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
    // These keys come close to the prefix. If its dot were taken for any character, svx.kept and
    // sv_like_wildcard would be cleared as well.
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
        // The writer lives only in this block, so its database is closed, and its values are in
        // the file, before the file is opened for reading only.
        Storage writer(KeyValueDatabase::open(path()));
        writer.writeStored("settings.v1", QJsonObject{{"theme", "dark"}});
        writer.writeRaw("sv.cut", "[1,");
    }
    auto db = KeyValueDatabase::open(path(), KeyValueDatabase::Mode::ReadOnly);
    // Being available and being writable are separate: this database can be read though it takes
    // no writes.
    QVERIFY(db->isAvailable());
    QVERIFY(!db->isWritable());
    Storage storage(db);
    QSignalSpy cleared(&storage, &Storage::storageCleared);

    storage.writeStored("settings.v1", QJsonObject{{"theme", "light"}});
    // A damaged value can be neither kept aside nor replaced: it stays as it is.
    QCOMPARE(storage.readStored("cut", {}), QJsonValue(QJsonArray{1}));
    storage.writeStored("cut", QJsonValue(1));
    QVERIFY(storage.damagedCopies("sv.cut").isEmpty());
    QCOMPARE(storage.readRaw("sv.cut"), std::optional<QString>("[1,"));
    storage.clearStored();
    QCOMPARE(cleared.size(), 1);
    // The stored "dark" outlasts both the write of "light" and the clearing. In this mode refused
    // writes are not even held in memory, or the read would give "light".
    QCOMPARE(storage.readStored("settings.v1", {}).toObject().value("theme"), QJsonValue("dark"));
}

void TestStorage::unavailableDatabaseKeepsWritesInMemory()
{
    // A data directory that cannot exist: its parent is a regular file.
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a regular file fails for root as well, which a folder without write permission
    // would not.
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
    // Set up last because the message comes when the database is destroyed, after the final line.
    // The clearing is what is left unsaved, and it is named by its prefix, sv.*; Qt Test fails the
    // test if the message does not come.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("could not save sv\\.\\*"));
}

namespace {
// A producer that takes its time, so that later writes meet it pending or in progress.
std::function<QString()> slowText(QString text, int ms = 30)
{
    // Text and delay are captured by value, because the function runs later on another thread when
    // the arguments are long gone.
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
    // There is no flush before this read, and it goes through the other Storage, so pending texts
    // must be known to the shared database and not just to the one that wrote them.
    QCOMPARE(floating.readStored("library.v1", {}), QJsonValue(QJsonObject{{"saved", QJsonArray{}}}));
    main.writeStoredLater("library.v1", slowText("not json"));
    // The text is not checked when it is handed over; a bad one shows at the read, which then
    // gives the fallback.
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
    // Lets 20 of the 100 ms pass, so that the direct write below most likely arrives while the "1"
    // is still being made. That "1" must not land on top of the 2.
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
    // One text may already be in the making and the other still waiting; neither may bring its key
    // back.
    storage.clearStored();
    // Gives a late write the time to land, so that the checks below would catch it.
    storage.flush();
    QVERIFY(!storage.readRaw("sv.k"));
    QVERIFY(!storage.readRaw("sv.library.v1"));
    storage.writeStoredLater("k", slowText("8"));
    QCOMPARE(storage.readStored("k", {}), QJsonValue(8));
}

void TestStorage::writeBehindCommitsBeforeTheDatabaseCloses()
{
    {
        // This Storage alone holds the database, so leaving the block closes it while the texts
        // are still being made. No flush is called: closing has to wait for them.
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
    // Starts as true, so the check below passes only if the function really ran and found itself
    // on another thread.
    std::atomic<bool> sameThread{true};
    storage.writeStoredLater("k", [&] {
        sameThread = std::this_thread::get_id() == caller;
        started = true;
        // Holds the function until the test lets it go. Were it run on the caller's thread,
        // writeStoredLater() would not return.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return QStringLiteral("1");
    });
    // The caller goes on while the text is still being produced.
    QTRY_VERIFY(started.load());
    QVERIFY(!sameThread);
    // Must come before flush(): flush waits for the function, and the function waits for this
    // flag, so the other order would hang.
    release = true;
    storage.flush();
    QCOMPARE(storage.readStored("k", {}), QJsonValue(1));
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
