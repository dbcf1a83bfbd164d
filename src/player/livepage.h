#pragma once

#include "liverules.h"
#include "pagemodel.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

namespace elmiro::player {

// A channel of the table as the views show it, with its texts in the interface language.
QVariantMap tvChannelView(const TvChannel& channel, const QString& interfaceLanguage);

// The live page: its two queries (live and upcoming videos, refreshed while the page is
// shown) and which channels and videos it shows, in which sections.
class LivePageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QStringList videoLanguages READ videoLanguages WRITE setVideoLanguages NOTIFY videoLanguagesChanged FINAL)
    Q_PROPERTY(QString interfaceLanguage READ interfaceLanguage WRITE setInterfaceLanguage NOTIFY interfaceLanguageChanged FINAL)

    // [tvChannelView]
    Q_PROPERTY(QVariantList channels READ channels NOTIFY channelsChanged FINAL)
    // [Video]
    Q_PROPERTY(QVariantList liveVideos READ liveVideos NOTIFY liveVideosChanged FINAL)
    // [Video], earliest first
    Q_PROPERTY(QVariantList upcomingVideos READ upcomingVideos NOTIFY upcomingVideosChanged FINAL)
    Q_PROPERTY(bool showNow READ showNow NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showUpcoming READ showUpcoming NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY sectionsChanged FINAL)

public:
    explicit LivePageModel(QObject* parent = nullptr);
    // Queries refresh this often while the page is shown.
    static constexpr int kRefreshMs = 60000;

    QStringList videoLanguages() const { return m_videoLanguages; }
    void setVideoLanguages(const QStringList& languages);
    QString interfaceLanguage() const { return m_interfaceLanguage; }
    void setInterfaceLanguage(const QString& language);

    QVariantList channels() const { return m_channels; }
    QVariantList liveVideos() const { return m_liveVideos; }
    QVariantList upcomingVideos() const { return m_upcomingVideos; }
    bool showNow() const { return m_sections.now; }
    bool showPlaceholder() const { return m_sections.nowPlaceholder; }
    bool showUpcoming() const { return m_sections.upcoming; }
    bool showEmpty() const { return m_sections.empty; }

    CatalogueQuery* liveQuery() const { return m_liveQuery; }
    CatalogueQuery* upcomingQuery() const { return m_upcomingQuery; }

signals:
    void videoLanguagesChanged();
    void interfaceLanguageChanged();
    void channelsChanged();
    void liveVideosChanged();
    void upcomingVideosChanged();
    void sectionsChanged();

protected:
    void start() override;

private:
    void recompute();

    CatalogueQuery* m_liveQuery;
    CatalogueQuery* m_upcomingQuery;
    QStringList m_videoLanguages;
    QString m_interfaceLanguage;
    QVariantList m_channels;
    QVariantList m_liveVideos;
    QVariantList m_upcomingVideos;
    LiveSections m_sections;
};

// The channel of a channel page's slug.
class TvChannelLookup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    Q_PROPERTY(QString interfaceLanguage READ interfaceLanguage WRITE setInterfaceLanguage NOTIFY interfaceLanguageChanged FINAL)
    Q_PROPERTY(bool found READ found NOTIFY foundChanged FINAL)
    // tvChannelView, empty when not found
    Q_PROPERTY(QVariantMap channel READ channel NOTIFY channelChanged FINAL)

public:
    using QObject::QObject;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString interfaceLanguage() const { return m_interfaceLanguage; }
    void setInterfaceLanguage(const QString& language);
    bool found() const { return m_found; }
    QVariantMap channel() const { return m_channel; }

signals:
    void slugChanged();
    void interfaceLanguageChanged();
    void foundChanged();
    void channelChanged();

private:
    void recompute();

    QString m_slug;
    QString m_interfaceLanguage;
    bool m_found = false;
    QVariantMap m_channel;
};

} // namespace elmiro::player
