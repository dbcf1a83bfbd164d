#pragma once

#include <QString>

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

    std::optional<QString> get(const QString& key) const;
    bool set(const QString& key, const QString& value);
    bool remove(const QString& key);
    bool removeWithPrefix(const QString& prefix);

private:
    KeyValueDatabase() = default;
    bool exec(const char* sql, const QString& a = {}, const QString* b = nullptr);

    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
};

} // namespace elmiro
