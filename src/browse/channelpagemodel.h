#pragma once

#include "entities.h"
#include "feedpagemodel.h"
#include "tabrow.h"

namespace elmiro {

// One channel: its record, its playlists, the tab the address asks for, and its videos.
class ChannelPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged FINAL)
    // The address's "tab" value.
    Q_PROPERTY(QString tabParam READ tabParam WRITE setTabParam NOTIFY viewChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    // The channel's record; empty until the catalogue has it.
    Q_PROPERTY(elmiro::Channel channel READ channel NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool found READ isFound NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY viewChanged FINAL)
    // The record's fields, empty while it is not known.
    Q_PROPERTY(QString title READ title NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString description READ description NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString url READ url NOTIFY viewChanged FINAL)
    Q_PROPERTY(QStringList categorySlugs READ categorySlugs NOTIFY viewChanged FINAL)
    Q_PROPERTY(QList<elmiro::Playlist> playlists READ playlists NOTIFY viewChanged FINAL)
    // The tab shown: videos, or playlists when the address asks for them and the channel
    // has some. `tab` is its key in `tabs`.
    Q_PROPERTY(Tab shownTab READ shownTab NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString tab READ tab NOTIFY viewChanged FINAL)
    // In the interface language.
    Q_PROPERTY(QList<elmiro::TabRow> tabs READ tabs NOTIFY viewChanged FINAL)

public:
    enum class Tab { Videos, Playlists };
    Q_ENUM(Tab)

    explicit ChannelPageModel(QObject* parent = nullptr);

    QString channelId() const { return m_channelId; }
    void setChannelId(const QString& id);
    QString tabParam() const { return m_tabParam; }
    void setTabParam(const QString& tab);
    CatalogueQuery* query() const { return m_channel; }
    Channel channel() const { return m_view.record; }
    bool isFound() const { return m_view.found; }
    bool isLoading() const { return m_view.loading; }
    QString title() const { return m_view.record.title; }
    QString description() const { return m_view.record.description; }
    QString url() const { return m_view.record.url; }
    QStringList categorySlugs() const { return m_view.record.categorySlugs; }
    QList<Playlist> playlists() const { return m_view.playlists; }
    QString tab() const { return m_view.tab; }
    Tab shownTab() const { return m_view.tab == u"playlists" ? Tab::Playlists : Tab::Videos; }
    QList<TabRow> tabs() const { return m_view.tabs; }

    // The address of a tab of this channel.
    Q_INVOKABLE QString tabAddress(const QString& tab) const;

signals:
    void channelIdChanged();
    void viewChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    // What the page shows, worked out together from the inputs.
    struct View {
        Channel record;
        bool found = false;
        bool loading = true;
        QList<Playlist> playlists;
        QString tab = QStringLiteral("videos");
        QList<TabRow> tabs;
        bool operator==(const View&) const = default;
    };

    void recompute();

    CatalogueQuery* m_channel;
    CatalogueQuery* m_playlistsQuery;
    QString m_channelId;
    QString m_tabParam;
    View m_view;
};

} // namespace elmiro
