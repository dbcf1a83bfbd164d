#pragma once

#include "keyvaluedatabase.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace elmiro {

// JSON text of any JSON value (scalars included), and its parse: nothing when the text
// is not exactly one valid JSON value. Compact, object members in key order; every text
// reads back as the value it was written from.
QString toJsonText(const QJsonValue& value);
std::optional<QJsonValue> parseJsonText(const QString& text);
// The value of a stored JSON text, salvaged when the text was cut off in the middle (each
// list and object still open at the end is closed after its last complete element; a
// number at the very end may be cut and counts as incomplete) or holds numbers that are
// none (NaN, infinities, beyond a double's range: read as null); `salvaged` is then set.
// Nothing when the text is neither JSON nor so salvaged.
std::optional<QJsonValue> readJsonText(const QString& text, bool* salvaged = nullptr);

// The writer of every stored JSON text, in parts, for records that write their own
// members in a fixed order (the library's record and its backup file).
namespace json {
// A string, quoted and escaped; a byte-order mark and a lone half of a surrogate pair as
// escapes, so that they read back.
void appendString(QString& out, QStringView text);
// A number: whole numbers without a fraction, others in their shortest exact form,
// non-finite ones as null.
void appendNumber(QString& out, double value);
void appendValue(QString& out, const QJsonValue& value);
} // namespace json

// A window's view of the local storage. Keys given to the JSON operations get the
// "sv." prefix; the raw operations take full keys for the few plain-text preferences.
// Reads give their fallback when a value is absent or unreadable; a write that cannot
// land now is held by the database and retried (KeyValueDatabase), and the caller's
// state stays in force meanwhile.
//
// Reading never writes. A value that did not read cleanly (not JSON, cut off, or found
// wanting by its reader: a wrong type, entries dropped, numbers out of bounds) marks its
// key; the first write or removal of a marked key first copies the text that was read,
// byte for byte, to "<full key>.damaged.<ms since epoch>", keeping the last three copies
// per key (listed, oldest first, under "<full key>.damaged").
class Storage : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kPrefix{"sv."};
    static constexpr int kKeptDamagedCopies = 3;

    explicit Storage(std::shared_ptr<KeyValueDatabase> db, QObject* parent = nullptr);

    // The stored value, salvaged when cut off; the fallback when absent or not JSON.
    QJsonValue readStored(const QString& key, const QJsonValue& fallback) const;
    void writeStored(const QString& key, const QJsonValue& value);
    // Write-behind for big records written often: `jsonText` runs on the storage's writer
    // thread and returns the record's JSON text; the last write of a key wins, and reads
    // see it at once. It must only touch data it owns (capture values, not references).
    void writeStoredLater(const QString& key, std::function<QString()> jsonText);
    // Returns once every write-behind so far is committed.
    void flush();
    // Removes every "sv." key, whoever wrote it, then always announces it in this window.
    void clearStored();

    std::optional<QString> readRaw(const QString& fullKey) const;
    void writeRaw(const QString& fullKey, const QString& text);
    void removeRaw(const QString& fullKey);

    // A reader found the value it read under `key` (or `fullKey`) wanting: its text is
    // kept aside before the key is next replaced. Absent keys have nothing to keep.
    void markDamaged(const QString& key) const;
    void markDamagedRaw(const QString& fullKey) const;
    // The copies kept aside for `fullKey`, oldest first.
    QStringList damagedCopies(const QString& fullKey) const;

    const std::shared_ptr<KeyValueDatabase>& database() const { return m_db; }

signals:
    void storageCleared();

private:
    void mark(const QString& fullKey, const QString& text) const;
    void keepAside(const QString& fullKey);

    std::shared_ptr<KeyValueDatabase> m_db;
    // Marked keys and the text each held when it was read.
    mutable QHash<QString, QString> m_damaged;
};

} // namespace elmiro
