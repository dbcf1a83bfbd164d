#pragma once

#include "entities.h"
#include "feedrules.h"
#include "pagemodel.h"
#include "peoplerules.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace elmiro {

struct VideoQuery;

// The base of the pages whose body is a filtered feed: the filter bar's state, the
// scoped search, the "Scheduled" switch, and the feed's query made from them and the
// viewer's video languages. The query changes only when one of those does.
class FeedPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantMap filters READ filters WRITE setFilters NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    // Whether the search text is long enough to narrow the feed.
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchTextChanged FINAL)
    // The stored key of the page's "Scheduled" switch: the switch starts as stored.
    Q_PROPERTY(QString upcomingKey READ upcomingKey WRITE setUpcomingKey NOTIFY upcomingChanged FINAL)
    Q_PROPERTY(bool showUpcoming READ showUpcoming WRITE setShowUpcoming NOTIFY upcomingChanged FINAL)
    // The feed's query, for `Feed.query`.
    Q_PROPERTY(QVariantMap feedQuery READ feedQuery NOTIFY feedQueryChanged FINAL)

public:
    explicit FeedPageModel(QObject* parent = nullptr);

    QVariantMap filters() const { return m_filters.toMap(); }
    void setFilters(const QVariantMap& filters);
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);
    bool isSearching() const;
    QString upcomingKey() const { return m_upcomingKey; }
    void setUpcomingKey(const QString& key);
    bool showUpcoming() const { return m_showUpcoming; }
    void setShowUpcoming(bool on);
    QVariantMap feedQuery() const { return m_feedQuery; }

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
    QVariantMap m_feedQuery;
};

// One category's feed. The feed runs as soon as the slug is known, before the categories.
class CategoryPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    // The category's title, or a non-breaking space while it is not known.
    Q_PROPERTY(QString title READ title NOTIFY viewChanged FINAL)
    // The categories are known and this slug is not among them.
    Q_PROPERTY(bool unknown READ isUnknown NOTIFY viewChanged FINAL)

public:
    explicit CategoryPageModel(QObject* parent = nullptr);

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString title() const { return m_title; }
    bool isUnknown() const { return m_unknown; }

signals:
    void slugChanged();
    void viewChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recompute();

    CatalogueQuery* m_categories;
    QString m_slug;
    QString m_title = QStringLiteral("\u00a0");
    bool m_unknown = false;
};

// One channel: its record, its playlists, the tab the address asks for, and its videos.
class ChannelPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged FINAL)
    // The address's "tab" value.
    Q_PROPERTY(QString tabParam READ tabParam WRITE setTabParam NOTIFY viewChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    Q_PROPERTY(QVariant channel READ channel NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool found READ isFound NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY viewChanged FINAL)
    // The record's fields, empty while it is not known.
    Q_PROPERTY(QString title READ title NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString description READ description NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString url READ url NOTIFY viewChanged FINAL)
    Q_PROPERTY(QStringList categorySlugs READ categorySlugs NOTIFY viewChanged FINAL)
    Q_PROPERTY(QVariantList playlists READ playlists NOTIFY viewChanged FINAL)
    // "videos" or "playlists"; "videos" when the channel has no playlists.
    Q_PROPERTY(QString tab READ tab NOTIFY viewChanged FINAL)
    // [{key, label, count}] in the interface language.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY viewChanged FINAL)

public:
    explicit ChannelPageModel(QObject* parent = nullptr);

    QString channelId() const { return m_channelId; }
    void setChannelId(const QString& id);
    QString tabParam() const { return m_tabParam; }
    void setTabParam(const QString& tab);
    CatalogueQuery* query() const { return m_channel; }
    QVariant channel() const { return m_record; }
    bool isFound() const { return m_found; }
    bool isLoading() const { return m_loading; }
    QString title() const { return record().title; }
    QString description() const { return record().description; }
    QString url() const { return record().url; }
    QStringList categorySlugs() const { return record().categorySlugs; }
    QVariantList playlists() const { return m_playlists; }
    QString tab() const { return m_tab; }
    QVariantList tabs() const { return m_tabs; }

    // The address of a tab of this channel.
    Q_INVOKABLE QString tabAddress(const QString& tab) const;

signals:
    void channelIdChanged();
    void viewChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recompute();
    Channel record() const { return m_record.value<Channel>(); }

    CatalogueQuery* m_channel;
    CatalogueQuery* m_playlistsQuery;
    QString m_channelId;
    QString m_tabParam;
    QVariant m_record;
    bool m_found = false;
    bool m_loading = true;
    QVariantList m_playlists;
    QString m_tab = QStringLiteral("videos");
    QVariantList m_tabs;
};

// Every video of a recent period, newest first. The period and the switch are read once
// from the address; the page never writes back into it.
class NewVideosPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The address's "period" and "type" values, read once when the page starts.
    Q_PROPERTY(QString periodParam READ periodParam WRITE setPeriodParam NOTIFY paramsChanged FINAL)
    Q_PROPERTY(QString typeParam READ typeParam WRITE setTypeParam NOTIFY paramsChanged FINAL)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged FINAL)
    // [{key (hours), label}] in the interface language.
    Q_PROPERTY(QVariantList periods READ periods NOTIFY periodsChanged FINAL)

public:
    explicit NewVideosPageModel(QObject* parent = nullptr);

    QString periodParam() const { return m_periodParam; }
    void setPeriodParam(const QString& value);
    QString typeParam() const { return m_typeParam; }
    void setTypeParam(const QString& value);
    int period() const { return m_period; }
    void setPeriod(int hours);
    QVariantList periods() const { return m_periods; }

signals:
    void paramsChanged();
    void periodChanged();
    void periodsChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recomputePeriods();

    QString m_periodParam;
    QString m_typeParam;
    int m_period;
    QVariantList m_periods;
};

// The results of the top bar's search: matching categories, speakers, topics, collections
// and channels above a feed of videos.
class SearchPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString q READ q WRITE setQ NOTIFY qChanged FINAL)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged FINAL)
    // {categories, speakers, topics, collections, channels, any}
    Q_PROPERTY(QVariantMap sections READ sections NOTIFY sectionsChanged FINAL)
    // [{value, label}] in the interface language.
    Q_PROPERTY(QVariantList sorts READ sorts NOTIFY sectionsChanged FINAL)

public:
    explicit SearchPageModel(QObject* parent = nullptr);

    QString q() const { return m_q; }
    void setQ(const QString& q);
    QString sort() const { return m_sort; }
    void setSort(const QString& sort);
    QVariantMap sections() const { return m_sections; }
    QVariantList sorts() const { return m_sorts; }

signals:
    void qChanged();
    void sortChanged();
    void sectionsChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recompute();

    CatalogueQuery* m_channels;
    CatalogueQuery* m_categories;
    CatalogueQuery* m_collections;
    CatalogueQuery* m_speakers;
    CatalogueQuery* m_topics;
    QString m_q;
    QString m_sort = QStringLiteral("relevance");
    QVariantMap m_sections;
    QVariantList m_sorts;
};

// The videos of one speaker or topic; a speaker's split into series tabs.
class TagPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged FINAL) // "person", "topic"
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY inputChanged FINAL)
    // The address's "group" value: the series chosen first.
    Q_PROPERTY(QString groupParam READ groupParam WRITE setGroupParam NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariant tag READ tag NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool found READ isFound NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool unknown READ isUnknown NOTIFY viewChanged FINAL)
    // Whether the feed may run: a speaker's waits for the series.
    Q_PROPERTY(bool feedReady READ isFeedReady NOTIFY viewChanged FINAL)
    // A speaker's series tabs: [{key, label, count, slugs, role}].
    Q_PROPERTY(QVariantList series READ series NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString seriesKey READ seriesKey WRITE setSeriesKey NOTIFY viewChanged FINAL)
    // The follow button: {following, enabled, label, tooltip, icon}.
    Q_PROPERTY(QVariantMap follow READ follow NOTIFY followChanged FINAL)

public:
    explicit TagPageModel(QObject* parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString groupParam() const { return m_groupParam; }
    void setGroupParam(const QString& group);
    QVariant tag() const { return m_tag; }
    bool isFound() const { return m_tag.isValid(); }
    bool isUnknown() const { return m_unknown; }
    bool isFeedReady() const { return m_feedReady; }
    QVariantList series() const { return m_seriesList; }
    QString seriesKey() const { return m_seriesKey; }
    void setSeriesKey(const QString& key);
    QVariantMap follow() const { return m_follow; }

    Q_INVOKABLE void toggleFollow();

signals:
    void inputChanged();
    void viewChanged();
    void followChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recompute();
    void recomputeFollow();
    const SpeakerSeries* currentSeries() const;

    CatalogueQuery* m_tags;
    CatalogueQuery* m_categories;
    QString m_kind = QStringLiteral("person");
    QString m_slug;
    QString m_groupParam;
    QVariant m_tag;
    QString m_tagTitle;
    bool m_unknown = false;
    bool m_feedReady = false;
    QList<SpeakerSeries> m_series;
    QVariantList m_seriesList;
    QString m_seriesKey;
    QVariantMap m_follow;
};

} // namespace elmiro
