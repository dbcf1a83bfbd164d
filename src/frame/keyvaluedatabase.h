#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace elmiro {

// The process-wide key-value table on disk (SQLite, WAL), shared by every window.
// Every operation reports failure instead of throwing; a database that could not be
// opened answers every read with nothing and every write with false.
class KeyValueDatabase {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens (creating when needed) the database file. When the file or its directory
    // cannot be written, falls back to reading it; when it cannot even be read, the
    // result is an unavailable database.
    static std::shared_ptr<KeyValueDatabase> open(const QString& path, Mode mode = Mode::ReadWrite);
    static std::shared_ptr<KeyValueDatabase> unavailable();
    ~KeyValueDatabase();

    KeyValueDatabase(const KeyValueDatabase&) = delete;
    KeyValueDatabase& operator=(const KeyValueDatabase&) = delete;

    bool isAvailable() const { return m_db != nullptr; }
    bool isWritable() const { return m_db != nullptr && !m_readOnly; }

    // Reads see every write handed to setLater, committed or not.
    std::optional<QString> get(const QString& key) const;
    bool set(const QString& key, const QString& value);
    bool remove(const QString& key);
    bool removeWithPrefix(const QString& prefix);

    // Write-behind for large values written often: `produce` runs on the database's
    // writer thread (with its own connection) and its text is committed under `key`.
    // Per key the last write wins: a newer setLater replaces one not yet started, and
    // set/remove/removeWithPrefix supersede earlier pending writes of their keys.
    // `produce` must only touch data it owns. Ignored when the database is not writable.
    void setLater(const QString& key, std::function<QString()> produce);
    // Returns once every write handed to setLater so far is committed (or has failed).
    void flush();

private:
    class Writer;

    KeyValueDatabase();
    bool exec(const char* sql, const QString& a = {}, const QString* b = nullptr);
    // Drops pending writes of the keys that `matches` and waits out one in progress,
    // so that a direct write made afterwards lands last.
    void supersede(const std::function<bool(const QString&)>& matches);

    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    std::unique_ptr<Writer> m_writer;
};

} // namespace elmiro
