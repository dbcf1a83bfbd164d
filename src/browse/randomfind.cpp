/*
 * Keeps a subscription to one cache entry holding a randomly drawn video and exposes what that
 * entry holds. resubscribe picks the entry from the current video languages, at start and on each
 * language change; found and isFetching read the entry live, and its changes are passed on as
 * changed. another refetches the same entry instead of making a new one.
 */
#include "randomfind.h"

#include "cataloguequeries.h"
#include "settings.h"
#include "windowsession.h"

#include <QJsonArray>

#include <limits>

namespace elmiro {

RandomFind::RandomFind(QObject* parent)
    : WindowObject(parent)
{}

RandomFind::~RandomFind() = default;

void RandomFind::takeServices(const WindowSession& session)
{
    m_settings = session.service<Settings>();
}

void RandomFind::attach(CatalogueQueries* queries, Settings* settings)
{
    if (isAttached())
        return;
    m_settings = settings;
    begin(queries);
}

void RandomFind::start()
{
    if (m_settings)
        connect(m_settings, &Settings::contentLanguagesChanged, this, &RandomFind::resubscribe);
    resubscribe();
}

void RandomFind::resubscribe()
{
    CatalogueQueries* queries = catalogueQueries();
    if (!queries)
        return;
    VideoQuery query = queries->effectiveVideoQuery({});
    query.contentType = QStringLiteral("video");
    query.excludeUpcoming = true;
    // The key holds only the languages, as the two fields set above are the same for every draw.
    const QString key = QueryCache::makeKey(QStringLiteral("random-find"),
                                            QJsonArray::fromStringList(query.languages));
    if (m_sub && m_sub->entry() && m_sub->entry()->key() == key)
        return;
    QueryOptions options;
    // Only "another" or a new key draws again; a start shows the last pick at once.
    options.staleMs = std::numeric_limits<qint64>::max();
    options.kept = CatalogueQueries::keptVideo();
    CatalogueClient* client = &queries->client();
    // The query is captured by value, so a later redraw uses the languages named in the key.
    auto fetcher = [client, query](QObject* ctx, const std::optional<QString>&,
                                   std::function<void(FetchOutcome)> done) {
        client->randomVideo(query, {}, ctx, [done](CatalogueResult<std::optional<Video>> r) {
            FetchOutcome out;
            if (r.isOk())
                out.data = *r.value;
            else
                out.error = r.error;
            done(std::move(out));
        });
    };
    // Without this the former entry could go on raising changed after the subscription moved.
    disconnect(m_entryConnection);
    m_sub = queries->cache().subscribe(key, options, fetcher);
    m_entryConnection = connect(m_sub->entry(), &QueryEntry::changed, this, &RandomFind::changed);
    emit changed();
}

std::optional<Video> RandomFind::found() const
{
    const QueryEntry* entry = m_sub ? m_sub->entry() : nullptr;
    // After a failed redraw nothing is shown, even if the entry still has data.
    if (!entry || !entry->hasData() || entry->status() == QueryStatus::Error)
        return std::nullopt;
    // The fetcher stores an optional, so the cast must name that exact type; an answer without a
    // video then reads as nothing.
    const auto* found = std::any_cast<std::optional<Video>>(&entry->data());
    return found ? *found : std::nullopt;
}

bool RandomFind::isFetching() const
{
    return m_sub && m_sub->entry() && m_sub->entry()->isFetching();
}

void RandomFind::another()
{
    if (m_sub && m_sub->entry() && !isFetching())
        catalogueQueries()->cache().refetch(m_sub->entry());
}

} // namespace elmiro
