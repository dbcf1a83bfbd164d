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
    const QVariant data = m_channel->data();
    const bool found = data.value<Channel>().isValid();
    const QVariant record = found ? data : QVariant();
    const bool loading = !found && m_channel->status() == u"pending" && !m_channelId.isEmpty();
    const QVariantList playlists = m_playlistsQuery->data().toList();
    const QString tab = channelTab(m_tabParam, int(playlists.size()));
    const Texts* texts = services().texts;
    QList<TabRow> tabs;
    if (texts) {
        tabs.append({QStringLiteral("videos"), texts->translate(QStringLiteral("playlists.tabVideos")),
                     QString(), 0});
        if (!playlists.isEmpty())
            tabs.append({QStringLiteral("playlists"),
                         texts->translate(QStringLiteral("playlists.tabPlaylists")), QString(),
                         int(playlists.size())});
    }
    if (found == m_found && record == m_record && loading == m_loading
        && playlists == m_playlists && tab == m_tab && tabs == m_tabs)
        return;
    m_found = found;
    m_record = record;
    m_loading = loading;
    m_playlists = playlists;
    m_tab = tab;
    m_tabs = tabs;
    emit viewChanged();
}

VideoQuery ChannelPageModel::makeQuery(const FilterState& filters,
                                       const QStringList& languages) const
{
    return channelQuery(filters, languages, m_channelId, searchText());
}

} // namespace elmiro
