#pragma once

#include "querycache.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <memory>

namespace elmiro {

class CatalogueQueries;

// A named catalogue query owned by a page's model: it subscribes to the window's cache
// entry for `name` and `params` while it exists and shows the entry's data after its
// read-time transform. Pages read its state; they never make one.
class CatalogueQuery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a page model makes its queries")

    Q_PROPERTY(elmiro::QueryStates::QueryStatus status READ status NOTIFY stateChanged FINAL)
    // The answer, shaped by the query's name: a list of videos, one channel, a page of
    // comments... A variant because one element serves every name.
    Q_PROPERTY(QVariant data READ data NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isPlaceholderData READ isPlaceholderData NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isFetchingNextPage READ isFetchingNextPage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isFetchNextPageError READ isFetchNextPageError NOTIFY stateChanged FINAL)

public:
    explicit CatalogueQuery(QObject* parent = nullptr);
    ~CatalogueQuery() override;

    // Binds the query to the catalogue queries it runs on (null: none); it runs from then on.
    void attach(CatalogueQueries* queries);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QVariant params() const { return m_params; }
    void setParams(const QVariant& params);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int refetchInterval() const { return m_interval; }
    void setRefetchInterval(int ms);
    // "channels": false reads the full list (favourites and hidden channels included).
    bool isFiltered() const { return m_filtered; }
    void setFiltered(bool filtered);
    // Keep showing the previous result while a new key loads ("videos-by-ids" does).
    bool keepPreviousData() const { return m_keepPrevious.value_or(m_name == u"videos-by-ids"); }
    void setKeepPreviousData(bool keep);

    QueryStatus status() const;
    QVariant data() const { return m_data; }
    bool isFetching() const;
    bool isPlaceholderData() const { return m_placeholder; }
    bool hasNextPage() const;
    bool isFetchingNextPage() const;
    bool isFetchNextPageError() const;
    QueryEntry* entry() const;

    Q_INVOKABLE void refetch();
    Q_INVOKABLE void fetchNextPage();

signals:
    void inputChanged();
    void stateChanged();

private:
    // Whether the query now reads another cache entry (and has shown it).
    bool resubscribe();
    void refresh();

    CatalogueQueries* m_queries = nullptr;
    QString m_name;
    QVariant m_params;
    bool m_enabled = true;
    int m_interval = 0;
    bool m_filtered = true;
    std::optional<bool> m_keepPrevious;
    bool m_complete = false;
    std::unique_ptr<QuerySubscription> m_sub;
    QVariant m_data;
    bool m_placeholder = false;
    QMetaObject::Connection m_entryConnection;
};

} // namespace elmiro
