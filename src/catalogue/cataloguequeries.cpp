/*
 * Turns a query's name and JSON parameters into a plan for the query cache (key, options,
 * fetchers), and turns the cache entry of that query back into values a view can show. A plan
 * sends nothing itself: its fetchers call the catalogue client when they are run and hand over one
 * outcome per run. Entries hold what the service answered, while hidden channels, translated
 * titles and the channel language filter are applied to copies on each read. A change of those
 * therefore needs only the cache's transformsChanged signal. The type a fetcher stores, the type a
 * kept form writes and restores, and the type a reader casts to must be the same for each name.
 */
#include "cataloguequeries.h"

#include "settings.h"
#include "texts.h"
#include "vocabulary.h"

#include <QJsonArray>

namespace elmiro {

namespace {

// Milliseconds until an answer counts as stale: one minute, which planWith sets first, and five
// minutes below for the branches that override it.
constexpr qint64 kShort = 60'000;
constexpr qint64 kLong = 300'000;
// The most ids that go into one getVideosByIds request; longer lists are split.
constexpr int kChunk = 50;

// Gives a pointer into the entry, not a copy, so it must not be used after the entry's data
// changes. The cast matches the exact type only: a query that stores std::optional<Video> must be
// read as that, and asking for Video gives null, just as a missing entry or one without data does.
template <class T> const T* dataOf(const QueryEntry* entry)
{
    return entry && entry->hasData() ? std::any_cast<T>(&entry->data()) : nullptr;
}

// Adapts a client operation to the cache's fetcher: the result or the error.
template <class T>
std::function<void(CatalogueResult<T>)> deliver(std::function<void(FetchOutcome)> done)
{
    // An item the service does not have is a success here: T is then an empty optional, which is
    // stored as data and not as an error. Dereferencing the value relies on a result without an
    // error having one.
    return [done = std::move(done)](CatalogueResult<T> r) {
        FetchOutcome out;
        if (r.isOk())
            out.data = std::move(*r.value);
        else
            out.error = r.error;
        done(std::move(out));
    };
}

// The videos asked for by id, in the order asked; others are left out.
QList<Video> inAskedOrder(const QList<Video>& videos, const QStringList& ids)
{
    // The hash holds pointers into `videos`, which outlives it within this call, so only the
    // videos that are returned get copied. For ids a, b, c and an answer of c, x, a the result is
    // a, c. An id asked for twice gives its video twice.
    QHash<QString, const Video*> byId;
    for (const Video& v : videos)
        byId.insert(v.id, &v);
    QList<Video> ordered;
    for (const QString& id : ids)
        if (const Video* v = byId.value(id))
            ordered.append(*v);
    return ordered;
}

template <class T> QJsonArray jsonArray(const QList<T>& items)
{
    QJsonArray out;
    for (const T& item : items)
        out.append(item.toJson());
    return out;
}

// A list answer kept as its envelope and read back by `read`, the fresh answer's reader.
template <class T>
std::shared_ptr<const KeptForm>
keptList(std::function<CatalogueResult<QList<T>>(const QJsonValue&)> read)
{
    // Each call builds a form of its own, because `read` may carry the limit or the ids of one
    // particular query.
    auto form = std::make_shared<KeptForm>();
    form->write = [](const std::any& data) -> QJsonValue {
        const auto* items = std::any_cast<QList<T>>(&data);
        return QJsonObject{{QStringLiteral("items"), items ? jsonArray(*items) : QJsonArray()}};
    };
    // An envelope that cannot be read gives nothing, which stays distinct from a readable but
    // empty list. The restored value is a QList<T>, the type the fetcher stores, so dataOf works
    // the same on kept and on fresh data.
    form->read = [read = std::move(read)](const QJsonValue& body) -> std::optional<std::any> {
        auto r = read(body);
        if (!r.isOk())
            return std::nullopt;
        return std::any(std::move(*r.value));
    };
    return form;
}

// One form serves every collection, since neither lambda captures anything of the query; it is
// built on the first call and shared afterwards.
std::shared_ptr<const KeptForm> keptCollection()
{
    static const auto form = [] {
        auto f = std::make_shared<KeptForm>();
        f->write = [](const std::any& data) -> QJsonValue {
            const auto* found = std::any_cast<std::optional<CollectionWithVideos>>(&data);
            // A collection that was not found is written as a null item, which the reader takes as
            // a success holding nothing. So the answer "no such collection" survives being kept.
            if (!found || !*found)
                return QJsonObject{{QStringLiteral("item"), QJsonValue::Null}};
            return QJsonObject{{QStringLiteral("item"), (*found)->collection.toJson()},
                               {QStringLiteral("items"), jsonArray((*found)->videos)}};
        };
        f->read = [](const QJsonValue& body) -> std::optional<std::any> {
            auto r = readCollectionWithVideos(body);
            if (!r.isOk())
                return std::nullopt;
            return std::any(std::move(*r.value));
        };
        return std::shared_ptr<const KeptForm>(std::move(f));
    }();
    return form;
}

// Parameters that are not an array give an empty list, and entries that are not strings are
// skipped. Order and duplicates are preserved, as both count in the cache key and in the answer.
QStringList idList(const QJsonValue& params)
{
    QStringList ids;
    for (const QJsonValue& v : params.toArray())
        if (v.isString())
            ids << v.toString();
    return ids;
}

} // namespace

// The four services are held by reference and not owned, so they must outlive this object, and the
// client also any fetcher handed out in a plan.
CatalogueQueries::CatalogueQueries(CatalogueClient& client, QueryCache& cache, Settings& settings,
                                   Texts& texts, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_cache(cache)
    , m_settings(settings)
    , m_texts(texts)
{
    // Reads depend on these; keys of video lists change with the video languages.
    connect(&m_settings, &Settings::contentLanguagesChanged, &m_cache,
            &QueryCache::transformsChanged);
    connect(&m_texts, &Texts::languageChanged, &m_cache, &QueryCache::transformsChanged);
}

bool CatalogueQueries::isKnown(const QString& name)
{
    // The same names are matched again in planWith and read. A new query needs its name in all
    // three places, and in isPaged too when it loads page by page.
    static const QStringList names{"videos",      "video-pages", "videos-by-ids", "video",
                                   "video-stats", "comments",    "channels",      "channel",
                                   "categories",  "collections", "collection",    "channelPlaylists",
                                   "playlist",    "tags"};
    return names.contains(name);
}

// Writes a video that was not found as a null item, so that reading it back gives an empty
// optional again and not a failure. The form depends on no parameter, so a single shared one is
// enough.
std::shared_ptr<const KeptForm> CatalogueQueries::keptVideo()
{
    static const auto form = [] {
        auto f = std::make_shared<KeptForm>();
        f->write = [](const std::any& data) -> QJsonValue {
            const auto* found = std::any_cast<std::optional<Video>>(&data);
            return QJsonObject{{QStringLiteral("item"),
                                found && *found ? QJsonValue((*found)->toJson()) : QJsonValue()}};
        };
        f->read = [](const QJsonValue& body) -> std::optional<std::any> {
            auto r = readVideoItem(body);
            if (!r.isOk())
                return std::nullopt;
            return std::any(std::move(*r.value));
        };
        return std::shared_ptr<const KeptForm>(std::move(f));
    }();
    return form;
}

// Must agree with the branches of planWith that set options.paged. The readers of these two
// queries walk through the entry's pages, where the others take its single data value.
bool CatalogueQueries::isPaged(const QString& name)
{
    return name == u"video-pages" || name == u"comments";
}

// The provider is asked again on each read and its set is not stored here. When the set changes
// later, hiddenChannelsChanged has to be called, or views keep what they read before. An empty
// provider means that no channel is hidden.
void CatalogueQueries::setHiddenChannels(std::function<QSet<QString>()> provider)
{
    m_hidden = std::move(provider);
    hiddenChannelsChanged();
}

// Signalling is enough because cached lists still contain the videos of hidden channels; nothing
// stored has to change when a channel is hidden or shown again.
void CatalogueQueries::hiddenChannelsChanged()
{
    emit m_cache.transformsChanged();
}

QSet<QString> CatalogueQueries::hiddenChannels() const
{
    return m_hidden ? m_hidden() : QSet<QString>();
}

QString CatalogueQueries::language() const
{
    return m_texts.language();
}

VideoQuery CatalogueQueries::effectiveVideoQuery(const QJsonObject& callerQuery) const
{
    // The defaults go in first and the caller's fields are laid over them. With content languages
    // de and en, a query that names no languages gets de, en and "und" (the tag for an
    // undetermined language), while one that asks for fr has just fr in the merged object.
    QJsonObject merged{{QStringLiteral("languages"),
                        QJsonArray::fromStringList(m_settings.contentLanguages()
                                                   << QStringLiteral("und"))}};
    for (auto it = callerQuery.begin(); it != callerQuery.end(); ++it)
        merged.insert(it.key(), it.value());
    VideoQuery query = VideoQuery::fromJson(merged);
    if (query.languages.isEmpty()) // the caller's empty list does not replace the default
        query.languages = m_settings.contentLanguages() << QStringLiteral("und");
    return query;
}

// Both fetchers belong to the same key and options and differ only in the client they call, so a
// background fetch fills the entry the viewer sees. A client that is its own background client
// needs no second plan, and its fetcher is reused.
CatalogueQueries::Plan CatalogueQueries::plan(const QString& name, const QJsonValue& params) const
{
    Plan p = planWith(name, params, &m_client);
    CatalogueClient* background = &m_client.background();
    p.backgroundFetcher =
        background == &m_client ? p.fetcher : planWith(name, params, background).fetcher;
    return p;
}

// The fetchers capture their parameters by value, as they run after this call has returned. A name
// that matches no branch gets a plan with only the stale time set.
CatalogueQueries::Plan CatalogueQueries::planWith(const QString& name, const QJsonValue& params,
                                                  CatalogueClient* client) const
{
    Plan p;
    p.options.staleMs = kShort;
    // Empty when the parameters are not a string. The queries for a single id then do not run, so
    // a view may bind an id that is not known yet.
    const QString id = params.toString();

    if (name == u"videos" || name == u"video-pages") {
        const VideoQuery query = effectiveVideoQuery(params.toObject());
        // The key is made from the effective query, not from the caller's, so a change of content
        // languages leads to another entry instead of reusing a list fetched for the old ones.
        p.key = QueryCache::makeKey(name, query.toJson());
        p.runs = true;
        if (name == u"videos") {
            // At most what was asked for, as the client reads the fresh answer.
            const qsizetype limit = pageLimit(query);
            p.options.kept = keptList<Video>([limit](const QJsonValue& body) {
                // A limit of zero or less becomes -1, which the reader takes as no cap; a zero
                // passed on as it is would ask for a list of no videos.
                auto page = readVideoPage(body, limit > 0 ? limit : -1);
                return page.isOk() ? CatalogueResult<QList<Video>>::success(page.value->items)
                                   : CatalogueResult<QList<Video>>::failure(*page.error);
            });
            p.fetcher = [client, query](QObject* ctx, const std::optional<QString>&, auto done) {
                client->listVideos(query, ctx, [done](CatalogueResult<VideoPage> r) {
                    FetchOutcome out;
                    // Only the items are stored, which is why deliver is not used: it would store
                    // the whole VideoPage, and the cast to QList<Video> in videos() would then
                    // find nothing.
                    if (r.isOk())
                        out.data = r.value->items;
                    else
                        out.error = r.error;
                    done(std::move(out));
                });
            };
        } else {
            p.options.paged = true;
            p.fetcher = [client, query](QObject* ctx, const std::optional<QString>& page, auto done) {
                VideoQuery q = query;
                // The first page has no parameter and so an empty cursor; later ones get the
                // nextCursor that was handed over as nextPageParam. The cursor goes into a copy of
                // the query and not into the key, so the pages gather in one entry.
                q.cursor = page.value_or(QString());
                client->listVideos(q, ctx, [done](CatalogueResult<VideoPage> r) {
                    FetchOutcome out;
                    if (r.isOk()) {
                        out.nextPageParam = r.value->nextCursor;
                        out.data = r.value->items;
                    } else {
                        out.error = r.error;
                    }
                    done(std::move(out));
                });
            };
        }
    } else if (name == u"videos-by-ids") {
        const QStringList ids = idList(params);
        p.key = QueryCache::makeKey(name, QJsonArray::fromStringList(ids));
        // The check matters beyond saving a request: with no ids the fetcher below would send no
        // chunk, and `done` would not be called.
        p.runs = !ids.isEmpty();
        // Only the videos asked for, in the order asked, as the fetch below gathers them.
        p.options.kept = keptList<Video>([ids](const QJsonValue& body) {
            auto r = readVideoList(body, ids.size());
            if (r.isOk())
                r.value = inAskedOrder(*r.value, ids);
            return r;
        });
        p.fetcher = [client, ids](QObject* ctx, const std::optional<QString>&, auto done) {
            // Every chunk at once; the answer follows the order of the ids asked for.
            struct Gather {
                // Shared by the callbacks of all chunks and freed with the last of them. It needs
                // no lock, since the client answers from the event loop.
                int remaining = 0;
                QList<Video> found;
                std::optional<ApiError> error;
            };
            auto gather = std::make_shared<Gather>();
            // Rounds up: 120 ids give (120 + 49) / 50 = 3 requests of 50, 50 and 20 ids, while
            // exactly 50 give one. The count is set before the first request goes out, so no
            // answer can take an incomplete count for the end.
            gather->remaining = int((ids.size() + kChunk - 1) / kChunk);
            for (qsizetype from = 0; from < ids.size(); from += kChunk) {
                client->getVideosByIds(ids.mid(from, kChunk), ctx,
                                       [gather, ids, done](CatalogueResult<QList<Video>> r) {
                    if (r.isOk()) {
                        gather->found += *r.value;
                    } else if (!gather->error) {
                        // The first error is the one reported. One failed chunk fails the whole
                        // query, because a partial list would look as if the missing videos did
                        // not exist.
                        gather->error = r.error;
                    }
                    // Only the last answer to arrive goes on, whichever chunk it belongs to, so
                    // `done` is called once. After an error the remaining answers are still
                    // awaited.
                    if (--gather->remaining > 0)
                        return;
                    FetchOutcome out;
                    if (gather->error) {
                        out.error = gather->error;
                    } else {
                        out.data = inAskedOrder(gather->found, ids);
                    }
                    done(std::move(out));
                });
            }
        };
    } else if (name == u"video") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->getVideo(id, ctx, deliver<std::optional<Video>>(done));
        };
    } else if (name == u"video-stats") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.options.staleMs = kLong;
        p.options.retries = 0;
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->getVideoStats(id, ctx, deliver<std::optional<VideoStats>>(done));
        };
    } else if (name == u"comments") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.options.staleMs = kLong;
        p.options.paged = true;
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>& page, auto done) {
            client->listComments(id, page.value_or(QString()), ctx,
                                 [done](CatalogueResult<CommentPage> r) {
                FetchOutcome out;
                if (r.isOk()) {
                    out.nextPageParam = r.value->nextPageToken;
                    // The whole page is stored, not just its items, because read() also needs its
                    // `disabled` flag.
                    out.data = *r.value;
                } else {
                    out.error = r.error;
                }
                done(std::move(out));
            });
        };
    } else if (name == u"channels") {
        p.key = QueryCache::makeKey(name);
        p.runs = true;
        p.options.staleMs = kLong;
        p.options.kept = keptList<Channel>(&readChannelList);
        p.fetcher = [client](QObject* ctx, const std::optional<QString>&, auto done) {
            client->listChannels(ctx, deliver<QList<Channel>>(done));
        };
    } else if (name == u"channel") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->getChannel(id, ctx, deliver<std::optional<Channel>>(done));
        };
    } else if (name == u"categories") {
        p.key = QueryCache::makeKey(name);
        p.runs = true;
        p.options.staleMs = kLong;
        p.options.kept = keptList<Category>(&readCategoryList);
        p.fetcher = [client](QObject* ctx, const std::optional<QString>&, auto done) {
            client->listCategories(ctx, deliver<QList<Category>>(done));
        };
    } else if (name == u"collections") {
        // Anything but a JSON true counts as false. The flag is part of the key, so the home
        // collections and the other list are cached apart.
        const bool home = params.toBool();
        p.key = QueryCache::makeKey(name, home);
        p.runs = true;
        p.options.staleMs = kLong;
        p.options.kept = keptList<Collection>(&readCollectionList);
        p.fetcher = [client, home](QObject* ctx, const std::optional<QString>&, auto done) {
            client->listCollections(home, ctx, deliver<QList<Collection>>(done));
        };
    } else if (name == u"collection") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.options.kept = keptCollection();
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->getCollection(id, ctx, deliver<std::optional<CollectionWithVideos>>(done));
        };
    } else if (name == u"channelPlaylists") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.options.staleMs = kLong;
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->listChannelPlaylists(id, ctx, deliver<QList<Playlist>>(done));
        };
    } else if (name == u"playlist") {
        p.key = QueryCache::makeKey(name, id);
        p.runs = !id.isEmpty();
        p.options.staleMs = kLong;
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->getPlaylist(id, ctx, deliver<std::optional<PlaylistWithVideos>>(done));
        };
    } else if (name == u"tags") {
        p.key = QueryCache::makeKey(name, id);
        // Here the string is the kind of tags and not an id, so an empty one runs as well and is
        // passed on to listTags as it is.
        p.runs = true;
        p.options.staleMs = kLong;
        p.fetcher = [client, id](QObject* ctx, const std::optional<QString>&, auto done) {
            client->listTags(id, ctx, deliver<QList<Tag>>(done));
        };
    }
    return p;
}

// Works on its own copy of the list, so the cached one keeps the hidden videos and shows them
// again once their channel is no longer hidden.
QList<Video> CatalogueQueries::withoutHidden(QList<Video> videos) const
{
    const QSet<QString> hidden = hiddenChannels();
    if (hidden.isEmpty())
        return videos;
    videos.removeIf([&](const Video& v) { return hidden.contains(v.channelId); });
    return videos;
}

QList<Video> CatalogueQueries::videos(const QueryEntry* entry, const VideoQuery& query) const
{
    const auto* items = dataOf<QList<Video>>(entry);
    if (!items)
        return {};
    // A channel's own list shows its videos even while the channel is hidden.
    return query.channelId.isEmpty() ? withoutHidden(*items) : *items;
}

QList<Video> CatalogueQueries::videoPages(const QueryEntry* entry, const VideoQuery& query) const
{
    // The pages are joined first and filtered once, so the provider of hidden channels is asked at
    // most once per read. A video that the service returns on two pages appears twice.
    QList<Video> all;
    if (!entry)
        return all;
    for (const std::any& page : entry->pages())
        if (const auto* items = std::any_cast<QList<Video>>(&page))
            all += *items;
    return query.channelId.isEmpty() ? withoutHidden(all) : all;
}

// Hidden channels are not filtered out here: a video asked for by its id is returned whatever its
// channel.
QList<Video> CatalogueQueries::videosByIds(const QueryEntry* entry) const
{
    const auto* items = dataOf<QList<Video>>(entry);
    return items ? *items : QList<Video>();
}

std::optional<Video> CatalogueQueries::video(const QueryEntry* entry) const
{
    const auto* found = dataOf<std::optional<Video>>(entry);
    // Covers two cases, no data yet and an answer that found nothing. A caller that must tell them
    // apart has to ask the entry whether it has data.
    if (!found || !*found)
        return std::nullopt;
    // Titles are translated in a copy. Written into the entry, they would stay in the old language
    // after a language change.
    Video v = **found;
    if (v.tags) {
        const QString lang = language();
        for (TagRef& tag : *v.tags)
            tag.title = localizedTitle(tag, lang);
    }
    return v;
}

QList<Channel> CatalogueQueries::channels(const QueryEntry* entry, bool filtered) const
{
    const auto* items = dataOf<QList<Channel>>(entry);
    if (!items)
        return {};
    if (!filtered)
        return *items;
    const QSet<QString> hidden = hiddenChannels();
    const QStringList languages = m_settings.contentLanguages();
    QList<Channel> out = *items;
    // With en as the only content language, an en channel stays and a de channel goes. A channel
    // that states no primary language stays too, since nothing shows that it does not fit. Without
    // `filtered` neither this rule nor the hidden set applies.
    out.removeIf([&](const Channel& c) {
        return hidden.contains(c.id)
            || (!c.primaryLanguage.isEmpty() && !languages.contains(c.primaryLanguage));
    });
    return out;
}

QList<Category> CatalogueQueries::categories(const QueryEntry* entry) const
{
    const auto* items = dataOf<QList<Category>>(entry);
    if (!items)
        return {};
    // The list shares its memory with the cached one until the loop below writes to it; Qt then
    // detaches this copy and the entry keeps the service's titles.
    QList<Category> out = *items;
    const QString lang = language();
    for (Category& c : out)
        c.title = categoryTitle(lang, c.slug, c.title);
    return out;
}

QList<Tag> CatalogueQueries::tags(const QueryEntry* entry) const
{
    const auto* items = dataOf<QList<Tag>>(entry);
    if (!items)
        return {};
    QList<Tag> out = *items;
    const QString lang = language();
    for (Tag& t : out)
        t.title = localizedTitle(t, lang);
    return out;
}

QList<Collection> CatalogueQueries::collections(const QueryEntry* entry) const
{
    const auto* items = dataOf<QList<Collection>>(entry);
    if (!items)
        return {};
    QList<Collection> out = *items;
    const QString lang = language();
    for (Collection& c : out)
        c.title = localizedTitle(c, lang);
    return out;
}

std::optional<CollectionWithVideos> CatalogueQueries::collection(const QueryEntry* entry) const
{
    const auto* found = dataOf<std::optional<CollectionWithVideos>>(entry);
    if (!found || !*found)
        return std::nullopt;
    // A collection whose videos all belong to hidden channels is still returned, with its title
    // and an empty list, so it differs from one that was not found.
    CollectionWithVideos c = **found;
    c.collection.title = localizedTitle(c.collection, language());
    const QSet<QString> hidden = hiddenChannels();
    c.videos.removeIf([&](const Video& v) { return hidden.contains(v.channelId); });
    return c;
}

std::optional<PlaylistWithVideos> CatalogueQueries::playlist(const QueryEntry* entry) const
{
    const auto* found = dataOf<std::optional<PlaylistWithVideos>>(entry);
    if (!found || !*found)
        return std::nullopt;
    // Hidden channels are filtered as for a collection, but the playlist's title stays as the
    // service gave it.
    PlaylistWithVideos p = **found;
    const QSet<QString> hidden = hiddenChannels();
    p.videos.removeIf([&](const Video& v) { return hidden.contains(v.channelId); });
    return p;
}

// An invalid QVariant means that there is no data or that the item was not found, whereas an empty
// list comes back as a valid, empty one. `params` must be those the entry was planned with,
// because the video lists derive their filtering from them.
QVariant CatalogueQueries::read(const QString& name, const QJsonValue& params,
                                const QueryEntry* entry, bool filteredChannels) const
{
    if (!entry || !entry->hasData())
        return QVariant();
    if (name == u"videos")
        return toVariantList(videos(entry, effectiveVideoQuery(params.toObject())));
    if (name == u"video-pages")
        return toVariantList(videoPages(entry, effectiveVideoQuery(params.toObject())));
    if (name == u"videos-by-ids")
        return toVariantList(videosByIds(entry));
    if (name == u"video") {
        const auto v = video(entry);
        return v ? QVariant::fromValue(*v) : QVariant();
    }
    if (name == u"channels")
        return toVariantList(channels(entry, filteredChannels));
    if (name == u"channel") {
        const auto* c = dataOf<std::optional<Channel>>(entry);
        return c && *c ? QVariant::fromValue(**c) : QVariant();
    }
    if (name == u"categories")
        return toVariantList(categories(entry));
    if (name == u"tags")
        return toVariantList(tags(entry));
    if (name == u"collections")
        return toVariantList(collections(entry));
    if (name == u"channelPlaylists") {
        const auto* items = dataOf<QList<Playlist>>(entry);
        return items ? toVariantList(*items) : QVariant();
    }
    if (name == u"collection") {
        const auto c = collection(entry);
        if (!c)
            return QVariant();
        return QVariantMap{{QStringLiteral("collection"), QVariant::fromValue(c->collection)},
                           {QStringLiteral("videos"), toVariantList(c->videos)}};
    }
    if (name == u"playlist") {
        const auto p = playlist(entry);
        if (!p)
            return QVariant();
        return QVariantMap{{QStringLiteral("playlist"), QVariant::fromValue(p->playlist)},
                           {QStringLiteral("videos"), toVariantList(p->videos)}};
    }
    if (name == u"video-stats") {
        const auto* s = dataOf<std::optional<VideoStats>>(entry);
        if (!s || !*s)
            return QVariant();
        const VideoStats& stats = **s;
        // A count the service did not give becomes an invalid QVariant and not 0, so a view can
        // tell "unknown" from "none". Missing chapters, by contrast, simply become an empty list.
        auto num = [](const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); };
        QVariantList chapters;
        for (const Chapter& c : stats.chapters.value_or(QList<Chapter>()))
            chapters.append(QVariantMap{{QStringLiteral("start"), c.start},
                                        {QStringLiteral("title"), c.title}});
        return QVariantMap{{QStringLiteral("viewCount"), num(stats.viewCount)},
                           {QStringLiteral("likeCount"), num(stats.likeCount)},
                           {QStringLiteral("commentCount"), num(stats.commentCount)},
                           {QStringLiteral("chapters"), chapters}};
    }
    if (name == u"comments") {
        QVariantList items;
        bool disabled = false;
        // Pages of 20 and 5 comments give one list of 25. One page that reports comments as
        // disabled is enough to mark the whole answer so.
        for (const std::any& page : entry->pages())
            if (const auto* p = std::any_cast<CommentPage>(&page)) {
                items += toVariantList(p->items);
                disabled = disabled || p->disabled;
            }
        return QVariantMap{{QStringLiteral("items"), items},
                           {QStringLiteral("disabled"), disabled}};
    }
    return QVariant();
}

} // namespace elmiro
