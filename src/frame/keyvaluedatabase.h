#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

namespace elmiro {

// The process-wide key-value table on disk (SQLite, WAL), shared by every window.
// Every operation reports failure instead of throwing. A write that cannot land (the
// folder is read-only, the disk is full, another program holds the file) is held in
// memory, last value per key, where reads see it; held writes are retried on a timer,
// at once with the viewer's next write, at flush and a last time when the database
// closes. A file that is not a sound database is moved aside whole at open, and a fresh
// one takes its place. Lives on the thread that opens it (the main thread).
class KeyValueDatabase : public QObject {
    Q_OBJECT
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Why writes do not land now.
    enum class Problem { None, ReadOnly, InUse, Full, Unavailable };
    Q_ENUM(Problem)

    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLastRetryMs = 30000;

    // Opens (creating when needed) the database file. ReadOnly opens it for reading
    // only and ignores every write (nothing is held, nothing is shown).
    static std::shared_ptr<KeyValueDatabase> open(const QString& path, Mode mode = Mode::ReadWrite);
    // No file at all: reads see only what was written in this run.
    static std::shared_ptr<KeyValueDatabase> unavailable();
    ~KeyValueDatabase() override;

    bool isAvailable() const { return m_db != nullptr; }
    bool isWritable() const { return m_db != nullptr && m_ready && m_problem == Problem::None; }

    Problem problem() const { return m_problem; }
    // The file was there but could not be read at start (another program held it, or
    // it could not be opened): nothing of this run is ever written over it, since what
    // was written was built on defaults, not on what the file holds.
    bool isDetached() const { return m_detached; }
    // Where a file that was not a sound database was moved (empty when none was).
    QString movedAside() const { return m_movedAside; }
    // The keys whose latest write has not landed yet.
    QStringList heldKeys() const;
    bool isRetryScheduled() const { return m_retry.isActive(); }
    int retryIntervalMs() const { return m_retry.interval(); }

    // Reads see every write handed to setLater and every held write, committed or not.
    std::optional<QString> get(const QString& key) const;
    // True when the write landed; otherwise it is held for a retry (false).
    bool set(const QString& key, const QString& value);
    bool remove(const QString& key);
    bool removeWithPrefix(const QString& prefix);

    // Write-behind for large values written often: `produce` runs on the database's
    // writer thread (with its own connection) and its text is committed under `key`.
    // Per key the last write wins: a newer setLater replaces one not yet started, and
    // set/remove/removeWithPrefix supersede earlier pending writes of their keys.
    // `produce` must only touch data it owns. Ignored when opened ReadOnly.
    void setLater(const QString& key, std::function<QString()> produce);
    // Returns once every write handed to setLater so far is committed or held, after
    // one attempt at what is held.
    void flush();
    // Tries the held writes now (reopening the file when it could not be written);
    // true when nothing is held any more.
    bool retry();
    // The last attempt, before the database closes: commits the write-behinds, tries
    // what is held once more and returns the keys that could still not be written.
    QStringList finish();

signals:
    // problem(), movedAside() or the held writes changed.
    void healthChanged();

private:
    class Writer;
    struct Held {
        std::optional<QString> value; // none: the key is removed
        quint64 seq = 0;
    };
    enum class Lookup { Miss, Value, Removed };

    KeyValueDatabase();
    // Opens the file for writing: a damaged file or a folder in its place is moved
    // aside first. With `atStart`, a file that cannot be read detaches the database.
    void attach(bool atStart);
    bool exec(const char* sql, const QString& a = {}, const QString* b = nullptr, int* rc = nullptr);
    // Runs `attempt` (a statement; it sets the SQLite result code), or, while writes fail
    // or when it fails, holds the write with `holdLocked` (called under m_heldMutex).
    bool writeOrHold(const std::function<bool(int*)>& attempt, const std::function<void()>& holdLocked);
    // Drops pending writes of the keys that `matches` and waits out one in progress,
    // so that a direct write made afterwards lands last.
    void supersede(const std::function<bool(const QString&)>& matches);
    Lookup lookupHeld(const QString& key, QString* value) const;
    // Called under m_heldMutex.
    void holdLocked(const QString& key, std::optional<QString> value);
    // From any thread: a write failed with `problem`, or was held.
    void noteHeld(Problem problem);
    bool isFailing() const;
    void setProblem(Problem problem);
    bool drain();
    void scheduleRetry();

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_ready = false;    // opened for writing, journal and table set up
    bool m_readOnly = false; // opened in Mode::ReadOnly
    bool m_detached = false;
    bool m_finished = false;
    Problem m_problem = Problem::None;
    QString m_movedAside;
    QTimer m_retry;
    int m_nextRetryMs = kFirstRetryMs;

    // Shared with the writer thread.
    mutable std::mutex m_heldMutex;
    QHash<QString, Held> m_held;
    QStringList m_heldPrefixes; // removals by prefix, oldest first, applied before m_held
    quint64 m_seq = 0;
    bool m_failing = false;

    std::unique_ptr<Writer> m_writer;
};

} // namespace elmiro
