#include "browse.h"

#include "entities.h"
#include "feedrules.h"
#include "formatting.h"
#include "hostbridge.h"
#include "librarystore.h"
#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "vocabulary.h"
#include "windowsession.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTimer>

namespace elmiro {

namespace {

Video toVideo(const QVariant& value)
{
    if (value.canConvert<Video>())
        return value.value<Video>();
    if (value.userType() == qMetaTypeId<QJSValue>())
        return toVideo(value.value<QJSValue>().toVariant());
    return {};
}

QList<Video> toVideos(const QVariant& value)
{
    const QVariant plain =
        value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    QList<Video> out;
    const QVariantList list = plain.toList();
    out.reserve(list.size());
    for (const QVariant& v : list) {
        Video video = toVideo(v);
        if (video.isValid())
            out.append(std::move(video));
    }
    return out;
}

QVariantMap toMap(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

VideoQuery toQuery(const QVariant& value)
{
    return VideoQuery::fromJson(QJsonObject::fromVariantMap(toMap(value)));
}

QVariantMap fromQuery(const VideoQuery& query)
{
    return query.toJson().toVariantMap();
}

const char* feedViewName(FeedView view)
{
    switch (view) {
    case FeedView::Placeholder:
        return "placeholder";
    case FeedView::Error:
        return "error";
    case FeedView::Empty:
        return "empty";
    case FeedView::AllWatched:
        return "allWatched";
    case FeedView::Grid:
        return "grid";
    }
    return "grid";
}

} // namespace

Browse::Browse(Settings& settings, Texts& texts, LibraryStore& library, Storage& storage,
               HostBridge* bridge, Shell* shell, Clock clock, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_texts(texts)
    , m_library(library)
    , m_storage(storage)
    , m_bridge(bridge)
    , m_shell(shell)
    , m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    auto* timer = new QTimer(this);
    timer->setInterval(60'000);
    connect(timer, &QTimer::timeout, this, [this] {
        ++m_minute;
        emit minuteChanged();
    });
    timer->start();
}

Browse* Browse::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Browse>(engine);
}

QString Browse::cardBadge(const QVariant& video) const
{
    return elmiro::cardBadge(toVideo(video));
}

QString Browse::durationText(const QVariant& video) const
{
    return formatDuration(toVideo(video).durationSeconds);
}

QString Browse::timeLine(const QVariant& video) const
{
    return cardTimeLine(toVideo(video), m_texts.language(), m_clock());
}

bool Browse::showsLanguageBadge(const QVariant& video) const
{
    return elmiro::showsLanguageBadge(toVideo(video), m_settings.contentLanguages());
}

bool Browse::offersReminder(const QVariant& video) const
{
    const Video v = toVideo(video);
    return elmiro::offersReminder(v, m_library.hasReminder(v.id));
}

void Browse::toggleReminder(const QString& videoId)
{
    if (!m_library.hasReminder(videoId) && m_bridge)
        m_bridge->requestNotificationPermission(); // not awaited
    m_library.toggleReminder(videoId);
}

bool Browse::openOnSite(const QVariant& video) const
{
    const Video v = toVideo(video);
    return m_shell && m_shell->openExternal(youtubeWatchUrl(v.youtubeId));
}

void Browse::copyLink(const QVariant& video) const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(youtubeWatchUrl(toVideo(video).youtubeId));
}

QVariantList Browse::feedList(const QVariant& upcoming, const QVariant& pages,
                              bool hideWatched) const
{
    QList<Video> list = elmiro::feedList(toVideos(upcoming), toVideos(pages));
    if (hideWatched) {
        QSet<QString> history;
        for (const LibraryEntry& e : m_library.state().history)
            history.insert(e.id);
        list = withoutWatched(list, history);
    }
    return toVariantList(list);
}

int Browse::listCount(const QVariant& upcoming, const QVariant& pages) const
{
    return int(toVideos(upcoming).size() + toVideos(pages).size());
}

QString Browse::feedView(const QString& status, bool hasData, int listCount, int shownCount,
                         bool hasNextPage) const
{
    return QLatin1StringView(
        feedViewName(elmiro::feedView(status, hasData, listCount, shownCount, hasNextPage)));
}

QString Browse::moreButtonState(bool hasNextPage, bool isFetchingNextPage,
                                bool nextPageFailed) const
{
    return elmiro::moreButtonState(hasNextPage, isFetchingNextPage, nextPageFailed);
}

bool Browse::shouldFetchNextPage(double contentHeight, double scrollOffset, double visibleHeight,
                                 bool hasNextPage, bool isFetchingNextPage) const
{
    return elmiro::shouldFetchNextPage(contentHeight, scrollOffset, visibleHeight, hasNextPage,
                                       isFetchingNextPage);
}

QVariantMap Browse::feedPageQuery(const QVariant& query, bool upcomingFirst) const
{
    return fromQuery(elmiro::feedPageQuery(toQuery(query), upcomingFirst));
}

QVariantMap Browse::upcomingBlockQuery(const QVariant& query) const
{
    return fromQuery(elmiro::upcomingBlockQuery(toQuery(query)));
}

QVariantMap Browse::defaultFilters() const
{
    return FilterState{}.toMap();
}

bool Browse::showsFilterReset(const QVariant& state, const QStringList& kinds) const
{
    return elmiro::showsFilterReset(FilterState::fromMap(toMap(state)), kinds);
}

QString Browse::contentTypeTextKey(const QString& type) const
{
    return elmiro::contentTypeTextKey(type);
}

QString Browse::contentTypesLabel(const QStringList& chosen) const
{
    if (chosen.isEmpty())
        return m_texts.translate(QStringLiteral("filters.contentType"));
    QStringList labels;
    for (const QString& type : chosen)
        labels << m_texts.translate(elmiro::contentTypeTextKey(type));
    return labels.join(QStringLiteral(", "));
}

QStringList Browse::offeredContentTypes(bool hasShortsCategory, bool noUpcoming) const
{
    return elmiro::offeredContentTypes(hasShortsCategory, noUpcoming);
}

QStringList Browse::toggleContentType(const QStringList& chosen, const QStringList& offered,
                                      const QString& type) const
{
    return elmiro::toggleContentType(chosen, offered, type);
}

bool Browse::isActiveSearch(const QString& text) const
{
    return elmiro::isActiveSearch(text);
}

bool Browse::readSwitch(const QString& fullKey) const
{
    return storedSwitchValue(m_storage.readRaw(fullKey));
}

void Browse::writeSwitch(const QString& fullKey, bool on)
{
    m_storage.writeRaw(fullKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QVariantList Browse::periods() const
{
    static const char* keys[] = {"newVideos.h24", "newVideos.d3", "newVideos.d7", "newVideos.d30"};
    QVariantList out;
    const QList<int>& hours = newVideoPeriods();
    for (qsizetype i = 0; i < hours.size(); ++i)
        out.append(
            QVariantMap{{QStringLiteral("key"), hours[i]},
                        {QStringLiteral("label"), m_texts.translate(QLatin1StringView(keys[i]))}});
    return out;
}

int Browse::parsePeriod(const QString& text) const
{
    return elmiro::parsePeriod(text);
}

QVariantMap Browse::newVideosQuery(const QVariant& state, int periodHours, bool showUpcoming,
                                   const QString& search) const
{
    return fromQuery(elmiro::newVideosQuery(FilterState::fromMap(toMap(state)),
                                            m_settings.contentLanguages(), periodHours,
                                            showUpcoming, search));
}

} // namespace elmiro
