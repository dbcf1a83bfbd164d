/*
 * Turns the configured channel table and raw query results into lists and maps for the views. Each
 * getter computes its answer afresh from the current inputs, so there is no cached result to keep
 * in step. Both classes pass channels through tvChannelView(), which gives them the same keys.
 */
#include "livepage.h"

#include "appconfig.h"
#include "router.h"

namespace elmiro::player {

namespace {
QList<Video> videosOf(const QVariant& data)
{
    // Data that is not a list gives an empty result, and items that are not a Video are skipped.
    // An unset query result therefore counts as no videos.
    QList<Video> out;
    for (const QVariant& item : data.toList())
        if (item.canConvert<Video>())
            out << item.value<Video>();
    return out;
}
QVariantList toList(const QList<Video>& videos)
{
    QVariantList out;
    for (const Video& v : videos)
        out << QVariant::fromValue(v);
    return out;
}
} // namespace

QVariantMap tvChannelView(const TvChannel& channel, const QString& interfaceLanguage)
{
    return {
        {QStringLiteral("slug"), channel.slug},
        {QStringLiteral("title"), textForLanguage(channel.title, interfaceLanguage)},
        {QStringLiteral("subtitle"), textForLanguage(channel.subtitle, interfaceLanguage)},
        {QStringLiteral("language"), channel.language},
        {QStringLiteral("streamUrl"), channel.streamUrl},
        {QStringLiteral("poster"), channel.poster},
        {QStringLiteral("siteUrl"), channel.siteUrl},
        {QStringLiteral("address"), entityAddress(QStringLiteral("liveTv"), channel.slug)},
    };
}

LivePageState::LivePageState(QObject* parent) : QObject(parent) {}

QVariantList LivePageState::channels() const
{
    QVariantList out;
    for (const TvChannel& c : channelsShown(tvChannels(AppConfig::current()), m_videoLanguages))
        out << tvChannelView(c, m_interfaceLanguage);
    return out;
}

QVariantList LivePageState::liveVideos() const
{
    return toList(videosOf(m_liveData));
}

QVariantList LivePageState::upcomingVideos() const
{
    return toList(upcomingOrder(videosOf(m_upcomingData)));
}

LiveSections LivePageState::sections() const
{
    // The counts come from the same filters as the lists, so a section's visibility agrees with
    // its content: three items of which one is not a Video count as 2. Any status other than
    // "pending", an empty one included, means not pending.
    const int channelCount =
        int(channelsShown(tvChannels(AppConfig::current()), m_videoLanguages).size());
    return liveSections(channelCount, int(videosOf(m_liveData).size()),
                        m_liveStatus == QLatin1String("pending"),
                        int(videosOf(m_upcomingData).size()),
                        m_upcomingStatus == QLatin1String("pending"));
}

bool TvChannelLookup::found() const
{
    return tvChannelBySlug(tvChannels(AppConfig::current()), m_slug).has_value();
}

QVariantMap TvChannelLookup::channel() const
{
    const auto c = tvChannelBySlug(tvChannels(AppConfig::current()), m_slug);
    // An unknown slug gives an empty map, which is when found() is false.
    return c ? tvChannelView(*c, m_interfaceLanguage) : QVariantMap{};
}

} // namespace elmiro::player
