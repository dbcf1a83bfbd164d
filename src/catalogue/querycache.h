#pragma once

#include "catalogueclient.h"
#include "querystatus.h"
#include "scheduler.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QObject>
#include <QPointer>

#include <any>
#include <functional>
#include <memory>

namespace elmiro {

enum class FetchStatus { Idle, Fetching, Paused };

// What one fetch of a query (or of one page of it) brought.
struct FetchOutcome {
    std::any data;
    std::optional<ApiError> error;
    std::optional<QString> nextPageParam; // paged queries: absent on the last page
};

// Fetches one result: for paged queries `pageParam` is the page to fetch (absent for the
// first). It must call `done` exactly once, from the event loop, unless `context` is gone.
using QueryFetcher = std::function<void(QObject* context, const std::optional<QString>& pageParam,
                                        std::function<void(FetchOutcome)> done)>;

// How a query's answer is kept between starts: written in the service's form and read
// back through the reader a fresh answer goes through, so a copy is checked like one.
struct KeptForm {
    std::function<QJsonValue(const std::any&)> write;
    std::function<std::optional<std::any>(const QJsonValue&)> read; // none: unsound
};

struct QueryOptions {
    qint64 staleMs = 60'000;
    int retries = 2;
    bool paged = false;
    std::shared_ptr<const KeptForm> kept; // none: the answer lives only in this run
};

// One cached query. Views read it through a subscription and listen to `changed`.
class QueryEntry : public QObject {
    Q_OBJECT
public:
    QString key() const { return m_key; }
    QueryStatus status() const { return m_status; }
    FetchStatus fetchStatus() const { return m_fetchStatus; }
    bool isFetching() const { return m_fetchStatus != FetchStatus::Idle; }
    bool hasData() const { return m_hasData; }
    const std::any& data() const { return m_data; }          // single-result queries
    const QList<std::any>& pages() const { return m_pages; }  // paged queries
    const std::optional<ApiError>& error() const { return m_error; }
    qint64 updatedAt() const { return m_updatedAt; }
    bool hasNextPage() const { return m_nextPageParam.has_value(); }
    bool isFetchingNextPage() const { return m_fetchingNextPage; }
    bool nextPageFailed() const { return m_nextPageFailed; }
    int subscriberCount() const { return m_subscribers; }
    // The data is the copy kept from an earlier start; no answer of this run yet.
    bool isSavedCopy() const { return m_savedCopy; }
    // ... and asking the service for a fresh one failed: what shows may be out of date.
    bool isOutOfDate() const { return m_savedCopy && m_error.has_value(); }

signals:
    void changed();

private:
    friend class QueryCache;
    explicit QueryEntry(QObject* parent) : QObject(parent) {}

    QString m_key;
    QueryOptions m_options;
    QueryFetcher m_fetcher;
    QueryFetcher m_backgroundFetcher;
    bool m_inBackground = false; // the fetch under way refreshes data already shown
    QueryStatus m_status = QueryStatus::Pending;
    FetchStatus m_fetchStatus = FetchStatus::Idle;
    bool m_hasData = false;
    bool m_savedCopy = false;
    std::any m_data;
    QList<std::any> m_pages;
    std::optional<QString> m_nextPageParam;
    std::optional<ApiError> m_error;
    qint64 m_updatedAt = 0;
    bool m_fetchingNextPage = false;
    bool m_nextPageFailed = false;
    int m_subscribers = 0;
    int m_enabledSubscribers = 0;
    quint64 m_generation = 0;
    Scheduler::TaskId m_gcTask = 0;
    Scheduler::TaskId m_retryTask = 0;
    std::function<void()> m_resume; // a retry waiting for the network or the window
};

// A view's hold on an entry; dropping it lets the entry be collected later.
class QuerySubscription {
public:
    ~QuerySubscription();
    QueryEntry* entry() const { return m_entry; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void setRefetchInterval(qint64 ms);

private:
    friend class QueryCache;
    QuerySubscription() = default;
    void scheduleInterval();

    QPointer<class QueryCache> m_cache;
    QPointer<QueryEntry> m_entry;
    bool m_enabled = true;
    qint64 m_intervalMs = 0;
    Scheduler::TaskId m_intervalTask = 0;
};

// The cache of one window: shares results by key, keeps them while views come and go,
// refreshes stale ones, retries failures and pages through long lists.
class QueryCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kCollectAfterMs = 5 * 60 * 1000;
    // While saved copies in use are out of date, the service is asked again this often.
    static constexpr qint64 kOutOfDateRetryMs = 30'000;

    explicit QueryCache(Scheduler& scheduler, QObject* parent = nullptr);
    ~QueryCache() override;

    // Canonical key: the name and the parameters; record fields in any order compare
    // equal, list elements keep their order.
    static QString makeKey(const QString& name, const QJsonValue& params = QJsonValue::Undefined);

    // `backgroundFetcher` serves the refreshes of data already shown (stale data, the
    // network back, a refetch interval), which nobody waits for; `fetcher` when not given.
    std::unique_ptr<QuerySubscription> subscribe(const QString& key, const QueryOptions& options,
                                                 QueryFetcher fetcher, bool enabled = true,
                                                 QueryFetcher backgroundFetcher = {});
    void refetch(QueryEntry* entry); // at once, whatever the freshness; the viewer waits
    void fetchNextPage(QueryEntry* entry);
    QueryEntry* find(const QString& key) const { return m_entries.value(key); }
    int entryCount() const { return int(m_entries.size()); }

    // Where answers are kept between starts (null: nowhere). A new entry whose query
    // keeps its answer starts from the saved copy, shown at once and refreshed at once;
    // every fresh answer of such a query replaces the copy.
    void setSavedAnswers(class SavedAnswers* saved) { m_saved = saved; }
    // Some entry in use has no data yet and waits for its first answer.
    bool isAwaitingData() const;
    // Some entry in use shows a saved copy that the service could not refresh.
    bool isShowingOutOfDate() const { return m_showingOutOfDate; }
    // "Try again": those entries are asked again at once.
    void refreshOutOfDate();

    void setOnline(bool online);
    void setWindowVisible(bool visible);
    bool isOnline() const { return m_online; }
    Scheduler& scheduler() const { return m_scheduler; }

signals:
    // Something the read-time transforms depend on changed (hidden channels, languages).
    void transformsChanged();
    void showingOutOfDateChanged();
    // Some entry changed (what isAwaitingData() reads among it).
    void entriesChanged();

private:
    friend class QuerySubscription;
    void unsubscribe(QueryEntry* entry, bool wasEnabled);
    void enabledChanged(QueryEntry* entry, bool enabled);
    void mountFetch(QueryEntry* entry);
    bool isStale(const QueryEntry* entry) const;
    // A fetch that is not the viewer's own (nor a next page) and finds data in the entry
    // runs in the background.
    void startFetch(QueryEntry* entry, bool nextPage, bool byViewer = false);
    const QueryFetcher& fetcherOf(const QueryEntry* entry) const;
    void runAttempt(QueryEntry* entry, bool nextPage, int attempt);
    void fetchPagesFrom(QueryEntry* entry, quint64 generation, int target, QList<std::any> pages,
                        std::optional<QString> param, int attempt);
    void succeed(QueryEntry* entry);
    void fail(QueryEntry* entry, bool nextPage, int attempt, const ApiError& error);
    void collect(QueryEntry* entry);
    bool canRetryNow() const { return m_online && m_visible; }
    void resumePaused();
    void seedFromSaved(QueryEntry* entry);
    void noteOutOfDate();

    SavedAnswers* m_saved = nullptr;
    bool m_showingOutOfDate = false;
    Scheduler::TaskId m_outOfDateTask = 0;

    Scheduler& m_scheduler;
    QHash<QString, QueryEntry*> m_entries;
    bool m_online = true;
    bool m_visible = true;
};

} // namespace elmiro
