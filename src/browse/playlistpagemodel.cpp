/*
 * Keeps one playlist's record, ordered videos and continue position in step with the query, the
 * viewer's order and the library. A change in any of them, or a new id, leads to recompute, which
 * builds a whole new view and swaps it in with one signal. QML therefore sees no index that
 * belongs to another list.
 */
#include "playlistpagemodel.h"

#include "entities.h"
#include "librarystore.h"
#include "pagerules.h"
#include "playlistorderstore.h"
#include "queryelement.h"

namespace elmiro {

PlaylistPageModel::PlaylistPageModel(QObject* parent)
    : PageModel(parent)
    , m_query(addQuery(QStringLiteral("playlist"), QString(), false))
{
}

void PlaylistPageModel::setPlaylistId(const QString& id)
{
    if (m_playlistId == id)
        return;
    m_playlistId = id;
    m_query->setParams(id);
    m_query->setEnabled(!id.isEmpty());
    emit playlistIdChanged();
    recompute();
}

QString PlaylistPageModel::watchAddress(int index) const
{
    // Also covers a continueIndex of -1, which gives an empty address.
    if (index < 0 || index >= m_view.videos.size())
        return {};
    return watchWithListAddress(m_view.videos[index].id, m_playlistId);
}

void PlaylistPageModel::start()
{
    connect(m_query, &CatalogueQuery::stateChanged, this, &PlaylistPageModel::recompute);
    if (LibraryStore* library = services().library)
        connect(library, &LibraryStore::stateChanged, this, &PlaylistPageModel::recompute);
    if (PlaylistOrderStore* order = services().order)
        connect(order, &PlaylistOrderStore::changed, this, &PlaylistPageModel::recompute);
    recompute();
}

void PlaylistPageModel::recompute()
{
    // An id set before attachment stops here; start recomputes once the connections are made.
    if (!isAttached())
        return;
    const QVariantMap data = m_query->data().toMap();
    View next;
    next.found = data.contains(QStringLiteral("playlist"));
    next.playlist = data.value(QStringLiteral("playlist")).value<Playlist>();
    next.videos = fromVariantList<Video>(data.value(QStringLiteral("videos")));
    // Ordering must come before continueTarget, whose result is a position in the list it is
    // given. With A, B, C shown as C, A, B and only A finished, it is 2, not 1.
    if (PlaylistOrderStore* order = services().order)
        next.videos = order->orderedVideos(m_playlistId, std::move(next.videos));
    if (services().library)
        next.continueIndex = continueTarget(next.videos, services().library->state());
    if (next == m_view)
        return;
    m_view = std::move(next);
    emit viewChanged();
}

} // namespace elmiro
