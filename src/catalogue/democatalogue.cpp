/*
 * Answers the catalogue operations from memory with six made-up channels and 84 videos, without a
 * network. The data is built once in the constructor by fixed arithmetic on the index, so ids,
 * languages and durations are the same in each run, while publish dates hang on startMs.
 * listVideos() and randomVideo() both filter through matching(), and answers leave through
 * deliver(), which posts them to the event loop. Statistics, tags, collections and playlists have
 * no data and answer empty, as a success.
 */
#include "democatalogue.h"

#include "vocabulary.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <limits>

namespace elmiro {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kHourMs = 3'600'000;

// One entry for each channel of makeChannels(); with fewer than six, at(i - 1) would be out of
// range.
const QList<QStringList>& channelLanguages()
{
    static const QList<QStringList> languages{
        {u"uk"_s}, {u"uk"_s, u"ru"_s}, {u"en"_s}, {u"ru"_s}, {u"uk"_s, u"en"_s}, {u"uk"_s},
    };
    return languages;
}

QList<Channel> makeChannels()
{
    QList<Channel> channels;
    for (int i = 1; i <= 6; ++i) {
        Channel c;
        c.id = u"demo-channel-"_s + QString::number(i);
        c.title = u"Демо-канал "_s + QString::number(i);
        c.description = u"Демонстраційний канал для перевірки інтерфейсу. "
                        u"Не пов'язаний із реальним каналом YouTube."_s;
        c.url = u"https://www.youtube.com/"_s;
        c.languages = channelLanguages().at(i - 1);
        channels << c;
    }
    return channels;
}

// Derives channel, category, language, age and length from the index alone. Ids count from 1, so n
// = 0 is demo-1. Age grows with n, which puts the newest video first.
QList<Video> makeVideos(const QList<Channel>& channels, qint64 startMs)
{
    const QList<Category>& categories = DemoCatalogue::builtInCategories();
    QList<Video> videos;
    videos.reserve(84);
    for (qint64 n = 0; n < 84; ++n) {
        const Channel& channel = channels.at(n % 6);
        // The step 5 shares no factor with the 17 categories, so 17 videos in a row cover each
        // category once: n = 0, 1, 2, 3 take 0, 5, 10, 15.
        const Category& category = categories.at((5 * n) % categories.size());
        Video v;
        v.id = u"demo-"_s + QString::number(n + 1);
        v.youtubeId = QString::fromLatin1(DemoCatalogue::kTestYoutubeId);
        v.title = u"Демонстраційне відео "_s + QString::number(n + 1) + u". "_s + category.title;
        v.channelId = channel.id;
        v.channelTitle = channel.title;
        // 1 + 2n + 0.3n² hours, kept in whole milliseconds: 0.3 h is 1 080 000 ms.
        const qint64 ageMs = (1 + 2 * n) * kHourMs + 1'080'000 * n * n;
        // For n = 10 the age is 21 h + 30 h = 51 h before startMs; the last video, n = 83, is
        // about 93 days old.
        v.publishedAt =
            QDateTime::fromMSecsSinceEpoch(startMs - ageMs, Qt::UTC).toString(Qt::ISODateWithMs);
        // n / 6 counts the videos within one channel, so a channel with two languages alternates:
        // demo-2 is uk and demo-8 is ru.
        v.language = channel.languages.at((n / 6) % channel.languages.size());
        v.categorySlugs = {category.slug};
        // Shorts stay within 30 to 54 seconds, other videos within 4 minutes to 83 minutes 59
        // seconds. n = 3 is a short of 30 + 21 = 51 seconds; n = 1 lasts 15 minutes 13 seconds.
        if (category.slug == "shorts"_L1)
            v.durationSeconds = double(30 + (7 * n) % 25);
        else
            v.durationSeconds = double(60 * (4 + (11 * n) % 80) + (13 * n) % 60);
        v.liveStatus = u"none"_s;
        v.embeddable = true;
        videos << v;
    }
    return videos;
}

} // namespace

DemoCatalogue::DemoCatalogue(QObject* parent)
    : DemoCatalogue(Options{}, parent)
{
}

// Unset options are filled in before the data is built, since makeVideos() needs startMs. A
// startMs of 0 counts as unset and takes the present time. Supplying the start, the clock and the
// random function makes results repeatable.
DemoCatalogue::DemoCatalogue(Options options, QObject* parent)
    : CatalogueClient(parent)
    , m_options(std::move(options))
{
    if (m_options.startMs == 0)
        m_options.startMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!m_options.random)
        m_options.random = [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
    // Videos copy ids, titles and languages from the channels, so the channels come first.
    m_channels = makeChannels();
    m_videos = makeVideos(m_channels, m_options.startMs);
}

// The list is built on first use and then shared by all callers.
const QList<Category>& DemoCatalogue::builtInCategories()
{
    static const QList<Category> categories = [] {
        const QList<std::pair<QString, QString>> entries{
            {u"sermons"_s, u"Проповіді"_s},
            {u"bible-study"_s, u"Біблійні дослідження"_s},
            {u"sabbath-school"_s, u"Суботня школа"_s},
            {u"interviews"_s, u"Інтерв'ю та дискусії"_s},
            {u"music"_s, u"Християнська музика"_s},
            {u"family"_s, u"Сім'я та стосунки"_s},
            {u"kids"_s, u"Діти"_s},
            {u"youth"_s, u"Молодь"_s},
            {u"health"_s, u"Здоров'я"_s},
            {u"prophecy"_s, u"Біблійні пророцтва"_s},
            {u"church-history"_s, u"Історія церкви"_s},
            {u"mission"_s, u"Місіонерство"_s},
            {u"qa"_s, u"Запитання та відповіді"_s},
            {u"testimonies"_s, u"Свідчення"_s},
            {u"documentaries"_s, u"Документальні матеріали"_s},
            {u"shorts"_s, u"Короткі відео"_s},
            {u"other"_s, u"Інше"_s},
        };
        QList<Category> out;
        // The size before the append is the entry's position, so sermons gets 0 and other gets 16.
        for (const auto& [slug, title] : entries)
            out << Category{slug, title, double(out.size())};
        return out;
    }();
    return categories;
}

// Reads a cursor as an offset into the matching videos: "40" gives 40, while an empty cursor, "-5"
// or "12a" starts from 0. The check against 128 is needed because isDigit() also accepts the
// digits of other scripts.
qsizetype DemoCatalogue::cursorOffset(const QString& cursor)
{
    if (cursor.isEmpty()
        || !std::all_of(cursor.cbegin(), cursor.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return 0;
    bool ok = false;
    const qulonglong value = cursor.toULongLong(&ok);
    // Digits too many for a number still point past every page.
    if (!ok || value > qulonglong(std::numeric_limits<qsizetype>::max()))
        return std::numeric_limits<qsizetype>::max();
    return qsizetype(value);
}

// Without a context the answer is posted to the catalogue itself and dropped with it. With an
// empty callback nothing is posted.
template <class T>
void DemoCatalogue::deliver(QObject* context, CatalogueCallback<T> done, T value)
{
    if (!done)
        return;
    // Posted to the context, so the answer never comes inside the call and is dropped
    // with the context's pending events when it is destroyed first.
    QMetaObject::invokeMethod(
        context ? context : this,
        [done = std::move(done), value = std::move(value)]() mutable {
            done(CatalogueResult<T>::success(std::move(value)));
        },
        Qt::QueuedConnection);
}

// Limit and cursor are cleared so that the filter sees the whole catalogue; listVideos() cuts the
// pages itself. The clock is read on each call, while publish dates stay fixed.
QList<Video> DemoCatalogue::matching(const VideoQuery& query) const
{
    VideoQuery filter = query;
    filter.limit.reset();
    filter.cursor.clear();
    return filterVideos(m_videos, filter, m_options.now());
}

void DemoCatalogue::listVideos(const VideoQuery& query, QObject* context,
                               CatalogueCallback<VideoPage> done)
{
    const QList<Video> all = matching(query);
    // A limit below one would page on the same cursor for ever; it reads as absent.
    const qsizetype size = query.limit && *query.limit > 0 ? *query.limit : kDefaultPageSize;
    // A cursor past the end is pulled back to the end and gives an empty last page.
    const qsizetype start = std::min(cursorOffset(query.cursor), all.size());
    // Adding the smaller of page size and remainder cannot overflow, even with a huge limit. 84
    // matches and a limit of 50 give 0 to 50, then 50 to 84.
    const qsizetype end = start + std::min(size, all.size() - start);
    VideoPage page;
    page.items = all.mid(start, end - start);
    // Set only while videos remain, so a page without a cursor is the last.
    if (end < all.size())
        page.nextCursor = QString::number(end);
    deliver(context, std::move(done), std::move(page));
}

// Ids are unique here, so at most one video matches. An unknown id answers an empty optional as a
// success, not an error.
void DemoCatalogue::getVideo(const QString& id, QObject* context,
                             CatalogueCallback<std::optional<Video>> done)
{
    std::optional<Video> found;
    for (const Video& v : m_videos)
        if (v.id == id)
            found = v;
    deliver(context, std::move(done), std::move(found));
}

void DemoCatalogue::getVideoStats(const QString&, QObject* context,
                                  CatalogueCallback<std::optional<VideoStats>> done)
{
    deliver(context, std::move(done), std::optional<VideoStats>());
}

void DemoCatalogue::listComments(const QString&, const QString&, QObject* context,
                                 CatalogueCallback<CommentPage> done)
{
    CommentPage page;
    page.disabled = true;
    deliver(context, std::move(done), std::move(page));
}

// Answers in catalogue order with each video once, whatever the order or repetition of the ids.
// Unknown ids are left out, so a caller that needs its own order must restore it.
void DemoCatalogue::getVideosByIds(const QStringList& ids, QObject* context,
                                   CatalogueCallback<QList<Video>> done)
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QList<Video> found;
    for (const Video& v : m_videos)
        if (wanted.contains(v.id))
            found << v;
    deliver(context, std::move(done), std::move(found));
}

void DemoCatalogue::listChannels(QObject* context, CatalogueCallback<QList<Channel>> done)
{
    deliver(context, std::move(done), m_channels);
}

void DemoCatalogue::getChannel(const QString& id, QObject* context,
                               CatalogueCallback<std::optional<Channel>> done)
{
    std::optional<Channel> found;
    for (const Channel& c : m_channels)
        if (c.id == id)
            found = c;
    deliver(context, std::move(done), std::move(found));
}

void DemoCatalogue::listCategories(QObject* context, CatalogueCallback<QList<Category>> done)
{
    deliver(context, std::move(done), builtInCategories());
}

void DemoCatalogue::listTags(const QString&, QObject* context, CatalogueCallback<QList<Tag>> done)
{
    deliver(context, std::move(done), QList<Tag>());
}

void DemoCatalogue::listCollections(bool, QObject* context,
                                    CatalogueCallback<QList<Collection>> done)
{
    deliver(context, std::move(done), QList<Collection>());
}

void DemoCatalogue::getCollection(const QString&, QObject* context,
                                  CatalogueCallback<std::optional<CollectionWithVideos>> done)
{
    deliver(context, std::move(done), std::optional<CollectionWithVideos>());
}

void DemoCatalogue::listChannelPlaylists(const QString&, QObject* context,
                                         CatalogueCallback<QList<Playlist>> done)
{
    deliver(context, std::move(done), QList<Playlist>());
}

void DemoCatalogue::getPlaylist(const QString&, QObject* context,
                                CatalogueCallback<std::optional<PlaylistWithVideos>> done)
{
    deliver(context, std::move(done), std::optional<PlaylistWithVideos>());
}

// Picks among the videos that pass the filter and are not excluded; if none passes, the answer is
// an empty optional. Limit and cursor in the query have no effect.
void DemoCatalogue::randomVideo(const VideoQuery& query, const QStringList& exclude,
                                QObject* context, CatalogueCallback<std::optional<Video>> done)
{
    const QList<Video> passing = matching(query);
    std::optional<Video> pick;
    if (!passing.isEmpty()) {
        const QSet<QString> excluded(exclude.cbegin(), exclude.cend());
        QList<Video> candidates;
        for (const Video& v : passing)
            if (!excluded.contains(v.id))
                candidates << v;
        // With every passing video excluded the pick falls back to all of them.
        if (candidates.isEmpty())
            candidates = passing;
        // There is at least one candidate here, so the bound is never 0.
        const quint32 index = m_options.random(quint32(candidates.size()));
        // The clamp keeps at() in range if a supplied random function returns the bound or more.
        pick = candidates.at(std::min<qsizetype>(index, candidates.size() - 1));
    }
    deliver(context, std::move(done), std::move(pick));
}

} // namespace elmiro
