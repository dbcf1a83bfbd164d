#pragma once

#include "entities.h"
#include "feedrules.h"
#include "pagemodel.h"

namespace elmiro {

// The base of the pages whose body is a filtered feed: the filter bar's state, the
// scoped search, the "Scheduled" switch, and the feed's query made from them and the
// viewer's video languages. The query changes only when one of those does.
class FeedPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(elmiro::FilterState filters READ filters WRITE setFilters NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    // Whether the search text is long enough to narrow the feed.
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(bool showUpcoming READ showUpcoming WRITE setShowUpcoming NOTIFY upcomingChanged FINAL)
    // The feed's query, for `Feed.query`.
    Q_PROPERTY(elmiro::FeedQuery feedQuery READ feedQuery NOTIFY feedQueryChanged FINAL)

public:
    explicit FeedPageModel(QObject* parent = nullptr);

    FilterState filters() const { return m_filters; }
    void setFilters(const FilterState& filters);
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);
    bool isSearching() const;
    // The stored key of the page's "Scheduled" switch: the switch starts as stored, and
    // the viewer's own choice is stored under it.
    QString upcomingKey() const { return m_upcomingKey; }
    void setUpcomingKey(const QString& key);
    bool showUpcoming() const { return m_showUpcoming; }
    void setShowUpcoming(bool on);
    // The viewer turned the switch: the page shows it and stores it, "1" or "0".
    Q_INVOKABLE void chooseUpcoming(bool on);
    FeedQuery feedQuery() const { return m_feedQuery; }

    // The query is made as soon as the window's services are found, before QML sets the
    // inputs: a feed whose page leaves every input at its default asks with the page's
    // query from its first request on.
    void classBegin() override;

signals:
    void filtersChanged();
    void searchTextChanged();
    void upcomingChanged();
    void feedQueryChanged();

protected:
    void start() override;
    // The page's own part: subscribe its queries and compute its outputs.
    virtual void startPage() {}
    virtual VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const = 0;
    // Make the query again after an input of the subclass changed.
    void refreshQuery();

private:
    // The stored switch, unless the page set it first.
    void readStoredUpcoming();

    FilterState m_filters;
    QString m_search;
    QString m_upcomingKey;
    bool m_showUpcoming = false;
    bool m_upcomingSet = false; // set by the page or read: the stored value applies no more
    FeedQuery m_feedQuery;
};

} // namespace elmiro
