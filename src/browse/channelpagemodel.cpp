/*
 * Gathers a channel's record, its playlists and the tab choice into one View, which the getters
 * read. The id feeds both catalogue queries and the video query; their answers, the tab value and
 * the language then lead to recompute. It builds a new View from scratch and announces it only
 * when it differs from the last.
 */
#include "channelpagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "queryelement.h"
#include "texts.h"
#include "videoquery.h"

namespace elmiro {

ChannelPageModel::ChannelPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_channel(addQuery(QStringLiteral("channel"), QString(), false))
    , m_playlistsQuery(addQuery(QStringLiteral("channelPlaylists"), QString(), false))
{
}

void ChannelPageModel::setChannelId(const QString& id)
{
    if (m_channelId == id)
        return;
    m_channelId = id;
    // Parameters go in before enabling, so a query that was off never starts with the previous id.
    // An empty id turns both off.
    for (CatalogueQuery* q : {m_channel, m_playlistsQuery}) {
        q->setParams(id);
        q->setEnabled(!id.isEmpty());
    }
    emit channelIdChanged();
    recompute();
    refreshQuery();
}

void ChannelPageModel::setTabParam(const QString& tab)
{
    if (m_tabParam == tab)
        return;
    m_tabParam = tab;
    recompute();
    // tabParam notifies through this signal too, and recompute stays silent when the new value
    // leaves the View as it was.
    emit viewChanged();
}

QString ChannelPageModel::tabAddress(const QString& tab) const
{
    return channelTabAddress(m_channelId, tab);
}

void ChannelPageModel::startPage()
{
    connect(m_channel, &CatalogueQuery::stateChanged, this, &ChannelPageModel::recompute);
    connect(m_playlistsQuery, &CatalogueQuery::stateChanged, this, &ChannelPageModel::recompute);
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &ChannelPageModel::recompute);
    recompute();
}

void ChannelPageModel::recompute()
{
    if (!isAttached())
        return;
    View next;
    const Channel record = m_channel->data().value<Channel>();
    next.found = record.isValid();
    if (next.found)
        next.record = record;
    // The id test keeps a page without a channel from showing as loading while its disabled query
    // is Pending.
    next.loading = !next.found && m_channel->status() == QueryStatus::Pending && !m_channelId.isEmpty();
    next.playlists = fromVariantList<Playlist>(m_playlistsQuery->data());
    // The choice depends on the playlist count, so it is made again when the playlists arrive.
    next.tab = channelTab(m_tabParam, int(next.playlists.size()));
    if (const Texts* texts = services().texts) {
        next.tabs.append({QStringLiteral("videos"), texts->translate(QStringLiteral("playlists.tabVideos")),
                          QString(), 0});
        // A channel without playlists gets the videos row alone.
        if (!next.playlists.isEmpty())
            next.tabs.append({QStringLiteral("playlists"),
                              texts->translate(QStringLiteral("playlists.tabPlaylists")), QString(),
                              int(next.playlists.size())});
    }
    if (next == m_view)
        return;
    m_view = std::move(next);
    emit viewChanged();
}

VideoQuery ChannelPageModel::makeQuery(const FilterState& filters,
                                       const QStringList& languages) const
{
    return channelQuery(filters, languages, m_channelId, searchText());
}

} // namespace elmiro
