/*
 * Derives what the live page and a channel's page show from the configured channels, two repeating
 * catalogue queries and the languages set by the view. Setters and query changes all lead to a
 * recompute(), which rebuilds its outputs from scratch instead of patching them. The new values
 * are then compared with the stored ones, and only outputs that differ are signalled.
 */
#include "livepage.h"

#include "appconfig.h"
#include "queryelement.h"
#include "router.h"

namespace elmiro::player {

namespace {
// Items that do not convert to Video are dropped, and an unset QVariant gives an empty list.
QList<Video> videosOf(const QVariant& data)
{
    QList<Video> out;
    for (const QVariant& item : data.toList())
        if (item.canConvert<Video>())
            out << item.value<Video>();
    return out;
}
bool isPending(const CatalogueQuery* query)
{
    // A query with no entry yet counts as pending, so an answer that has not come is not taken for
    // an empty one.
    const QueryEntry* entry = query->entry();
    return !entry || entry->status() == QueryStatus::Pending;
}
// The result tells the caller whether to signal. Setting an equal value stops here, which also
// keeps bindings from triggering each other endlessly.
template <class T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

TvChannelRow tvChannelView(const TvChannel& channel, const QString& interfaceLanguage)
{
    // Values are matched to the fields of TvChannelRow by position, and all of those are QString:
    // reordering the fields there needs the same reordering here.
    return {channel.slug,
            textForLanguage(channel.title, interfaceLanguage),
            textForLanguage(channel.subtitle, interfaceLanguage),
            channel.language,
            channel.streamUrl,
            channel.poster,
            channel.siteUrl,
            entityAddress(QStringLiteral("liveTv"), channel.slug)};
}

LivePageModel::LivePageModel(QObject* parent)
    : PageModel(parent)
    , m_liveQuery(addQuery(QStringLiteral("videos"),
                           QVariantMap{{QStringLiteral("liveStatus"), QStringLiteral("live")}}))
    , m_upcomingQuery(addQuery(QStringLiteral("videos"),
                               QVariantMap{{QStringLiteral("liveStatus"), QStringLiteral("upcoming")},
                                           {QStringLiteral("limit"), 100}}))
{
    // The intervals are set before the first recompute(), which gives the outputs their values
    // while no query signal is connected yet.
    m_liveQuery->setRefetchInterval(kRefreshMs);
    m_upcomingQuery->setRefetchInterval(kRefreshMs);
    recompute();
}

void LivePageModel::start()
{
    connect(m_liveQuery, &CatalogueQuery::stateChanged, this, &LivePageModel::recompute);
    connect(m_upcomingQuery, &CatalogueQuery::stateChanged, this, &LivePageModel::recompute);
    // Picks up whatever the queries received between construction and the connections above.
    recompute();
}

void LivePageModel::setVideoLanguages(const QStringList& languages)
{
    if (!assign(m_videoLanguages, languages))
        return;
    emit videoLanguagesChanged();
    recompute();
}

void LivePageModel::setInterfaceLanguage(const QString& language)
{
    if (!assign(m_interfaceLanguage, language))
        return;
    emit interfaceLanguageChanged();
    recompute();
}

void LivePageModel::recompute()
{
    const QList<TvChannel> shown = channelsShown(tvChannels(AppConfig::current()), m_videoLanguages);
    QList<TvChannelRow> channels;
    for (const TvChannel& c : shown)
        channels << tvChannelView(c, m_interfaceLanguage);
    const QList<Video> live = videosOf(m_liveQuery->data());
    const QList<Video> upcoming = upcomingOrder(videosOf(m_upcomingQuery->data()));
    // Counts go in together with the pending flags: 0 live videos while pending is a different
    // case from 0 after an answer.
    const LiveSections sections = liveSections(int(shown.size()), int(live.size()),
                                               isPending(m_liveQuery), int(upcoming.size()),
                                               isPending(m_upcomingQuery));
    // Every output is settled before any signal, so a handler reads one state.
    const bool channelsMoved = assign(m_channels, channels);
    // Separate statements on purpose: joined with ||, the first true would skip the assignments
    // after it.
    const bool liveMoved = assign(m_liveVideos, live);
    const bool upcomingMoved = assign(m_upcomingVideos, upcoming);
    const bool sectionsMoved = assign(m_sections, sections);
    if (channelsMoved)
        emit channelsChanged();
    if (liveMoved)
        emit liveVideosChanged();
    if (upcomingMoved)
        emit upcomingVideosChanged();
    if (sectionsMoved)
        emit sectionsChanged();
}

void TvChannelLookup::setSlug(const QString& slug)
{
    if (!assign(m_slug, slug))
        return;
    emit slugChanged();
    recompute();
}

void TvChannelLookup::setInterfaceLanguage(const QString& language)
{
    if (!assign(m_interfaceLanguage, language))
        return;
    emit interfaceLanguageChanged();
    recompute();
}

void TvChannelLookup::recompute()
{
    const auto c = tvChannelBySlug(tvChannels(AppConfig::current()), m_slug);
    const bool foundMoved = assign(m_found, c.has_value());
    // An unknown slug gives an empty row. Going from one known slug to another leaves found true,
    // so only channelChanged is emitted.
    const bool channelMoved = assign(m_channel, c ? tvChannelView(*c, m_interfaceLanguage) : TvChannelRow{});
    if (foundMoved)
        emit foundChanged();
    if (channelMoved)
        emit channelChanged();
}

} // namespace elmiro::player
