/*
 * Stores text values by key in one SQLite table, through two connections: one for direct reads and
 * writes, one owned by the writer thread for deferred writes. The two are kept in order by
 * waiting: a read first waits for its key's queued write, while a direct write or removal first
 * discards the queued writes it replaces. Opening falls back from writable to read-only to an
 * object without a database, on which reads find nothing and writes have no effect.
 */
#include "keyvaluedatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <QHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace elmiro {

// Silent unless asked for: storage failures are never shown to the viewer.
Q_LOGGING_CATEGORY(lcStorage, "elmiro.storage", QtCriticalMsg)

namespace {

sqlite3* openFile(const QByteArray& path, int flags)
{
    // SQLite usually hands back a handle even when opening fails, so it is closed there too;
    // closing null does nothing. NOMUTEX leaves out SQLite's own locking, so a connection must not
    // be used by two threads at once.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // The two connections can meet on the file's lock; a blocked one retries for up to 2000 ms
    // before it fails.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

bool execPlain(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

constexpr auto kUpsert = "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

} // namespace

// The writer thread behind setLater. Its queue holds at most one write per key; the
// thread takes the oldest key, produces its text off the caller's thread and commits it
// on its own connection. Stopping drains the queue first, so a clean exit loses nothing.
// The thread starts with the writer, when the database opens: made later, at the first
// write, it could wait for a library another thread is loading (making a thread takes
// the dynamic loader's lock, which a load of the graphics driver holds for ~50 ms).
class KeyValueDatabase::Writer {
public:
    explicit Writer(QString path)
        : m_path(std::move(path))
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
    void run()
    {
        // Opened without the CREATE flag: the file and its table must exist before the writer is
        // made.
        sqlite3* db = openFile(QFile::encodeName(m_path), SQLITE_OPEN_READWRITE);
        sqlite3_stmt* upsert = nullptr;
        if (db && sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK)
            upsert = nullptr;
        // The loop still runs without a statement. It drops the queued producers uncalled, so that
        // those waiting on a key or a flush are released.
        if (!upsert)
            qCWarning(lcStorage) << "storage writer could not open:" << m_path;

        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_order.empty(); });
            if (m_order.empty())
                break; // stopping, and nothing left to write
            // The key leaves the queue and becomes the one in flight under a single lock, so a
            // waiter can't find it in neither place.
            m_inFlight = m_order.front();
            m_order.pop_front();
            std::function<QString()> produce = m_pending.take(m_inFlight);
            m_busy = true;
            // Producing and writing happen unlocked so that enqueue isn't held up. Reading the key
            // in flight stays valid because only this thread changes it.
            lock.unlock();

            if (upsert) {
                const QByteArray key = m_inFlight.toUtf8();
                const QByteArray value = produce().toUtf8();
                // SQLITE_STATIC means SQLite doesn't copy the bytes; both arrays outlive the step,
                // and the bindings are cleared before they go.
                sqlite3_bind_text(upsert, 1, key.constData(), int(key.size()), SQLITE_STATIC);
                sqlite3_bind_text(upsert, 2, value.constData(), int(value.size()), SQLITE_STATIC);
                const int rc = sqlite3_step(upsert);
                sqlite3_reset(upsert);
                sqlite3_clear_bindings(upsert);
                if (rc != SQLITE_DONE)
                    qCWarning(lcStorage) << "storage write failed:" << sqlite3_errstr(rc);
            }
            produce = nullptr; // whatever it captured goes on this thread, outside the lock

            lock.lock();
            m_busy = false;
            // Waiters have different conditions, so all of them are woken to test their own.
            m_idle.notify_all();
        }
        lock.unlock();
        // The statement goes first, since SQLite refuses to close a connection that still has one.
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }

    const QString m_path;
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

KeyValueDatabase::KeyValueDatabase() = default;

std::shared_ptr<KeyValueDatabase> KeyValueDatabase::unavailable()
{
    return std::shared_ptr<KeyValueDatabase>(new KeyValueDatabase);
}

std::shared_ptr<KeyValueDatabase> KeyValueDatabase::open(const QString& path, Mode mode)
{
    std::shared_ptr<KeyValueDatabase> kv(new KeyValueDatabase);
    const QByteArray file = QFile::encodeName(path);

    if (mode == Mode::ReadWrite) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (sqlite3* db = openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
            // WAL keeps readers and the writer apart; NORMAL sync is durable across a
            // crash of the application, which is what matters for the viewer's lists.
            const bool ready = execPlain(db, "PRAGMA journal_mode=WAL")
                && execPlain(db, "PRAGMA synchronous=NORMAL")
                && execPlain(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
                                 "value TEXT NOT NULL) WITHOUT ROWID");
            if (ready) {
                kv->m_db = db;
                // Made only once the table exists, because the writer prepares its statement
                // against it.
                kv->m_writer = std::make_unique<Writer>(path);
                return kv;
            }
            sqlite3_close(db);
        }
        qCWarning(lcStorage) << "storage not writable, reading only:" << path;
    }
    // There is no writer in this mode, so setLater drops its work and the direct writes return
    // false.
    if (sqlite3* db = openFile(file, SQLITE_OPEN_READONLY)) {
        kv->m_db = db;
        kv->m_readOnly = true;
        return kv;
    }
    qCWarning(lcStorage) << "storage unavailable:" << path;
    return kv;
}

KeyValueDatabase::~KeyValueDatabase()
{
    m_writer.reset(); // commits what is still queued
    if (m_db)
        sqlite3_close(m_db);
}

std::optional<QString> KeyValueDatabase::get(const QString& key) const
{
    if (!m_db)
        return std::nullopt;
    // Makes a value visible right after setLater; writes queued behind this key don't delay the
    // read.
    if (m_writer)
        m_writer->waitFor(key);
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

bool KeyValueDatabase::exec(const char* sql, const QString& a, const QString* b)
{
    if (!m_db || m_readOnly)
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    // Both arrays stay in scope until the step is done, as their bytes are bound without a copy.
    const QByteArray first = a.toUtf8();
    const QByteArray second = b ? b->toUtf8() : QByteArray();
    sqlite3_bind_text(stmt, 1, first.constData(), int(first.size()), SQLITE_STATIC);
    if (b)
        sqlite3_bind_text(stmt, 2, second.constData(), int(second.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        qCWarning(lcStorage) << "storage write failed:" << sqlite3_errstr(rc);
    return rc == SQLITE_DONE;
}

bool KeyValueDatabase::set(const QString& key, const QString& value)
{
    supersede([&key](const QString& k) { return k == key; });
    return exec(kUpsert, key, &value);
}

// True for an absent key too, since a DELETE that matches no row still ends in SQLITE_DONE.
bool KeyValueDatabase::remove(const QString& key)
{
    supersede([&key](const QString& k) { return k == key; });
    return exec("DELETE FROM kv WHERE key = ?1", key);
}

bool KeyValueDatabase::removeWithPrefix(const QString& prefix)
{
    // Queued keys are matched by the same rule as stored ones. An empty prefix matches every key
    // and clears the table.
    supersede([&prefix](const QString& k) { return k.startsWith(prefix); });
    // substr, not LIKE: the prefix is matched literally, whatever characters it has.
    return exec("DELETE FROM kv WHERE substr(key, 1, length(?1)) = ?1", prefix);
}

void KeyValueDatabase::supersede(const std::function<bool(const QString&)>& matches)
{
    if (m_writer)
        m_writer->supersede(matches);
}

// The producer runs later on the writer's thread, or not at all if a newer write replaces it, so
// what it captures must stay valid there. It must not call flush or get its own key: both would
// wait for the write it is part of.
void KeyValueDatabase::setLater(const QString& key, std::function<QString()> produce)
{
    if (!m_writer || !produce)
        return;
    m_writer->enqueue(key, std::move(produce));
}

void KeyValueDatabase::flush()
{
    if (m_writer)
        m_writer->flush();
}

} // namespace elmiro
