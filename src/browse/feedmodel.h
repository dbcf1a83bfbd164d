#pragma once

#include "entities.h"
#include "feedrules.h"
#include "queryelement.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace elmiro {

class CatalogueQueries;
class LibraryStore;

// The videos of a feed as a list model. A new list that extends the current one inserts
// only the new rows, so a grid keeps its cards when a page arrives.
//
// Given a feed's `query` it runs the feed itself: the pages of videos, and the block of
// upcoming ones shown first when `upcomingFirst`. It builds its list in C++ straight from
// their results, so a page arriving costs no conversion of the whole list to script
// values and back. A view asks for the next page as views ask Qt's models, through
// `canFetchMore`/`fetchMore`; the model decides whether a request goes out.
class FeedModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QList<elmiro::Video> videos READ videos WRITE setVideos NOTIFY videosChanged FINAL)
    // The feed's query as a page model hands it out (`feedQuery`).
    Q_PROPERTY(elmiro::FeedQuery query READ query WRITE setQuery NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool upcomingFirst READ upcomingFirst WRITE setUpcomingFirst NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool hideWatched READ hideWatched WRITE setHideWatched NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(View view READ view NOTIFY feedStateChanged FINAL)
    Q_PROPERTY(MoreButton moreButton READ moreButton NOTIFY feedStateChanged FINAL)
    // Videos of the bound queries before watched ones are left out, and of the pages alone.
    Q_PROPERTY(int listCount READ listCount NOTIFY videosChanged FINAL)
    Q_PROPERTY(int pageVideoCount READ pageVideoCount NOTIFY videosChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY videosChanged FINAL)

public:
    enum Roles { VideoRole = Qt::UserRole + 1 };
    // What the feed shows: placeholders, the error panel, the page's empty state, the
    // "all watched" state or the grid.
    enum class View { Placeholder, Error, Empty, AllWatched, Grid };
    Q_ENUM(View)
    // The button under the grid: none after the last page, else what it offers.
    enum class MoreButton { NoButton, Loading, Retry, ShowMore };
    Q_ENUM(MoreButton)

    explicit FeedModel(QObject* parent = nullptr);
    ~FeedModel() override;

    QList<Video> videos() const { return m_videos; }
    void setVideos(const QList<Video>& videos);
    void setList(const QList<Video>& videos);

    FeedQuery query() const { return m_query; }
    void setQuery(const FeedQuery& query);
    bool upcomingFirst() const { return m_upcomingFirst; }
    void setUpcomingFirst(bool on);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // For C++ use and tests: the feed runs on these queries instead of its window's.
    void attach(CatalogueQueries* queries);
    // The feed's two catalogue queries once it has a query, else null.
    CatalogueQuery* pages() const { return m_pages; }
    CatalogueQuery* upcoming() const { return m_upcoming; }

    View view() const { return m_view; }
    MoreButton moreButton() const { return m_moreButton; }
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // For a view's own end handler (QML cannot pass the invalid parent index).
    Q_INVOKABLE bool canFetchMore() const { return canFetchMore(QModelIndex()); }
    Q_INVOKABLE void fetchMore() { fetchMore(QModelIndex()); }
    // The viewer's "Show more" or "Retry" under the grid: the next page, after a failed one too.
    Q_INVOKABLE void showMore();
    // The viewer's retry of a feed whose first page failed.
    Q_INVOKABLE void reload();

    bool hideWatched() const { return m_hideWatched; }
    void setHideWatched(bool hide);
    // The history that `hideWatched` reads; found through the window when not set.
    void setLibrary(LibraryStore* library);

    int listCount() const { return m_listCount; }
    int pageVideoCount() const { return m_pageVideoCount; }
    int count() const { return int(m_videos.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void videosChanged();
    void sourcesChanged();
    // Any change of the feed's queries: the view, the button, whether more can be fetched.
    void feedStateChanged();

private:
    bool replace(const QList<Video>& videos); // true when it announced a change
    void ensureQueries();
    void updateQueries();
    void rebuild();
    void updateState();
    LibraryStore* library();

    QList<Video> m_videos;
    FeedQuery m_query;
    bool m_upcomingFirst = false;
    bool m_enabled = true;
    bool m_complete = false;
    bool m_subscribed = false;
    CatalogueQueries* m_queries = nullptr;
    CatalogueQuery* m_pages = nullptr; // children, made with the first query
    CatalogueQuery* m_upcoming = nullptr;
    View m_view = View::Placeholder;
    MoreButton m_moreButton = MoreButton::NoButton;
    QPointer<LibraryStore> m_library;
    QMetaObject::Connection m_historyConnection;
    bool m_hideWatched = false;
    int m_listCount = 0;
    int m_pageVideoCount = 0;
};

} // namespace elmiro
