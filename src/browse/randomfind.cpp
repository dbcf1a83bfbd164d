#include "randomfind.h"

#include "cataloguequeries.h"
#include "settings.h"
#include "windowsession.h"

#include <QJsonArray>

#include <limits>

namespace elmiro {

RandomFind::RandomFind(QObject* parent)
    : QObject(parent)
{}

RandomFind::~RandomFind() = default;

void RandomFind::componentComplete()
{
    if (m_queries)
        return;
    WindowSession* session = WindowSession::of(qmlEngine(this));
    if (session)
        setup(session->service<CatalogueQueries>(), session->service<Settings>());
}

void RandomFind::setup(CatalogueQueries* queries, Settings* settings)
{
    m_queries = queries;
    if (settings)
        connect(settings, &Settings::contentLanguagesChanged, this, &RandomFind::resubscribe);
    resubscribe();
}

void RandomFind::resubscribe()
{
    if (!m_queries)
        return;
    VideoQuery query = m_queries->effectiveVideoQuery({});
    query.contentType = QStringLiteral("video");
    query.excludeUpcoming = true;
    const QString key = QueryCache::makeKey(QStringLiteral("random-find"),
                                            QJsonArray::fromStringList(query.languages));
    if (m_sub && m_sub->entry() && m_sub->entry()->key() == key)
        return;
    QueryOptions options;
    // Only "another" or a new key draws again; a start shows the last pick at once.
    options.staleMs = std::numeric_limits<qint64>::max();
    options.kept = CatalogueQueries::keptVideo();
    CatalogueClient* client = &m_queries->client();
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
    disconnect(m_entryConnection);
    m_sub = m_queries->cache().subscribe(key, options, fetcher);
    m_entryConnection = connect(m_sub->entry(), &QueryEntry::changed, this, &RandomFind::changed);
    emit changed();
}

QVariant RandomFind::video() const
{
    const QueryEntry* entry = m_sub ? m_sub->entry() : nullptr;
    if (!entry || !entry->hasData() || entry->status() == QueryStatus::Error)
        return {};
    const auto* found = std::any_cast<std::optional<Video>>(&entry->data());
    return found && *found ? QVariant::fromValue(**found) : QVariant();
}

bool RandomFind::isFetching() const
{
    return m_sub && m_sub->entry() && m_sub->entry()->isFetching();
}

void RandomFind::another()
{
    if (m_sub && m_sub->entry() && !isFetching())
        m_queries->cache().refetch(m_sub->entry());
}

} // namespace elmiro
