#include "keyvaluedatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sqlite3.h>

namespace elmiro {

// Silent unless asked for: storage failures are never shown to the viewer.
Q_LOGGING_CATEGORY(lcStorage, "elmiro.storage", QtCriticalMsg)

namespace {

sqlite3* openFile(const QByteArray& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

bool execPlain(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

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
                return kv;
            }
            sqlite3_close(db);
        }
        qCWarning(lcStorage) << "storage not writable, reading only:" << path;
    }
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
    if (m_db)
        sqlite3_close(m_db);
}

std::optional<QString> KeyValueDatabase::get(const QString& key) const
{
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

bool KeyValueDatabase::exec(const char* sql, const QString& a, const QString* b)
{
    if (!m_db || m_readOnly)
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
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
    return exec("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                key, &value);
}

bool KeyValueDatabase::remove(const QString& key)
{
    return exec("DELETE FROM kv WHERE key = ?1", key);
}

bool KeyValueDatabase::removeWithPrefix(const QString& prefix)
{
    // substr, not LIKE: the prefix is matched literally, whatever characters it has.
    return exec("DELETE FROM kv WHERE substr(key, 1, length(?1)) = ?1", prefix);
}

} // namespace elmiro
