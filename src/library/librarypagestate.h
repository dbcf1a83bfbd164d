#pragma once

#include "entities.h"
#include "querystatus.h"
#include "tabrow.h"
#include "windowobject.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>

namespace elmiro {

class CatalogueQueries;
class CatalogueQuery;
class LibraryStore;
class Router;
class Texts;

// The library page's model: the tab from the address, the tabs with their counts, the
// ids of the shown list in pages of 48 with one catalogue query per page, the videos and
// favourite channels they give, what the list area shows, and the clear-history button
// that asks for a second click.
class LibraryPageState : public elmiro::WindowObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QList<elmiro::TabRow> tabs READ tabs NOTIFY tabsChanged FINAL)
    Q_PROPERTY(bool isVideoTab READ isVideoTab NOTIFY tabChanged FINAL)
    // The cards offer the history's actions (history and continue watching) and the
    // continue-watching ones (continue watching).
    Q_PROPERTY(bool historyActions READ historyActions NOTIFY tabChanged FINAL)
    Q_PROPERTY(bool continueActions READ continueActions NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList ids READ ids NOTIFY idsChanged FINAL)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagesChanged FINAL)
    Q_PROPERTY(int placeholderCount READ placeholderCount NOTIFY idsChanged FINAL)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY tabChanged FINAL)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY tabChanged FINAL)
    Q_PROPERTY(bool showsClearHistory READ showsClearHistory NOTIFY idsChanged FINAL)
    Q_PROPERTY(bool clearArmed READ clearArmed NOTIFY clearArmedChanged FINAL)
    // What the list area shows.
    Q_PROPERTY(View view READ view NOTIFY listChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> videos READ videos NOTIFY listChanged FINAL)
    Q_PROPERTY(bool loadingMore READ isLoadingMore NOTIFY listChanged FINAL)
    Q_PROPERTY(bool moreFailed READ moreFailed NOTIFY listChanged FINAL)
    // "Show more" follows the ids: shown while ids are left, whatever the pages gave.
    Q_PROPERTY(bool showsMore READ showsMore NOTIFY listChanged FINAL)
    Q_PROPERTY(bool channelsLoaded READ channelsLoaded NOTIFY listChanged FINAL)
    Q_PROPERTY(QList<elmiro::Channel> favoriteChannels READ favoriteChannels NOTIFY listChanged FINAL)

public:
    enum class View { Empty, Loading, Error, Unavailable, Grid };
    Q_ENUM(View)

private:
    // What the list area shows, computed together from the page queries.
    struct Shown {
        View view = View::Empty;
        QList<Video> videos;
        bool loadingMore = false;
        bool moreFailed = false;
        bool showsMore = false;
        bool channelsLoaded = false;
        QList<Channel> favoriteChannels;
        bool operator==(const Shown&) const = default;
    };

public:
    static constexpr int kPageSize = 48;
    static constexpr int kMaxPlaceholders = 10;

    explicit LibraryPageState(QObject* parent = nullptr);
    ~LibraryPageState() override;
    // For tests and C++ use: the stores to work on instead of the window's.
    void attach(LibraryStore* library, Router* router, Texts* texts,
                CatalogueQueries* queries = nullptr);

    // The tab a "tab" query value names; "saved" for anything unknown.
    static QString tabFromQuery(const QString& value);
    static const QStringList& tabKeys();

    QString tab() const { return m_tab; }
    QList<TabRow> tabs() const;
    bool isVideoTab() const { return m_tab != u"channels"; }
    bool historyActions() const { return m_tab == u"history" || continueActions(); }
    bool continueActions() const { return m_tab == u"continue"; }
    QStringList ids() const { return m_ids; }
    int pageCount() const { return m_pages; }
    bool hasMore() const { return qsizetype(m_pages) * kPageSize < m_ids.size(); }
    int placeholderCount() const;
    QString emptyIcon() const;
    QString emptyHint() const;
    bool showsClearHistory() const { return m_tab == u"history" && !m_ids.isEmpty(); }
    bool clearArmed() const { return m_armed; }

    // Switches the tab in the address, replacing the history entry.
    Q_INVOKABLE void selectTab(const QString& key);
    // The ids of page `index` (0-based) of the shown list.
    QStringList pageIds(int index) const;
    Q_INVOKABLE void showMore();
    // The list area for the state of the first page's query and how many videos all
    // pages gave.
    View viewFor(QueryStatus firstStatus, int videoCount) const;
    View view() const { return m_shown.view; }
    QList<Video> videos() const { return m_shown.videos; }
    bool isLoadingMore() const { return m_shown.loadingMore; }
    bool moreFailed() const { return m_shown.moreFailed; }
    bool showsMore() const { return m_shown.showsMore; }
    bool channelsLoaded() const { return m_shown.channelsLoaded; }
    QList<Channel> favoriteChannels() const { return m_shown.favoriteChannels; }
    // The favourite channels found in the catalogue's channel list (a "channels" query's
    // data), in favourites order.
    QList<Channel> channelsInOrder(const QVariant& channels) const;
    // "Try again" under the first page's error, and under a later page's.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryMore();
    // The first press arms; the second clears history and positions (undoable).
    Q_INVOKABLE void pressClearHistory();
    Q_INVOKABLE void disarmClearHistory();

signals:
    void tabChanged();
    void tabsChanged();
    void idsChanged();
    void pagesChanged();
    void clearArmedChanged();
    void listChanged();

private:
    void takeServices(const WindowSession& session) override;
    void start() override;
    void readTab();
    void readIds();
    void setArmed(bool armed);
    void syncQueries();
    void readList();

    QPointer<LibraryStore> m_library;
    QPointer<Router> m_router;
    QPointer<Texts> m_texts;
    QList<CatalogueQuery*> m_pageQueries;
    CatalogueQuery* m_channels = nullptr;
    Shown m_shown;
    QString m_tab = QStringLiteral("saved");
    QStringList m_ids;
    int m_pages = 1;
    bool m_armed = false;
};

} // namespace elmiro
