#pragma once

#include "querycache.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <memory>

namespace elmiro {

class CatalogueQueries;

// A named catalogue query as a QML element: it subscribes to the window's cache entry
// for `name` and `params` while it exists and shows the entry's data after its read-time
// transform.
//
//   CatalogueQuery { id: feed; name: "video-pages"; params: ({ categorySlug: slug }) }
class CatalogueQuery : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariant params READ params WRITE setParams NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY inputChanged FINAL)
    Q_PROPERTY(int refetchInterval READ refetchInterval WRITE setRefetchInterval NOTIFY inputChanged FINAL)
    // "channels": false reads the full list (favourites and hidden channels included).
    Q_PROPERTY(bool filtered READ isFiltered WRITE setFiltered NOTIFY inputChanged FINAL)
    // Keep showing the previous result while a new key loads ("videos-by-ids" does).
    Q_PROPERTY(bool keepPreviousData READ keepPreviousData WRITE setKeepPreviousData NOTIFY inputChanged FINAL)

    Q_PROPERTY(QString status READ status NOTIFY stateChanged FINAL) // "pending", "success", "error"
    Q_PROPERTY(QVariant data READ data NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isPlaceholderData READ isPlaceholderData NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isFetchingNextPage READ isFetchingNextPage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isFetchNextPageError READ isFetchNextPageError NOTIFY stateChanged FINAL)

public:
    explicit CatalogueQuery(QObject* parent = nullptr);
    ~CatalogueQuery() override;

    // For C++ use and tests: a query bound to given queries instead of its window's.
    void attach(CatalogueQueries* queries);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QVariant params() const { return m_params; }
    void setParams(const QVariant& params);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int refetchInterval() const { return m_interval; }
    void setRefetchInterval(int ms);
    bool isFiltered() const { return m_filtered; }
    void setFiltered(bool filtered);
    bool keepPreviousData() const { return m_keepPrevious.value_or(m_name == u"videos-by-ids"); }
    void setKeepPreviousData(bool keep);

    QString status() const;
    QVariant data() const { return m_data; }
    bool isFetching() const;
    bool isPlaceholderData() const { return m_placeholder; }
    bool hasNextPage() const;
    bool isFetchingNextPage() const;
    bool isFetchNextPageError() const;
    QueryEntry* entry() const;

    Q_INVOKABLE void refetch();
    Q_INVOKABLE void fetchNextPage();

    void classBegin() override {}
    void componentComplete() override;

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
