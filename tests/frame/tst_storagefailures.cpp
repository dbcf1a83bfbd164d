/*
 * Puts a KeyValueDatabase on files and disks that really fail and checks what it reads, holds
 * back, retries and moves aside. main() first gives the process its own mounts, so a test can make
 * the data folder read-only or tiny without touching the system. A typical test breaks the folder,
 * writes, looks at problem() and heldKeys(), repairs the folder, calls retry(), and then closes
 * and reopens the database to see what reached the file. Mounts are noted in m_mounts, and
 * cleanup() undoes them before the temporary folder is removed.
 */
#include "keyvaluedatabase.h"
#include "storage.h"
#include "storagehealth.h"
#include "texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace elmiro;
using Problem = KeyValueDatabase::Problem;

// Storage on files and folders that fail as real ones do: files that are not databases,
// a read-only folder and a full disk (mounts of their own, in a mount namespace of this
// process), and a file another process holds.
class TestStorageFailures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void notASoundDatabaseIsMovedAsideWhole_data();
    void notASoundDatabaseIsMovedAsideWhole();
    void readOnlyFolderReadsAndHoldsWritesUntilItCanWrite();
    void damagedFileInReadOnlyFolderIsKeptUntilItCanBeMoved();
    void fullDiskHoldsWritesInOrderUntilThereIsSpace();
    void fullDiskAtStartStartsEmptyAndLandsLater();
    void quitMakesALastAttempt();
    void damagedRecordIsKeptAsideOnAFullDisk();
    void fileHeldByAnotherProgramAtStartIsNeverWrittenOver();
    void fileLockedWhileRunningLandsOnceItIsFree();
    void noticeSaysWhyAndWhereOnce();

private:
    // The database has a subfolder of its own, so that a mount can cover just that and leave the
    // rest of the temporary folder alone.
    QString path() const { return m_dir->filePath("data/storage.sqlite3"); }
    QString dataDir() const { return m_dir->filePath("data"); }
    void requireMounts();
    void mountTmpfs(const QString& dir, const char* size);
    void setReadOnly(const QString& dir, bool readOnly);
    // Fills the file system of `dir` with one file until no byte fits.
    void fill(const QString& dir);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Folders mounted by the current test, in order of mounting. A helper that mounts must add its
    // folder here, or cleanup() will not undo it.
    QStringList m_mounts;
};

namespace {

// Mounts need a mount namespace of this process (and, for a developer without root, a
// user namespace around it), made before any thread exists.
QString g_mountError;

// Root needs only a new mount namespace. Anyone else needs a user namespace around it, in which
// the process counts as root and may mount. A failure is left in g_mountError and not reported
// here, as no test is running yet.
void enterMountNamespace()
{
    const bool root = geteuid() == 0;
    // The ids are read before unshare(), because in a new user namespace without maps the process
    // no longer sees its own.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The "|" binds tighter than "?:", so root asks for the mount namespace alone and others for
    // both.
    if (unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        g_mountError = QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!root) {
        // The text goes out in a single write, as the kernel takes an id map only once and whole.
        const auto write = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.constData(), text.size()) == text.size();
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        // Without privileges the group map is accepted only after setgroups has been denied, so
        // this line must come before the maps.
        write("/proc/self/setgroups", "deny");
        // The three numbers are the id inside, the id outside and how many. For user 1000 the text
        // is "0 1000 1": root in here, the same user as before on the disk.
        if (!write("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !write("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
            g_mountError = QStringLiteral("user namespace maps refused");
            return;
        }
    }
    // Nothing mounted here reaches the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        g_mountError = QStringLiteral("private mounts: ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A file that cannot be opened reads as empty, so comparing it with the expected bytes fails
// without a check of its own.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY in a helper marks the test as failed but returns only from the helper, so the
// calling test may still run on.
void writeAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A sound database as the application leaves it, with `rows` values of `size` bytes.
void makeDatabase(const QString& file, int rows, int size)
{
    // Closed when the function returns, so callers can read or cut the file's bytes straight away.
    auto db = KeyValueDatabase::open(file);
    for (int i = 0; i < rows; ++i)
        QVERIFY(db->set(QStringLiteral("sv.k%1").arg(i), QString(size, QChar(u'a' + i % 26))));
    QVERIFY(db->set("sv.settings.v1", R"({"theme":"dark"})"));
}

QString big(int bytes, QChar c = u'x')
{
    return QString(bytes, c);
}

} // namespace

void TestStorageFailures::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The folder must exist before a test mounts over it or writes a file into it.
    QVERIFY(QDir().mkpath(dataDir()));
}

void TestStorageFailures::cleanup()
{
    // The newest mount goes first. MNT_DETACH also works while a file in it is still open, as
    // after a test that stopped halfway. All this comes before the temporary folder is removed,
    // since a folder that is still a mount point cannot be deleted.
    while (!m_mounts.isEmpty())
        umount2(QFile::encodeName(m_mounts.takeLast()).constData(), MNT_DETACH);
    m_dir.reset();
}

void TestStorageFailures::requireMounts()
{
    if (!g_mountError.isEmpty())
        QSKIP(qPrintable("no mounts of its own here: " + g_mountError));
}

void TestStorageFailures::mountTmpfs(const QString& dir, const char* size)
{
    const QByteArray options = QByteArray("size=") + size;
    // A new tmpfs is empty and hides what the folder held, so tests mount it before they open the
    // database. Its size limit makes a disk that can be filled at once.
    QVERIFY2(mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) == 0,
             std::strerror(errno));
    m_mounts << dir;
}

void TestStorageFailures::setReadOnly(const QString& dir, bool readOnly)
{
    const QByteArray target = QFile::encodeName(dir);
    // The folder is first mounted onto itself, because the read-only flag can then be set on this
    // mount alone and not on the whole file system below. Later calls find it in the list and just
    // change the flag.
    if (!m_mounts.contains(dir)) {
        QVERIFY2(mount(target.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0,
                 std::strerror(errno));
        m_mounts << dir;
    }
    // Unlike missing permissions, a read-only mount stops root too, so the tests behave the same
    // whoever runs them.
    const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
    QVERIFY2(mount(nullptr, target.constData(), nullptr, flags, nullptr) == 0, std::strerror(errno));
}

void TestStorageFailures::fill(const QString& dir)
{
    // Tests get space back by deleting this file, so its name is part of the contract with them.
    QFile filler(dir + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // The flush matters: without it the bytes may sit in QFile's buffer and the full disk would
    // not show in this loop.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // Not one byte more fits.
    QFile probe(dir + "/probe");
    QVERIFY(probe.open(QIODevice::WriteOnly));
    // The write may be taken into the buffer and fail only at the flush, so either one counts as
    // full.
    QVERIFY(probe.write(block) != block.size() || !probe.flush());
    probe.close();
    probe.remove();
}

void TestStorageFailures::notASoundDatabaseIsMovedAsideWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("movedAside");
    QTest::newRow("garbage") << "garbage" << true;
    QTest::newRow("text file") << "text" << true;
    QTest::newRow("cut-off database") << "cut" << true;
    QTest::newRow("garbage with its -wal and -shm") << "garbage+wal" << true;
    QTest::newRow("folder in its place") << "folder" << true;
    // SQLite takes a file of no bytes for a new, empty database, so there is nothing to move
    // aside.
    QTest::newRow("zero-length file") << "empty" << false;
    QTest::newRow("sound database") << "sound" << false;
}

void TestStorageFailures::notASoundDatabaseIsMovedAsideWhole()
{
    QFETCH(QString, kind);
    QFETCH(bool, movedAside);

    QByteArray garbage;
    // A fixed formula gives the same 5000 bytes on each run. They start with 13 and 151, unlike
    // the readable header of a SQLite file.
    for (int i = 0; i < 5000; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    QByteArray before, wal;
    if (kind == "garbage" || kind == "garbage+wal") {
        before = garbage;
    } else if (kind == "text") {
        before = QByteArray("this is not a database\n").repeated(50);
    } else if (kind == "cut" || kind == "sound") {
        makeDatabase(path(), 300, 3000);
        before = readAll(path());
        // The 300 values of 3000 bytes come to some 900,000. This makes sure they are in the main
        // file itself, so that halving it really takes away pages while the header stays intact.
        QVERIFY(before.size() > 100000);
        if (kind == "cut")
            before.truncate(before.size() / 2);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path()));
        writeAll(path() + "/inside", "kept");
    }
    // A folder and a sound database are already in place. The others are written here, the "empty"
    // kind with no bytes at all.
    if (kind != "folder" && kind != "sound")
        writeAll(path(), before);
    if (kind == "garbage+wal") {
        wal = garbage.left(4000);
        writeAll(path() + "-wal", wal);
        writeAll(path() + "-shm", garbage.left(100));
    }

    auto db = KeyValueDatabase::open(path());
    // Moving the old file aside and starting afresh is done within open(), so the caller finds a
    // working database and no problem.
    QCOMPARE(db->problem(), Problem::None);
    QVERIFY(db->isWritable());
    QCOMPARE(!db->movedAside().isEmpty(), movedAside);
    if (movedAside) {
        const QString aside = db->movedAside();
        // The path is escaped because its dots would otherwise match any character. What is fixed
        // is the shape of the ending: eight digits, a dash, six digits.
        QVERIFY2(QRegularExpression(QRegularExpression::escape(path())
                                    + R"(\.damaged-\d{8}-\d{6}$)")
                     .match(aside)
                     .hasMatch(),
                 qPrintable(aside));
        if (kind == "folder") {
            QCOMPARE(readAll(aside + "/inside"), QByteArray("kept"));
        } else {
            QCOMPARE(readAll(aside), before); // kept whole
        }
        if (kind == "garbage+wal") {
            // SQLite finds these companions by name. Left behind, the old -wal would sit beside
            // the fresh database, so they move along and keep their endings.
            QCOMPARE(readAll(aside + "-wal"), wal);
            QVERIFY(QFileInfo::exists(aside + "-shm"));
        }
        // The fresh database starts empty: in the "cut" row not even the values in the remaining
        // half are carried over.
        QVERIFY(!db->get("sv.settings.v1"));
    } else if (kind == "sound") {
        QCOMPARE(db->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"dark"})"));
        QCOMPARE(db->get("sv.k299")->size(), 3000);
    }
    // Nothing else was moved or made beside the database.
    QStringList names = QDir(dataDir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // Leaves out the live database and its companions, so that only what was moved aside or is
    // foreign gets counted.
    names.removeIf([](const QString& n) { return n.startsWith("storage.sqlite3") && !n.contains("damaged"); });
    // The row with -wal and -shm leaves three names, other damaged kinds one, and an untouched
    // file none.
    QCOMPARE(names.size(), movedAside ? (kind == "garbage+wal" ? 3 : 1) : 0);

    // The fresh database works, and stays across a restart.
    QVERIFY(db->set("sv.consent.v1", "{}"));
    db->setLater("sv.library.v1", [] { return QStringLiteral("{\"saved\":[]}"); });
    // There was no flush after setLater(), so closing must write the waiting text.
    db.reset();
    auto again = KeyValueDatabase::open(path());
    QVERIFY(again->movedAside().isEmpty());
    QCOMPARE(again->get("sv.consent.v1"), std::optional<QString>("{}"));
    QCOMPARE(again->get("sv.library.v1"), std::optional<QString>("{\"saved\":[]}"));
}

void TestStorageFailures::readOnlyFolderReadsAndHoldsWritesUntilItCanWrite()
{
    requireMounts();
    // Made while the folder can still be written; the read-only mount comes after.
    makeDatabase(path(), 3, 100);
    setReadOnly(dataDir(), true);

    auto db = KeyValueDatabase::open(path());
    QSignalSpy health(db.get(), &KeyValueDatabase::healthChanged);
    // What is stored reads, so the viewer's library and consent are there.
    QCOMPARE(db->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"dark"})"));
    QCOMPARE(db->problem(), Problem::ReadOnly);
    // Not detached means that the stored values were read, so what is written now builds on them
    // and may go into the file later.
    QVERIFY(!db->isDetached());
    QVERIFY(db->movedAside().isEmpty());

    // The false result means "not on disk yet", not "refused": the new value is held and reads
    // give it.
    QVERIFY(!db->set("sv.settings.v1", R"({"theme":"light"})"));
    QVERIFY(!db->remove("sv.k0"));
    db->setLater("sv.library.v1", [] { return QStringLiteral("{\"saved\":[1]}"); });
    db->flush();
    // Reads see the held writes; they wait for a retry.
    QCOMPARE(db->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"light"})"));
    QVERIFY(!db->get("sv.k0"));
    QCOMPARE(db->get("sv.library.v1"), std::optional<QString>("{\"saved\":[1]}"));
    // The list is sorted by key, not by time of writing, and a held removal, here sv.k0, is in it
    // like a held value.
    QCOMPARE(db->heldKeys(), QStringList({"sv.k0", "sv.library.v1", "sv.settings.v1"}));
    QVERIFY(db->isRetryScheduled());
    QVERIFY(!health.isEmpty());
    QVERIFY(!db->retry());
    QCOMPARE(db->problem(), Problem::ReadOnly);

    setReadOnly(dataDir(), false);
    // The same object recovers: once the folder takes writes again, one retry lands all that was
    // held, with no reopening by the caller.
    QVERIFY(db->retry());
    QCOMPARE(db->problem(), Problem::None);
    QVERIFY(db->heldKeys().isEmpty());
    QVERIFY(!db->isRetryScheduled());
    // Writes go straight to the file again, the write-behinds included.
    QVERIFY(db->set("sv.after", "1"));
    db->setLater("sv.later", [] { return QStringLiteral("2"); });
    db.reset();

    auto again = KeyValueDatabase::open(path());
    QCOMPARE(again->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"light"})"));
    // The held removal reached the file too, while sv.k1, which nobody touched, kept its value.
    QVERIFY(!again->get("sv.k0"));
    QCOMPARE(again->get("sv.k1")->size(), 100);
    QCOMPARE(again->get("sv.library.v1"), std::optional<QString>("{\"saved\":[1]}"));
    QCOMPARE(again->get("sv.after"), std::optional<QString>("1"));
    QCOMPARE(again->get("sv.later"), std::optional<QString>("2"));
}

void TestStorageFailures::damagedFileInReadOnlyFolderIsKeptUntilItCanBeMoved()
{
    requireMounts();
    const QByteArray garbage = QByteArray("not a database at all ").repeated(100);
    writeAll(path(), garbage);
    setReadOnly(dataDir(), true);

    auto db = KeyValueDatabase::open(path());
    // The file is damaged, but it cannot be moved either, so the problem reported is the folder
    // and nothing is moved aside yet.
    QCOMPARE(db->problem(), Problem::ReadOnly);
    QVERIFY(db->movedAside().isEmpty());
    QVERIFY(!db->isDetached()); // nothing in it can be read, so nothing is lost by writing later
    QVERIFY(!db->set("sv.consent.v1", "{}"));
    // The damaged bytes are still in place, unchanged by the opening and the write.
    QCOMPARE(readAll(path()), garbage);

    setReadOnly(dataDir(), false);
    // One retry does three things: it moves the damaged file aside, starts a fresh database and
    // writes the held value into it.
    QVERIFY(db->retry());
    QVERIFY(!db->movedAside().isEmpty());
    QCOMPARE(readAll(db->movedAside()), garbage);
    db.reset();
    QCOMPARE(KeyValueDatabase::open(path())->get("sv.consent.v1"), std::optional<QString>("{}"));
}

void TestStorageFailures::fullDiskHoldsWritesInOrderUntilThereIsSpace()
{
    requireMounts();
    mountTmpfs(dataDir(), "512k");
    auto db = KeyValueDatabase::open(path());
    QVERIFY(db->set("sv.a", "1"));
    QVERIFY(db->set("sv.b", "2"));
    QVERIFY(db->set("other", "3"));
    fill(dataDir());

    // The disk fills while the application runs: each write is held, the last per key.
    QVERIFY(!db->set("sv.library.v1", big(200000)));
    QCOMPARE(db->problem(), Problem::Full);
    QVERIFY(db->isRetryScheduled());
    // A failed write plans its retry after the first, shortest wait.
    QCOMPARE(db->retryIntervalMs(), KeyValueDatabase::kFirstRetryMs);
    db->setLater("sv.library.v1", [] { return big(210000, u'y'); });
    // Must be held as a step of its own. It drops the library text held before it, but sv.b and
    // sv.c, written after it, have to survive.
    QVERIFY(!db->removeWithPrefix("sv."));   // "clear local data"
    QVERIFY(!db->set("sv.b", "new"));         // written after the clearing
    db->setLater("sv.c", [] { return big(150000, u'z'); });
    // The texts of setLater() are made on another thread; after this they have met the full disk
    // and are held too.
    db->flush();
    // sv.a is still in the file at this point. The held clearing hides it from reads, while
    // "other" lacks the prefix and stays visible.
    QVERIFY(!db->get("sv.a"));
    QVERIFY(!db->get("sv.library.v1"));
    QCOMPARE(db->get("sv.b"), std::optional<QString>("new"));
    QCOMPARE(db->get("sv.c")->size(), 150000);
    QCOMPARE(db->get("other"), std::optional<QString>("3"));
    // A retry while the disk is still full holds on to everything.
    QVERIFY(!db->retry());
    QCOMPARE(db->problem(), Problem::Full);
    // The clearing is listed as sv.*. The library key is missing because the clearing came after
    // its last write and covers it.
    QCOMPARE(db->heldKeys(), QStringList({"sv.*", "sv.b", "sv.c"}));

    QVERIFY(QFile::remove(dataDir() + "/filler"));
    QVERIFY(db->retry());
    QCOMPARE(db->problem(), Problem::None);
    db.reset();

    auto again = KeyValueDatabase::open(path());
    QVERIFY(!again->get("sv.a"));
    QVERIFY(!again->get("sv.library.v1"));
    QCOMPARE(again->get("sv.b"), std::optional<QString>("new"));
    QCOMPARE(again->get("sv.c"), std::optional<QString>(big(150000, u'z')));
    QCOMPARE(again->get("other"), std::optional<QString>("3"));
}

void TestStorageFailures::fullDiskAtStartStartsEmptyAndLandsLater()
{
    requireMounts();
    mountTmpfs(dataDir(), "256k");
    // The disk is full before the database exists, so not even an empty file can be set up.
    fill(dataDir());
    auto db = KeyValueDatabase::open(path());
    QCOMPARE(db->problem(), Problem::Full);
    // No stored values went unread here, so what this run writes may land later.
    QVERIFY(!db->isDetached());
    QVERIFY(!db->set("sv.consent.v1", "{}"));
    QCOMPARE(db->get("sv.consent.v1"), std::optional<QString>("{}"));

    QVERIFY(QFile::remove(dataDir() + "/filler"));
    QVERIFY(db->retry());
    db.reset();
    QCOMPARE(KeyValueDatabase::open(path())->get("sv.consent.v1"), std::optional<QString>("{}"));
}

void TestStorageFailures::quitMakesALastAttempt()
{
    requireMounts();
    mountTmpfs(dataDir(), "512k");
    {
        auto db = KeyValueDatabase::open(path());
        fill(dataDir());
        db->setLater("sv.library.v1", [] { return big(200000); });
        QVERIFY(!db->set("sv.settings.v1", big(100000, u's')));
        // Still full at quit: what could not be written is said.
        QCOMPARE(db->finish(), QStringList({"sv.library.v1", "sv.settings.v1"}));
        // The message is logged when the database is destroyed at the end of the block, so the
        // expectation is set just before.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("could not save sv.library.v1, sv.settings.v1 .*disk full$"));
    }
    {
        auto db = KeyValueDatabase::open(path());
        QVERIFY(!db->set("sv.settings.v1", big(100000, u't')));
        db->setLater("sv.library.v1", [] { return big(200000, u'l'); });
        // Space comes back, no retry comes before the quit: the quit lands it all.
        QVERIFY(QFile::remove(dataDir() + "/filler"));
        // The planned retry has not run by the end of the block, so it is the closing that has to
        // write both values.
        QVERIFY(db->isRetryScheduled());
    }
    auto db = KeyValueDatabase::open(path());
    QCOMPARE(db->get("sv.settings.v1"), std::optional<QString>(big(100000, u't')));
    QCOMPARE(db->get("sv.library.v1"), std::optional<QString>(big(200000, u'l')));
}

void TestStorageFailures::damagedRecordIsKeptAsideOnAFullDisk()
{
    requireMounts();
    mountTmpfs(dataDir(), "512k");
    const QString cut = QStringLiteral(R"({"theme":"dark","contentLanguages":["uk","r)");
    auto db = KeyValueDatabase::open(path());
    QVERIFY(db->set("sv.settings.v1", cut));
    {
        // The Storage has a block of its own, so that it lets go of the database and db.reset()
        // really closes it.
        Storage storage(db);
        // The theme stands before the cut and is salvaged. This read also notes the damage, while
        // there is still space on the disk.
        QCOMPARE(storage.readStored("settings.v1", {}).toObject().value("theme"), "dark");
        fill(dataDir());
        // The viewer's change replaces the damaged text while nothing can be written: the
        // copy aside is held with the change, and both land when there is space again.
        storage.writeStored("settings.v1", QJsonObject{{"theme", "light"}});
        // The copy is listed although it is only held in memory, because reads see held writes.
        QCOMPARE(storage.damagedCopies("sv.settings.v1").size(), 1);
        QVERIFY(QFile::remove(dataDir() + "/filler"));
        QVERIFY(db->retry());
    }
    db.reset();
    auto again = KeyValueDatabase::open(path());
    const QStringList copies = Storage(again).damagedCopies("sv.settings.v1");
    QCOMPARE(copies.size(), 1);
    QCOMPARE(again->get(copies.first()), std::optional<QString>(cut));
    QCOMPARE(again->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"light"})"));
}

void TestStorageFailures::fileHeldByAnotherProgramAtStartIsNeverWrittenOver()
{
    makeDatabase(path(), 3, 100);
    QProcess locker;
    locker.start(QStringLiteral(STORAGE_LOCKER), {path(), "read"});
    // The helper says "locked" once it has the file. Without this wait the database could be
    // opened before the lock is there.
    QVERIFY(locker.waitForReadyRead(10000));
    QCOMPARE(locker.readLine(), QByteArray("locked\n"));

    auto db = KeyValueDatabase::open(path());
    QCOMPARE(db->problem(), Problem::InUse);
    // The file may hold values that were not read, so this run is cut off from it for good.
    // Writing later would replace them with ones built on defaults.
    QVERIFY(db->isDetached());
    QVERIFY(db->movedAside().isEmpty());
    // Not read: the application runs on defaults and on what it writes now.
    QVERIFY(!db->get("sv.settings.v1"));
    QVERIFY(!db->set("sv.settings.v1", R"({"theme":"light"})"));
    db->setLater("sv.library.v1", [] { return QStringLiteral("{}"); });
    db->flush();
    QCOMPARE(db->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"light"})"));
    // No retry is planned, since even a success would not be allowed to write.
    QVERIFY(!db->isRetryScheduled());

    // The other program lets go: what this run wrote was built on defaults and stays
    // out of the file, at retries and at the quit.
    locker.closeWriteChannel();
    QVERIFY(locker.waitForFinished(10000));
    QVERIFY(!db->retry());
    QCOMPARE(db->finish(), QStringList({"sv.library.v1", "sv.settings.v1"}));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("could not save .*in use by another program$"));
    db.reset();
    auto again = KeyValueDatabase::open(path());
    QCOMPARE(again->problem(), Problem::None);
    // The value from before this run is untouched, though "light" was held until the end.
    QCOMPARE(again->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"dark"})"));
    QVERIFY(!again->get("sv.library.v1"));
    QCOMPARE(again->get("sv.k2")->size(), 100);
}

void TestStorageFailures::fileLockedWhileRunningLandsOnceItIsFree()
{
    makeDatabase(path(), 3, 100);
    // Opened before the lock is taken; that is what sets this test apart from the one above, where
    // the values could not be read.
    auto db = KeyValueDatabase::open(path());
    QCOMPARE(db->problem(), Problem::None);

    QProcess locker;
    locker.start(QStringLiteral(STORAGE_LOCKER), {path(), "write"});
    QVERIFY(locker.waitForReadyRead(10000));
    QCOMPARE(locker.readLine(), QByteArray("locked\n"));
    QVERIFY(!db->set("sv.settings.v1", R"({"theme":"light"})"));
    QCOMPARE(db->problem(), Problem::InUse);
    QVERIFY(!db->isDetached()); // it was read: what is held is built on it
    QCOMPARE(db->get("sv.settings.v1"), std::optional<QString>(R"({"theme":"light"})"));

    locker.closeWriteChannel();
    QVERIFY(locker.waitForFinished(10000));
    // With the lock gone the held value goes into the file, which a detached database would have
    // refused.
    QVERIFY(db->retry());
    QCOMPARE(db->problem(), Problem::None);
    db.reset();
    QCOMPARE(KeyValueDatabase::open(path())->get("sv.settings.v1"),
             std::optional<QString>(R"({"theme":"light"})"));
}

void TestStorageFailures::noticeSaysWhyAndWhereOnce()
{
    // A folder in the database's place, in a data folder that cannot be written yet.
    QVERIFY(QDir().mkpath(path()));
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Texts texts(nullptr);
    texts.setLanguage("en");

    {
        // The data folder's parent is a regular file: nothing can be stored.
        StorageHealth health(KeyValueDatabase::open(m_dir->filePath("file/data/storage.sqlite3")),
                             texts, nullptr);
        QVERIFY(health.isShown());
        QCOMPARE(health.problemText(), texts.translate("storage.unavailable"));
        QVERIFY(health.movedAsideText().isEmpty());
        // The notice must follow the language at once: the same object, with its database
        // unchanged, now gives the Ukrainian text.
        texts.setLanguage("uk");
        QCOMPARE(health.problemText(), QStringLiteral("Зміни не вдається зберегти: сховище Elmiro "
                                                      "не відкривається. Вони зберігаються, поки "
                                                      "Elmiro працює, і будуть записані, щойно "
                                                      "воно відкриється."));
        // Set back because the checks further down expect English.
        texts.setLanguage("en");
    }

    auto db = KeyValueDatabase::open(path());
    // Made after the file was already moved aside, so it has to learn of that from the database's
    // state, not from a signal it could have missed.
    StorageHealth health(db, texts, nullptr);
    QSignalSpy changed(&health, &StorageHealth::changed);
    // The fresh database works, so only the move is left to tell.
    QVERIFY(health.problemText().isEmpty());
    QVERIFY(health.movedAsideText().contains(QDir::toNativeSeparators(db->movedAside())));
    QVERIFY(health.movedAsideText().startsWith("The storage file was damaged"));
    health.dismissMovedAside();
    QCOMPARE(changed.size(), 1);
    QVERIFY(health.movedAsideText().isEmpty());
    // Nothing is shown any more, as there is no problem and the one remaining notice was
    // dismissed.
    QVERIFY(!health.isShown());
}

int main(int argc, char* argv[])
{
    // Has to come before QCoreApplication, which may start threads: a process with more than one
    // thread cannot enter a new user namespace. This is why the file has a main() of its own and
    // not a Qt Test macro.
    enterMountNamespace();
    QCoreApplication app(argc, argv);
    TestStorageFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storagefailures.moc"
