/*
 * Keeps one shared QueryEntry per key and fetches for it while enabled subscribers want it.
 * subscribe() finds or makes the entry; the returned subscription counts as a user until it is
 * destroyed. A fetch runs from startFetch() through runAttempt() to succeed() or fail(), and
 * fail() schedules retries, which pause while canRetryNow() says no. Entries without subscribers
 * are collected after a delay. noteOutOfDate() recomputes one flag for the whole cache whenever
 * use or outcomes change.
 */
#include "querycache.h"

#include "savedanswers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace elmiro {

QuerySubscription::~QuerySubscription()
{
    // The interval task captures this subscription, so it must not outlive it.
    if (m_cache && m_intervalTask)
        m_cache->scheduler().cancel(m_intervalTask);
    if (m_cache && m_entry)
        m_cache->unsubscribe(m_entry, m_enabled);
}

void QuerySubscription::setEnabled(bool enabled)
{
    // Each change moves the entry's count by one, so a repeated value must not get through.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_cache && m_entry)
        m_cache->enabledChanged(m_entry, enabled);
    scheduleInterval();
}

void QuerySubscription::setRefetchInterval(qint64 ms)
{
    m_intervalMs = ms;
    scheduleInterval();
}

// Starts the wait anew, or stops it when the interval is 0 or less or the subscription is
// disabled. The task fires once and arms itself again.
void QuerySubscription::scheduleInterval()
{
    if (!m_cache)
        return;
    if (m_intervalTask) {
        m_cache->scheduler().cancel(m_intervalTask);
        m_intervalTask = 0;
    }
    if (m_intervalMs <= 0 || !m_enabled)
        return;
    m_intervalTask = m_cache->scheduler().schedule(m_intervalMs, [this] {
        m_intervalTask = 0;
        // A tick during a running fetch is skipped, not queued. Otherwise it fetches whatever the
        // age of the data, as staleMs plays no part here.
        if (m_cache && m_entry && !m_entry->isFetching())
            m_cache->startFetch(m_entry, false);
        scheduleInterval();
    });
}

QueryCache::QueryCache(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

QueryCache::~QueryCache()
{
    // These tasks hold pointers to the cache and its entries, and the scheduler is not owned here.
    // An id may be 0 when nothing is scheduled.
    for (QueryEntry* entry : std::as_const(m_entries)) {
        m_scheduler.cancel(entry->m_gcTask);
        m_scheduler.cancel(entry->m_retryTask);
    }
    m_scheduler.cancel(m_outOfDateTask);
}

QString QueryCache::makeKey(const QString& name, const QJsonValue& params)
{
    // Name "videos" with {"b":1,"a":2} gives ["videos",{"a":2,"b":1}]. Undefined params give
    // ["videos"], a different key from null params, which give ["videos",null].
    QJsonArray key{name};
    if (!params.isUndefined())
        key.append(params);
    // Objects serialise with sorted keys, so field order never matters; arrays keep theirs.
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

std::unique_ptr<QuerySubscription> QueryCache::subscribe(const QString& key,
                                                         const QueryOptions& options,
                                                         QueryFetcher fetcher, bool enabled,
                                                         QueryFetcher backgroundFetcher)
{
    QueryEntry* entry = m_entries.value(key);
    if (!entry) {
        entry = new QueryEntry(this);
        entry->m_key = key;
        // Only the subscriber that creates the entry sets its options; later ones share them.
        entry->m_options = options;
        m_entries.insert(key, entry);
        connect(entry, &QueryEntry::changed, this, &QueryCache::entriesChanged);
        // Done before mountFetch(), so that a saved copy already counts as data and its refresh
        // uses the background fetcher.
        seedFromSaved(entry);
    }
    // The latest subscriber's fetcher serves: it captures the same parameters.
    entry->m_backgroundFetcher = backgroundFetcher ? std::move(backgroundFetcher) : fetcher;
    // Moved only now, because the line above may still have copied it.
    entry->m_fetcher = std::move(fetcher);
    // Someone came back before the entry was collected, so its data is kept.
    if (entry->m_gcTask) {
        m_scheduler.cancel(entry->m_gcTask);
        entry->m_gcTask = 0;
    }
    ++entry->m_subscribers;

    std::unique_ptr<QuerySubscription> sub(new QuerySubscription);
    sub->m_cache = this;
    sub->m_entry = entry;
    sub->m_enabled = enabled;
    // A disabled subscriber keeps the entry alive but starts no fetch.
    if (enabled) {
        ++entry->m_enabledSubscribers;
        mountFetch(entry);
        noteOutOfDate();
    }
    return sub;
}

void QueryCache::seedFromSaved(QueryEntry* entry)
{
    const auto& kept = entry->m_options.kept;
    // Paged queries are left out: a saved answer is one body and fills m_data, not m_pages.
    if (!m_saved || !kept || entry->m_options.paged)
        return;
    const auto saved = m_saved->load(entry->m_key, m_scheduler.now());
    if (!saved)
        return;
    auto data = kept->read(saved->body);
    if (!data) {
        m_saved->drop(entry->m_key); // kept by another build, or damaged: never shown
        return;
    }
    entry->m_data = std::move(*data);
    entry->m_hasData = true;
    entry->m_savedCopy = true; // stale whatever its age: refreshed once it is in use
    entry->m_status = QueryStatus::Success;
    entry->m_updatedAt = saved->savedAt;
}

void QueryCache::unsubscribe(QueryEntry* entry, bool wasEnabled)
{
    if (wasEnabled) {
        --entry->m_enabledSubscribers;
        noteOutOfDate();
    }
    if (--entry->m_subscribers > 0)
        return;
    // The last subscriber has gone. The entry stays for kCollectAfterMs, and a subscribe() in that
    // time cancels the task.
    entry->m_gcTask = m_scheduler.schedule(kCollectAfterMs, [this, entry] {
        entry->m_gcTask = 0;
        collect(entry);
    });
}

void QueryCache::enabledChanged(QueryEntry* entry, bool enabled)
{
    // Only the enabled count moves; m_subscribers still holds the entry while it is disabled.
    entry->m_enabledSubscribers += enabled ? 1 : -1;
    if (enabled)
        mountFetch(entry);
    noteOutOfDate();
}

void QueryCache::collect(QueryEntry* entry)
{
    // Removed first, so a later subscribe() makes a fresh entry. The retry task must go as well,
    // since it captures the entry.
    m_entries.remove(entry->m_key);
    m_scheduler.cancel(entry->m_retryTask);
    delete entry; // a result still on its way finds its context gone
}

bool QueryCache::isStale(const QueryEntry* entry) const
{
    // With staleMs 60000, data updated at 100000 is stale from 160000 on, that moment included.
    return !entry->m_hasData || entry->m_savedCopy
        || m_scheduler.now() - entry->m_updatedAt >= entry->m_options.staleMs;
}

void QueryCache::mountFetch(QueryEntry* entry)
{
    // A fetch under way serves the new subscriber too.
    if (entry->isFetching())
        return;
    if (!entry->m_hasData || isStale(entry))
        startFetch(entry, false);
}

void QueryCache::refetch(QueryEntry* entry)
{
    // Only for someone who wants the data: a disabled query's parameters may not even
    // make a valid request.
    if (!entry || entry->m_enabledSubscribers == 0)
        return;
    if (entry->m_retryTask || entry->m_fetchStatus == FetchStatus::Paused) {
        // A retry that waits: run it now.
        m_scheduler.cancel(entry->m_retryTask);
        entry->m_retryTask = 0;
        // Moved out before it runs, because a new failure stores the next retry in m_resume. The
        // attempt count goes on from where it was.
        auto resume = std::move(entry->m_resume);
        entry->m_resume = nullptr;
        entry->m_fetchStatus = FetchStatus::Fetching;
        if (resume)
            resume();
        return;
    }
    if (!entry->isFetching())
        startFetch(entry, false, true);
}

void QueryCache::fetchNextPage(QueryEntry* entry)
{
    // Ignoring calls during a fetch keeps the same page from being asked for and appended twice.
    if (!entry || !entry->m_options.paged || !entry->hasNextPage() || entry->isFetching())
        return;
    startFetch(entry, true);
}

void QueryCache::startFetch(QueryEntry* entry, bool nextPage, bool byViewer)
{
    if (entry->isFetching() || !entry->m_fetcher)
        return;
    // Outcomes that carry an older generation are ignored when they arrive.
    ++entry->m_generation;
    // In the background only when there is data to show meanwhile and the viewer did not ask;
    // first loads and next pages use the main fetcher.
    entry->m_inBackground = !byViewer && !nextPage && entry->m_hasData;
    entry->m_fetchStatus = FetchStatus::Fetching;
    if (nextPage) {
        entry->m_fetchingNextPage = true;
        entry->m_nextPageFailed = false;
    }
    emit entry->changed();
    runAttempt(entry, nextPage, 0);
}

const QueryFetcher& QueryCache::fetcherOf(const QueryEntry* entry) const
{
    return entry->m_inBackground && entry->m_backgroundFetcher ? entry->m_backgroundFetcher
                                                               : entry->m_fetcher;
}

void QueryCache::runAttempt(QueryEntry* entry, bool nextPage, int attempt)
{
    const quint64 generation = entry->m_generation;
    if (entry->m_options.paged && !nextPage) {
        // Again from the first page, as many pages as were loaded before.
        fetchPagesFrom(entry, generation, std::max<int>(1, int(entry->m_pages.size())), {},
                       std::nullopt, attempt);
        return;
    }
    // Only a next page carries a parameter; a plain query is asked without one.
    const std::optional<QString> param =
        nextPage ? entry->m_nextPageParam : std::optional<QString>();
    fetcherOf(entry)(entry, param, [this, entry, generation, nextPage, attempt](FetchOutcome out) {
        if (entry->m_generation != generation)
            return;
        if (out.error) {
            fail(entry, nextPage, attempt, *out.error);
            return;
        }
        if (nextPage) {
            // Appended only on success, so a failed next page leaves the list as it was.
            entry->m_pages.append(std::move(out.data));
            entry->m_nextPageParam = out.nextPageParam;
        } else {
            entry->m_data = std::move(out.data);
        }
        succeed(entry);
    });
}

// Gathers pages one after another in its own list and swaps them in only at the end, so the old
// pages show meanwhile. A failure drops what was gathered, and the retry starts again from the
// first page.
void QueryCache::fetchPagesFrom(QueryEntry* entry, quint64 generation, int target,
                                QList<std::any> pages, std::optional<QString> param, int attempt)
{
    fetcherOf(entry)(entry, param,
                     [this, entry, generation, target, pages, attempt](FetchOutcome out) mutable {
                         if (entry->m_generation != generation)
                             return;
                         if (out.error) {
                             fail(entry, false, attempt, *out.error);
                             return;
                         }
                         pages.append(std::move(out.data));
                         // Stops early if the list has become shorter: with a target of 3 and no
                         // next parameter after page 2, two pages remain.
                         if (int(pages.size()) < target && out.nextPageParam) {
                             fetchPagesFrom(entry, generation, target, std::move(pages),
                                            out.nextPageParam, attempt);
                             return;
                         }
                         entry->m_pages = std::move(pages);
                         entry->m_nextPageParam = out.nextPageParam;
                         succeed(entry);
                     });
}

void QueryCache::succeed(QueryEntry* entry)
{
    entry->m_status = QueryStatus::Success;
    entry->m_hasData = true;
    // From here on the data ages by staleMs like any other.
    entry->m_savedCopy = false;
    entry->m_error.reset();
    entry->m_updatedAt = m_scheduler.now();
    entry->m_fetchStatus = FetchStatus::Idle;
    entry->m_fetchingNextPage = false;
    entry->m_nextPageFailed = false;
    if (m_saved && entry->m_options.kept && !entry->m_options.paged) {
        // Written in the service's form on the writer thread, from a shared copy.
        m_saved->save(entry->m_key,
                      [kept = entry->m_options.kept, data = entry->m_data] {
                          return kept->write(data);
                      },
                      entry->m_updatedAt);
    }
    emit entry->changed();
    noteOutOfDate();
}

void QueryCache::fail(QueryEntry* entry, bool nextPage, int attempt, const ApiError& error)
{
    // A saved copy stays what shows, marked out of date from the first failure on, while
    // the retries go on; it never turns into an error.
    const bool overSavedCopy = !nextPage && entry->m_savedCopy;
    // Only the first failure is announced here; further ones find the error already set.
    if (overSavedCopy && !entry->m_error) {
        entry->m_error = error;
        emit entry->changed();
        noteOutOfDate();
    }
    // Attempts count from 0, so 3 retries mean up to 4 tries.
    if (attempt < entry->m_options.retries) {
        // Doubles from one second: 1, 2, 4, 8, 16, then 30 seconds, as 32 is over the cap.
        const qint64 delay = std::min<qint64>(1000LL << attempt, 30'000);
        auto retry = [this, entry, nextPage, attempt] {
            entry->m_fetchStatus = FetchStatus::Fetching;
            emit entry->changed();
            runAttempt(entry, nextPage, attempt + 1);
        };
        // Kept where refetch() can run it early.
        entry->m_resume = retry;
        entry->m_retryTask = m_scheduler.schedule(delay, [this, entry] {
            entry->m_retryTask = 0;
            if (canRetryNow()) {
                auto run = std::move(entry->m_resume);
                entry->m_resume = nullptr;
                if (run)
                    run();
                return;
            }
            // Hidden window or no network: wait until both are back.
            entry->m_fetchStatus = FetchStatus::Paused;
            emit entry->changed();
        });
        return;
    }
    entry->m_fetchStatus = FetchStatus::Idle;
    if (nextPage) {
        entry->m_fetchingNextPage = false;
        entry->m_nextPageFailed = true; // the pages already loaded stay
    } else if (overSavedCopy) {
        // The status is left alone, so the saved copy goes on showing as a success.
        entry->m_error = error;
    } else {
        // Data from an earlier success is not cleared; only the status and the error change.
        entry->m_status = QueryStatus::Error;
        entry->m_error = error;
    }
    emit entry->changed();
}

void QueryCache::noteOutOfDate()
{
    // Computed afresh over the entries, and only enabled ones count, so this must run after each
    // change to those counts or to an outcome.
    bool showing = false;
    for (const QueryEntry* entry : std::as_const(m_entries))
        if (entry->m_enabledSubscribers > 0 && entry->isOutOfDate()) {
            showing = true;
            break;
        }
    // Without word of the network coming back (no backend, or a service that is down
    // while the network is up), the service is asked again now and then.
    if (showing && !m_outOfDateTask) {
        // One task serves the whole cache. It arms itself again through the call at its end for as
        // long as something out of date is in use.
        m_outOfDateTask = m_scheduler.schedule(kOutOfDateRetryMs, [this] {
            m_outOfDateTask = 0;
            if (canRetryNow()) {
                // A copy, since startFetch() emits signals whose receivers may add entries.
                const QList<QueryEntry*> entries = m_entries.values();
                for (QueryEntry* entry : entries)
                    if (entry->m_enabledSubscribers > 0 && entry->isOutOfDate()
                        && !entry->isFetching())
                        startFetch(entry, false);
            }
            noteOutOfDate();
        });
    } else if (!showing && m_outOfDateTask) {
        m_scheduler.cancel(m_outOfDateTask);
        m_outOfDateTask = 0;
    }
    if (showing == m_showingOutOfDate)
        return;
    m_showingOutOfDate = showing;
    emit showingOutOfDateChanged();
}

bool QueryCache::isAwaitingData() const
{
    // A first load that still has retries left counts as awaited, because its status turns to
    // Error only after the last one.
    for (const QueryEntry* entry : std::as_const(m_entries))
        if (entry->m_enabledSubscribers > 0 && !entry->m_hasData
            && entry->m_status == QueryStatus::Pending)
            return true;
    return false;
}

void QueryCache::refreshOutOfDate()
{
    const QList<QueryEntry*> entries = m_entries.values();
    // Through refetch(), so a waiting retry runs at once and a new fetch counts as asked for by
    // the viewer.
    for (QueryEntry* entry : entries)
        if (entry->m_enabledSubscribers > 0 && entry->isOutOfDate())
            refetch(entry);
}

void QueryCache::resumePaused()
{
    if (!canRetryNow())
        return;
    const QList<QueryEntry*> entries = m_entries.values();
    for (QueryEntry* entry : entries) {
        if (entry->m_fetchStatus != FetchStatus::Paused || !entry->m_resume)
            continue;
        auto resume = std::move(entry->m_resume);
        // Cleared before the call, as a failing attempt puts its own retry there.
        entry->m_resume = nullptr;
        resume();
    }
}

void QueryCache::setOnline(bool online)
{
    // Only the change from offline to online acts; repeated reports do nothing more.
    const bool cameBack = online && !m_online;
    m_online = online;
    if (!cameBack)
        return;
    // Before the loop below, so that paused fetches go on with their attempt count instead of
    // being started anew.
    resumePaused();
    // Stale results in use are fetched again once the network is back.
    const QList<QueryEntry*> entries = m_entries.values();
    for (QueryEntry* entry : entries)
        if (entry->m_enabledSubscribers > 0 && !entry->isFetching() && isStale(entry))
            startFetch(entry, false);
}

void QueryCache::setWindowVisible(bool visible)
{
    // Unlike the network coming back, this starts no fetch for stale data; it only lets paused
    // retries go on.
    m_visible = visible;
    resumePaused();
}

} // namespace elmiro
