#pragma once

#include "keyvaluedatabase.h"

#include <QJsonValue>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace elmiro {

// JSON text of any JSON value (scalars included), and its parse: nothing when the text
// is not exactly one valid JSON value.
QString toJsonText(const QJsonValue& value);
std::optional<QJsonValue> parseJsonText(const QString& text);

// A window's view of the local storage. Keys given to the JSON operations get the
// "sv." prefix; the raw operations take full keys for the few plain-text preferences.
// Failures are swallowed: reads give their fallback, writes leave the caller's state.
class Storage : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kPrefix{"sv."};

    explicit Storage(std::shared_ptr<KeyValueDatabase> db, QObject* parent = nullptr);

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

    const std::shared_ptr<KeyValueDatabase>& database() const { return m_db; }

signals:
    void storageCleared();

private:
    std::shared_ptr<KeyValueDatabase> m_db;
};

} // namespace elmiro
