#include "keyvaluedatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace elmiro {

// Silent unless asked for, but for what a quit could not save.
Q_LOGGING_CATEGORY(lcStorage, "elmiro.storage", QtCriticalMsg)

namespace {

constexpr int kBusyMs = 2000;
// A retry must not hold the interface up for long when another program has the file.
constexpr int kRetryBusyMs = 250;

sqlite3* openFile(const QByteArray& path, int flags, int* rc = nullptr, int* systemErrno = nullptr)
{
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc)
        *rc = result;
    if (systemErrno)
        *systemErrno = db ? sqlite3_system_errno(db) : 0;
    if (result != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyMs);
    return db;
}

int execPlain(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

KeyValueDatabase::Problem problemFromErrno(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return KeyValueDatabase::Problem::Full;
    case EROFS:
    case EACCES:
    case EPERM:
        return KeyValueDatabase::Problem::ReadOnly;
    default:
        return KeyValueDatabase::Problem::Unavailable;
    }
}

// Why a statement failed, as the viewer would put it.
KeyValueDatabase::Problem classify(int rc, int systemErrno)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return KeyValueDatabase::Problem::Full;
    case SQLITE_READONLY:
        return KeyValueDatabase::Problem::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return KeyValueDatabase::Problem::InUse;
    default:
        return problemFromErrno(systemErrno);
    }
}

KeyValueDatabase::Problem classify(sqlite3* db, int rc)
{
    return classify(rc, db ? sqlite3_system_errno(db) : 0);
}

const char* problemName(KeyValueDatabase::Problem problem)
{
    switch (problem) {
    case KeyValueDatabase::Problem::None:
        return "ok";
    case KeyValueDatabase::Problem::ReadOnly:
        return "read-only";
    case KeyValueDatabase::Problem::InUse:
        return "in use by another program";
    case KeyValueDatabase::Problem::Full:
        return "disk full";
    case KeyValueDatabase::Problem::Unavailable:
        return "unavailable";
    }
    return "";
}

bool isDamage(int rc)
{
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// Whether the file reads as a sound database: SQLITE_OK, SQLITE_CORRUPT when the check
// finds faults, or the error that stopped it (not a database, busy, cannot open).
int checkSound(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt);
    int result = SQLITE_OK;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!text || qstrcmp(text, "ok") != 0)
            result = SQLITE_CORRUPT;
    } else {
        result = rc;
    }
    sqlite3_finalize(stmt);
    if (result != SQLITE_OK)
        return result;
    // The table itself, read to its end.
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // A fresh file has no table yet; anything else is the error.
        const bool noTable = qstrncmp(sqlite3_errmsg(db), "no such table", 13) == 0;
        return noTable ? SQLITE_OK : rc;
    }
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// WAL keeps readers and the writer apart; NORMAL sync is durable across a crash of the
// application, which is what matters for the viewer's lists.
int setUp(sqlite3* db)
{
    int rc = execPlain(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK)
        rc = execPlain(db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK)
        rc = execPlain(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
                           "value TEXT NOT NULL) WITHOUT ROWID");
    return rc;
}

bool hasContent(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() && info.size() > 0;
}

// A reader of a file in a folder that cannot be written. A WAL database needs its -shm
// file even to be read; where it cannot be made, a file without a pending -wal is read
// as it is on disk (nothing can change it there).
sqlite3* openUnchangeable(const QString& path, int* rc)
{
    if (hasContent(path + QStringLiteral("-wal")))
        return nullptr;
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* db = openFile(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
    if (!db)
        return nullptr;
    *rc = checkSound(db);
    if (*rc == SQLITE_OK)
        return db;
    sqlite3_close(db);
    return nullptr;
}

constexpr auto kUpsert = "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr auto kDelete = "DELETE FROM kv WHERE key = ?1";
// substr, not LIKE: the prefix is matched literally, whatever characters it has.
constexpr auto kDeletePrefix = "DELETE FROM kv WHERE substr(key, 1, length(?1)) = ?1";

int bindStep(sqlite3_stmt* stmt, const QString& a, const QString* b)
{
    const QByteArray first = a.toUtf8();
    const QByteArray second = b ? b->toUtf8() : QByteArray();
    sqlite3_bind_text(stmt, 1, first.constData(), int(first.size()), SQLITE_STATIC);
    if (b)
        sqlite3_bind_text(stmt, 2, second.constData(), int(second.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

} // namespace

// The writer thread behind setLater. Its queue holds at most one write per key; the
// thread takes the oldest key, produces its text off the caller's thread and commits it
// on its own connection, or hands it to the held writes while writes cannot land.
// Stopping drains the queue first, so a clean exit loses nothing.
// The thread starts with the writer, when the database opens: made later, at the first
// write, it could wait for a library another thread is loading (making a thread takes
// the dynamic loader's lock, which a load of the graphics driver holds for ~50 ms).
class KeyValueDatabase::Writer {
public:
    explicit Writer(KeyValueDatabase& owner)
        : m_owner(owner)
        , m_path(owner.m_path)
        , m_thread([this] { run(); })
    {
    }

    ~Writer()
    {
        {
            // The flag changes under the mutex so that the thread can't miss the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void enqueue(const QString& key, std::function<QString()> produce)
    {
        {
            std::lock_guard lock(m_mutex);
            // A key already queued keeps its place and only its producer is replaced: queuing A,
            // B, A leaves the order A, B, with the second producer for A.
            if (!m_pending.contains(key))
                m_order.push_back(key);
            m_pending.insert(key, std::move(produce));
        }
        m_wake.notify_one();
    }

    // On return no matching write is queued or running, so the caller's own statement lands last.
    // The predicate runs with the mutex held and must not call back into the writer.
    void supersede(const std::function<bool(const QString&)>& matches)
    {
        std::unique_lock lock(m_mutex);
        for (auto it = m_order.begin(); it != m_order.end();) {
            if (matches(*it)) {
                m_pending.remove(*it);
                it = m_order.erase(it);
            } else {
                ++it;
            }
        }
        // A write already under way can't be withdrawn. Without this wait it could commit after
        // the caller's statement and bring the old value back.
        m_idle.wait(lock, [&] { return !m_busy || !matches(m_inFlight); });
    }

    void waitFor(const QString& key) const
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return !m_pending.contains(key) && !(m_busy && m_inFlight == key); });
    }

    void flush() const
    {
        std::unique_lock lock(m_mutex);
        // Writes queued during the wait are waited for as well.
        m_idle.wait(lock, [&] { return m_pending.isEmpty() && !m_busy; });
    }

private:
    bool connect()
    {
        if (m_upsert)
            return true;
        int rc = SQLITE_OK;
        m_db = openFile(QFile::encodeName(m_path), SQLITE_OPEN_READWRITE, &rc);
        if (m_db && !sqlite3_db_readonly(m_db, "main")
            && sqlite3_prepare_v2(m_db, kUpsert, -1, &m_upsert, nullptr) == SQLITE_OK)
            return true;
        disconnect();
        return false;
    }

    void disconnect()
    {
        sqlite3_finalize(m_upsert);
        m_upsert = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // Commits one produced text, or holds it: false when it was held.
    void land(const QString& key, const QString& value)
    {
        {
            std::lock_guard lock(m_owner.m_heldMutex);
            if (m_owner.m_failing) {
                m_owner.holdLocked(key, value);
                m_owner.noteHeld(Problem::None);
                return;
            }
        }
        int rc = SQLITE_CANTOPEN;
        int error = 0;
        if (connect()) {
            rc = bindStep(m_upsert, key, &value);
            error = sqlite3_system_errno(m_db);
        }
        if (rc == SQLITE_DONE)
            return;
        qCWarning(lcStorage) << "storage write failed:" << sqlite3_errstr(rc);
        // Opened again for the next write: rights that came back need a new connection.
        disconnect();
        {
            std::lock_guard lock(m_owner.m_heldMutex);
            m_owner.holdLocked(key, value);
            m_owner.m_failing = true;
        }
        m_owner.noteHeld(classify(rc, error));
    }

    void run()
    {
        if (!m_owner.isFailing())
            connect();

        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_order.empty(); });
            if (m_order.empty())
                break; // stopping, and nothing left to write
            m_inFlight = m_order.front();
            m_order.pop_front();
            std::function<QString()> produce = m_pending.take(m_inFlight);
            m_busy = true;
            lock.unlock();

            land(m_inFlight, produce());
            produce = nullptr; // whatever it captured goes on this thread, outside the lock

            lock.lock();
            m_busy = false;
            m_idle.notify_all();
        }
        lock.unlock();
        disconnect();
    }

    KeyValueDatabase& m_owner;
    const QString m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    mutable std::condition_variable m_idle;
    std::deque<QString> m_order;
    QHash<QString, std::function<QString()>> m_pending;
    QString m_inFlight;
    bool m_busy = false;
    bool m_stopping = false;
    // Declared last so that it is initialised last: the thread starts at once and uses the members
    // above.
    std::thread m_thread;
};

KeyValueDatabase::KeyValueDatabase()
{
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, this, [this] { retry(); });
}

std::shared_ptr<KeyValueDatabase> KeyValueDatabase::unavailable()
{
    std::shared_ptr<KeyValueDatabase> kv(new KeyValueDatabase);
    kv->m_failing = true;
    kv->m_problem = Problem::Unavailable;
    return kv;
}

std::shared_ptr<KeyValueDatabase> KeyValueDatabase::open(const QString& path, Mode mode)
{
    std::shared_ptr<KeyValueDatabase> kv(new KeyValueDatabase);
    kv->m_path = path;
    if (mode == Mode::ReadOnly) {
        kv->m_readOnly = true;
        int rc = SQLITE_OK;
        kv->m_db = openFile(QFile::encodeName(path), SQLITE_OPEN_READONLY, &rc);
        if (!kv->m_db)
            qCWarning(lcStorage) << "storage unavailable:" << path;
        return kv;
    }
    kv->attach(true);
    kv->m_writer = std::make_unique<Writer>(*kv);
    return kv;
}

void KeyValueDatabase::attach(bool atStart)
{
    const QByteArray file = QFile::encodeName(m_path);
    QDir().mkpath(QFileInfo(m_path).absolutePath());

    const auto use = [this](sqlite3* db) {
        if (db != m_db) {
            sqlite3_close(m_db);
            m_db = db;
        }
    };
    const auto fail = [this](Problem problem) {
        {
            std::lock_guard lock(m_heldMutex);
            m_failing = true;
        }
        m_ready = false;
        setProblem(problem);
        qCWarning(lcStorage) << "storage cannot be written:" << m_path << problem;
    };
    // Why the file cannot be opened for writing, also when SQLite cannot tell.
    const auto whyNotWritable = [this](int rc, int error) {
        const Problem problem = classify(rc, error);
        if (problem != Problem::Unavailable)
            return problem;
#ifndef Q_OS_WIN
        // Permission bits do not tell a read-only mount; the system's own check does.
        const QString target = QFileInfo::exists(m_path) ? m_path : QFileInfo(m_path).absolutePath();
        if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
            return problemFromErrno(errno);
#endif
        return problem;
    };
    // The -wal and -shm that were there before the check; those it made are its own.
    QStringList beside;
    const auto moveAside = [this, &fail, &beside] {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = m_path + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal")); ++n)
            aside = m_path + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
        // The -wal goes first: a fresh file must not take over the old one's pages.
        for (const char* suffix : {"-wal", "-shm", ""}) {
            const QString from = m_path + QLatin1StringView(suffix);
            if (*suffix && !QFileInfo::exists(from))
                continue;
            // The check's own -shm is an index of the -wal, no data of its own.
            if (*suffix && !beside.contains(from)
                && (QFileInfo(from).size() == 0 || qstrcmp(suffix, "-shm") == 0)) {
                QFile::remove(from);
                continue;
            }
            if (std::rename(QFile::encodeName(from).constData(),
                            QFile::encodeName(aside + QLatin1StringView(suffix)).constData())
                != 0) {
                fail(problemFromErrno(errno));
                return false;
            }
        }
        m_movedAside = aside;
        qCWarning(lcStorage) << "storage was not a sound database, moved aside:" << aside;
        emit healthChanged();
        return true;
    };

    // One more round after a damaged file or a folder in its place was moved aside.
    for (int round = 0; round < 2; ++round) {
        const QFileInfo info(m_path);
        beside.clear();
        for (const char* suffix : {"-wal", "-shm"}) {
            if (QFileInfo::exists(m_path + QLatin1StringView(suffix)))
                beside << m_path + QLatin1StringView(suffix);
        }
        if (info.isDir()) {
            use(nullptr); // nothing to read in a folder
            if (!moveAside())
                return;
            continue;
        }

        // A file with content is checked through a connection that cannot write, so
        // that checking changes nothing of it (nor of its -wal).
        sqlite3* reader = nullptr;
        if (hasContent(m_path)) {
            int rc = SQLITE_OK;
            int error = 0;
            reader = openFile(file, SQLITE_OPEN_READONLY, &rc, &error);
            if (reader) {
                rc = checkSound(reader);
                error = sqlite3_system_errno(reader);
                if (rc != SQLITE_OK) {
                    sqlite3_close(reader);
                    reader = nullptr;
                }
            }
            const int primary = rc & 0xff;
            if (!reader && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY))
                reader = openUnchangeable(m_path, &rc);
            if (isDamage(rc)) {
                use(nullptr); // what a damaged file says is not read
                if (!moveAside())
                    return;
                continue;
            }
            if (!reader) {
                // What the file holds is unknown: this run must not write over it. (At a
                // retry, what was read at start stays readable.)
                if (atStart) {
                    use(nullptr);
                    m_detached = true;
                }
                fail(whyNotWritable(rc, error));
                return;
            }
        }

        int rc = SQLITE_OK;
        int error = 0;
        sqlite3* db = openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc, &error);
        if (db) {
            rc = sqlite3_db_readonly(db, "main") ? SQLITE_READONLY : setUp(db);
            error = sqlite3_system_errno(db);
            if (rc == SQLITE_OK) {
                sqlite3_close(reader);
                use(db);
                m_ready = true;
                setProblem(Problem::None);
                return;
            }
            sqlite3_close(db);
        }
        // Readable (or nothing there yet), but writes do not land.
        use(reader);
        fail(whyNotWritable(rc, error));
        return;
    }
    fail(Problem::Unavailable);
}

KeyValueDatabase::~KeyValueDatabase()
{
    const QStringList unsaved = finish();
    if (!unsaved.isEmpty())
        qCCritical(lcStorage).noquote() << "could not save" << unsaved.join(QStringLiteral(", "))
                                        << "to" << m_path << "- storage" << problemName(m_problem);
    sqlite3_close(m_db);
}

QStringList KeyValueDatabase::finish()
{
    if (!m_finished) {
        m_finished = true;
        m_writer.reset(); // commits what is still queued, or holds it
        m_retry.stop();
        if (isFailing())
            drain();
    }
    return heldKeys();
}

QStringList KeyValueDatabase::heldKeys() const
{
    std::lock_guard lock(m_heldMutex);
    QStringList keys = m_held.keys();
    for (const QString& prefix : m_heldPrefixes)
        keys << prefix + u'*';
    keys.sort();
    return keys;
}

bool KeyValueDatabase::isFailing() const
{
    std::lock_guard lock(m_heldMutex);
    return m_failing;
}

KeyValueDatabase::Lookup KeyValueDatabase::lookupHeld(const QString& key, QString* value) const
{
    std::lock_guard lock(m_heldMutex);
    if (!m_failing)
        return Lookup::Miss;
    const auto it = m_held.constFind(key);
    if (it != m_held.constEnd()) {
        if (!it->value)
            return Lookup::Removed;
        *value = *it->value;
        return Lookup::Value;
    }
    for (const QString& prefix : m_heldPrefixes)
        if (key.startsWith(prefix))
            return Lookup::Removed;
    return Lookup::Miss;
}

void KeyValueDatabase::holdLocked(const QString& key, std::optional<QString> value)
{
    m_held.insert(key, Held{std::move(value), ++m_seq});
}

void KeyValueDatabase::noteHeld(Problem problem)
{
    const auto note = [this, problem] {
        if (problem != Problem::None)
            setProblem(problem);
        scheduleRetry();
        emit healthChanged();
    };
    if (QThread::currentThread() == thread())
        note();
    else
        QMetaObject::invokeMethod(this, note, Qt::QueuedConnection);
}

void KeyValueDatabase::setProblem(Problem problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit healthChanged();
}

void KeyValueDatabase::scheduleRetry()
{
    if (m_path.isEmpty() || m_detached || m_finished || m_retry.isActive())
        return;
    m_retry.start(m_nextRetryMs);
    m_nextRetryMs = std::min(m_nextRetryMs * 2, kLastRetryMs);
}

std::optional<QString> KeyValueDatabase::get(const QString& key) const
{
    if (m_writer)
        m_writer->waitFor(key);
    QString held;
    switch (lookupHeld(key, &held)) {
    case Lookup::Value:
        return held;
    case Lookup::Removed:
        return std::nullopt;
    case Lookup::Miss:
        break;
    }
    if (!m_db)
        return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr)
        != SQLITE_OK)
        return std::nullopt;
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    std::optional<QString> result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return result;
}

bool KeyValueDatabase::exec(const char* sql, const QString& a, const QString* b, int* rc)
{
    sqlite3_stmt* stmt = nullptr;
    int result = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (result == SQLITE_OK) {
        result = bindStep(stmt, a, b);
        sqlite3_finalize(stmt);
    }
    if (rc)
        *rc = result;
    if (result != SQLITE_DONE && result != SQLITE_OK)
        qCWarning(lcStorage) << "storage write failed:" << sqlite3_errstr(result);
    return result == SQLITE_DONE || result == SQLITE_OK;
}

bool KeyValueDatabase::writeOrHold(const std::function<bool(int*)>& attempt,
                                   const std::function<void()>& holdLocked)
{
    if (!isFailing()) {
        int rc = SQLITE_OK;
        if (attempt(&rc))
            return true;
        const Problem problem = classify(m_db, rc);
        {
            std::lock_guard lock(m_heldMutex);
            holdLocked();
            m_failing = true;
        }
        noteHeld(problem);
        return false;
    }
    // Already failing: the write joins the held ones, which are tried now in order.
    {
        std::lock_guard lock(m_heldMutex);
        holdLocked();
    }
    emit healthChanged();
    return retry();
}

bool KeyValueDatabase::set(const QString& key, const QString& value)
{
    if (m_readOnly)
        return false;
    supersede([&key](const QString& k) { return k == key; });
    return writeOrHold([&](int* rc) { return exec(kUpsert, key, &value, rc); },
                       [&] { holdLocked(key, value); });
}

bool KeyValueDatabase::remove(const QString& key)
{
    if (m_readOnly)
        return false;
    supersede([&key](const QString& k) { return k == key; });
    return writeOrHold([&](int* rc) { return exec(kDelete, key, nullptr, rc); },
                       [&] { holdLocked(key, std::nullopt); });
}

bool KeyValueDatabase::removeWithPrefix(const QString& prefix)
{
    if (m_readOnly)
        return false;
    supersede([&prefix](const QString& k) { return k.startsWith(prefix); });
    return writeOrHold(
        [&](int* rc) {
            return exec(kDeletePrefix, prefix, nullptr, rc);
        },
        [&] {
            // The clearing supersedes the held writes of its keys; later ones apply after it.
            m_held.removeIf([&prefix](const auto& it) { return it.key().startsWith(prefix); });
            m_heldPrefixes << prefix;
        });
}

void KeyValueDatabase::supersede(const std::function<bool(const QString&)>& matches)
{
    if (m_writer)
        m_writer->supersede(matches);
}

void KeyValueDatabase::setLater(const QString& key, std::function<QString()> produce)
{
    if (m_readOnly || !produce)
        return;
    if (m_writer) {
        m_writer->enqueue(key, std::move(produce));
        return;
    }
    // No file and no writer: the value is only kept.
    {
        std::lock_guard lock(m_heldMutex);
        holdLocked(key, produce());
    }
    emit healthChanged();
}

void KeyValueDatabase::flush()
{
    if (m_writer)
        m_writer->flush();
    if (isFailing())
        retry();
}

bool KeyValueDatabase::retry()
{
    if (m_readOnly)
        return true;
    return drain();
}

bool KeyValueDatabase::drain()
{
    if (!isFailing())
        return true;
    if (m_path.isEmpty() || m_detached)
        return false;
    if (!m_ready) {
        attach(false);
        if (!m_ready) {
            scheduleRetry();
            return false;
        }
    }
    for (;;) {
        QStringList prefixes;
        QHash<QString, Held> entries;
        {
            std::lock_guard lock(m_heldMutex);
            if (m_held.isEmpty() && m_heldPrefixes.isEmpty()) {
                m_failing = false;
                break;
            }
            prefixes = m_heldPrefixes;
            entries = m_held;
        }

        // One transaction: the held writes land together, the clearings by prefix first
        // (each held value was written after the clearings that came before it).
        sqlite3_busy_timeout(m_db, kRetryBusyMs);
        int rc = execPlain(m_db, "BEGIN IMMEDIATE");
        const auto step = [this, &rc](const char* sql, const QString& key, const QString* value) {
            if (rc == SQLITE_OK && exec(sql, key, value, &rc))
                rc = SQLITE_OK;
        };
        for (const QString& prefix : std::as_const(prefixes))
            step(kDeletePrefix, prefix, nullptr);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (it->value)
                step(kUpsert, it.key(), &*it->value);
            else
                step(kDelete, it.key(), nullptr);
        }
        if (rc == SQLITE_OK)
            rc = execPlain(m_db, "COMMIT");
        const int error = sqlite3_system_errno(m_db);
        if (rc != SQLITE_OK)
            execPlain(m_db, "ROLLBACK");
        sqlite3_busy_timeout(m_db, kBusyMs);
        if (rc != SQLITE_OK) {
            const Problem problem = classify(rc, error);
            // Rights that come back need the file opened anew.
            if (problem == Problem::ReadOnly || problem == Problem::Unavailable)
                m_ready = false;
            setProblem(problem);
            scheduleRetry();
            return false;
        }

        std::lock_guard lock(m_heldMutex);
        m_heldPrefixes.erase(m_heldPrefixes.begin(), m_heldPrefixes.begin() + prefixes.size());
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const auto held = m_held.constFind(it.key());
            if (held != m_held.constEnd() && held->seq == it->seq)
                m_held.erase(held);
        }
    }
    m_retry.stop();
    m_nextRetryMs = kFirstRetryMs;
    setProblem(Problem::None);
    emit healthChanged();
    return true;
}

} // namespace elmiro
