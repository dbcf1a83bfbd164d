/*
 * Starts the writer program on one database again and again, kills it after a random delay and
 * compares the stored library with what the writer had reported on its output. The report lines
 * give two sets, actions that must be present and saves that must be gone, plus the id of an
 * action that was cut short. The database is carried over from run to run, so each new writer also
 * starts on what a killed one left behind.
 */
#include "keyvaluedatabase.h"
#include "librarystate.h"
#include "storage.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

// The library written continuously by another process that is killed at random moments:
// after every kill the stored record must read back whole and hold every acknowledged
// action.
class TestLibraryKill : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLosesNothingAcknowledged();
};

void TestLibraryKill::killedWriterLosesNothingAcknowledged()
{
    QTemporaryDir dir;
    const QString database = dir.filePath("storage.sqlite3");
    // Setting the seed repeats the same series of delays; the exact instruction at which a kill
    // lands still varies.
    const quint32 seed = qEnvironmentVariableIsSet("ELMIRO_KILL_SEED")
        ? quint32(qEnvironmentVariableIntValue("ELMIRO_KILL_SEED"))
        : QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    const int kills = qEnvironmentVariableIsSet("ELMIRO_KILLS") ? qEnvironmentVariableIntValue("ELMIRO_KILLS")
                                                                 : 40;
    int acknowledged = 0;

    for (int run = 0; run < kills; ++run) {
        const QString context = QStringLiteral("seed %1, run %2").arg(seed).arg(run);
        QProcess writer;
        // The run number becomes part of the ids, so the toggles of one run cannot undo those of
        // an earlier one.
        writer.start(QStringLiteral(LIBRARY_WRITER), {database, QString::number(run)});
        QVERIFY2(writer.waitForStarted(), qPrintable(context));
        // Between 10 and 399 ms, as the upper bound is excluded; short waits can hit the writer
        // while it is still starting.
        QTest::qWait(int(random.bounded(10, 400)));
        writer.kill(); // SIGKILL
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        // What the writer promised, and the one action it may have been doing when killed.
        QSet<QString> mustHave, mustLack;
        QString inFlight;
        for (const QByteArray& raw : writer.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = raw.split(' ');
            // Passes over "ready", the empty piece after the last line break and other lines
            // without three words.
            if (parts.size() != 3)
                continue;
            const QString action = QString::fromLatin1(parts[1]) + u' ' + QString::fromLatin1(parts[2]);
            if (parts[0] == "do") {
                // Remembered until the acknowledgement clears it. After "do save r0-0", "ack save
                // r0-0", "do hide r0-1" the save is required and r0-1 is left in flight.
                inFlight = QString::fromLatin1(parts[2]);
                continue;
            }
            inFlight.clear();
            ++acknowledged;
            const QString id = QString::fromLatin1(parts[2]);
            if (parts[1] == "unsave") {
                mustHave.remove("save " + id);
                mustLack.insert("save " + id);
            } else {
                mustHave.insert(action);
            }
        }
        // An unsave cut short may or may not have been committed, so its earlier save can no
        // longer be demanded. An unfinished save or hide was not added to the set in the first
        // place.
        mustHave.remove("save " + inFlight);

        const std::optional<QString> text = KeyValueDatabase::open(database)->get("sv.library.v1");
        if (!text && mustHave.isEmpty() && mustLack.isEmpty())
            continue; // killed before it wrote anything
        QVERIFY2(text, qPrintable(context));
        const std::optional<QJsonValue> value = parseJsonText(*text);
        QVERIFY2(value && value->isObject(), qPrintable(context));
        const LibraryState state = LibraryState::fromStored(*value);
        // Read back whole: nothing of what was written is dropped on reading.
        QVERIFY2(state.toJsonText() == *text, qPrintable(context));
        // Prefixes the ids as the report does, so the sets can be compared directly.
        QSet<QString> present;
        for (const LibraryEntry& e : state.saved)
            present.insert("save " + e.id);
        for (const LibraryEntry& e : state.hiddenChannels)
            present.insert("hide " + e.id);
        for (const QString& action : std::as_const(mustHave))
            QVERIFY2(present.contains(action), qPrintable(context + ": lost " + action));
        for (const QString& action : std::as_const(mustLack))
            QVERIFY2(!present.contains(action), qPrintable(context + ": came back " + action));
    }
    qInfo("%d kills, %d acknowledged actions checked (seed %u)", kills, acknowledged, seed);
    QVERIFY(acknowledged > kills); // the kills did land amid the writing
}

QTEST_GUILESS_MAIN(TestLibraryKill)
#include "tst_librarykill.moc"
