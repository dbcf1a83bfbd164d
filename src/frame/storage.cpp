/*
 * Converts JSON values to and from text and keeps that text in a key-value database under prefixed
 * keys. The raw methods skip both the prefix and the JSON step. The constructor replaces a null
 * database with KeyValueDatabase::unavailable(), which is why the methods call it without a test.
 */
#include "storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace elmiro {

QString toJsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A scalar: serialise it inside an array and take the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For true the wrapped text is "[true]", 6 bytes long; taking 4 bytes from index 1 leaves
    // "true".
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<QJsonValue> parseJsonText(const QString& text)
{
    QJsonParseError error;
    const QByteArray bytes = text.toUtf8();
    const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (whole.isObject())
            return QJsonValue(whole.object());
        return QJsonValue(whole.array());
    }
    // Scalars ("true", "12", "\"dark\"", "null") parse as the one element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &error);
    // The size test rejects text that is valid only inside brackets: "1,2" becomes two elements
    // and empty text becomes none.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

Storage::Storage(std::shared_ptr<KeyValueDatabase> db, QObject* parent)
    : QObject(parent)
    , m_db(db ? std::move(db) : KeyValueDatabase::unavailable())
{
}

QJsonValue Storage::readStored(const QString& key, const QJsonValue& fallback) const
{
    const std::optional<QString> text = m_db->get(kPrefix + key);
    if (!text)
        return fallback;
    // The fallback covers unreadable text only; a stored "null" parses and is returned as a JSON
    // null.
    return parseJsonText(*text).value_or(fallback);
}

void Storage::writeStored(const QString& key, const QJsonValue& value)
{
    // Undefined is not a JSON value, so the stored text stays as it was.
    if (value.isUndefined())
        return;
    m_db->set(kPrefix + key, toJsonText(value));
}

void Storage::writeStoredLater(const QString& key, std::function<QString()> jsonText)
{
    m_db->setLater(kPrefix + key, std::move(jsonText));
}

void Storage::flush()
{
    m_db->flush();
}

void Storage::clearStored()
{
    m_db->removeWithPrefix(kPrefix);
    // Emitted after the removal, so a directly connected slot that reads at once does not run
    // ahead of it.
    emit storageCleared();
}

std::optional<QString> Storage::readRaw(const QString& fullKey) const
{
    return m_db->get(fullKey);
}

void Storage::writeRaw(const QString& fullKey, const QString& text)
{
    m_db->set(fullKey, text);
}

void Storage::removeRaw(const QString& fullKey)
{
    m_db->remove(fullKey);
}

} // namespace elmiro
