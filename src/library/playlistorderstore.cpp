/*
 * Remembers which playlists the viewer wants newest first and sorts their videos on request. The
 * map is loaded once in the constructor; each change writes the whole map back as JSON. A playlist
 * in its author's order has no entry at all.
 */
#include "playlistorderstore.h"

#include "storage.h"
#include "windowsession.h"

namespace elmiro {

PlaylistOrderStore::PlaylistOrderStore(Storage& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
{
    // Unreadable, not JSON or not an object: every playlist in its author's order. A text
    // cut off gives the playlists it completely holds.
    if (const std::optional<QString> text = storage.readRaw(kKey)) {
        bool salvaged = false;
        const std::optional<QJsonValue> value = readJsonText(*text, &salvaged);
        m_order = value.value_or(QJsonValue()).toObject();
        // A salvaged text still fills `m_order`, but the key is marked as damaged just as for an
        // unusable one.
        if (!value || salvaged || !value->isObject())
            storage.markDamagedRaw(kKey);
    }
}

PlaylistOrderStore* PlaylistOrderStore::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<PlaylistOrderStore>(engine);
}

bool PlaylistOrderStore::isNewestFirst(const QString& playlistId) const
{
    // Only the key counts; the stored value is not looked at.
    return m_order.contains(playlistId);
}

void PlaylistOrderStore::setNewestFirst(const QString& playlistId, bool on)
{
    QJsonObject next = m_order;
    if (on)
        next.insert(playlistId, QStringLiteral("newest"));
    else
        next.remove(playlistId);
    m_storage.writeRaw(QString(kKey), toJsonText(next));
    // Replaced before the signal, so a listener that asks again gets the new order.
    m_order = next;
    emit changed();
}

QVariantList PlaylistOrderStore::orderedVideos(const QString& playlistId, QVariantList videos) const
{
    if (isNewestFirst(playlistId))
        std::stable_sort(videos.begin(), videos.end(), [](const QVariant& a, const QVariant& b) {
            const QString left = a.toMap().value(QStringLiteral("publishedAt")).toString();
            const QString right = b.toMap().value(QStringLiteral("publishedAt")).toString();
            return right < left;
        });
    return videos;
}

} // namespace elmiro
