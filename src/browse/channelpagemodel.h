#pragma once

#include "feedpagemodel.h"
#include "tabrow.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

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
    // In the interface language.
    Q_PROPERTY(QList<elmiro::TabRow> tabs READ tabs NOTIFY viewChanged FINAL)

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
    QList<TabRow> tabs() const { return m_tabs; }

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
    QList<TabRow> m_tabs;
};

} // namespace elmiro
