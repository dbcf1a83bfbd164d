/*
 * Holds the state behind the live page and behind the page of one channel, for QML to bind to.
 * Views write the languages or the slug; the setters recompute, and read-only properties carry the
 * results back through their change signals. Both models build their channels as the same row
 * type, so a channel has the same texts in the list and on its own page.
 */
#pragma once

#include "liverules.h"
#include "pagemodel.h"

#include "entities.h"

#include <QObject>
#include <QQmlEngine>

namespace elmiro::player {

// A channel of the table as the views show it, with its texts in the interface language and
// the address of its page; an empty slug when there is none.
struct TvChannelRow {
    // A gadget has no change signals of its own: a changed text reaches the view through the
    // signal of the model property that holds the row.
    Q_GADGET
    QML_VALUE_TYPE(tvChannelRow)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
    Q_PROPERTY(QString language MEMBER language FINAL)
    Q_PROPERTY(QString streamUrl MEMBER streamUrl FINAL)
    Q_PROPERTY(QString poster MEMBER poster FINAL)
    Q_PROPERTY(QString siteUrl MEMBER siteUrl FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)

public:
    QString slug;
    // Already resolved to one language, so a change of interface language means building the row
    // again.
    QString title;
    QString subtitle;
    // Copied from the channel as it is; the interface language does not affect it.
    QString language;
    QString streamUrl;
    QString poster;
    QString siteUrl;
    // Built from the slug by tvChannelView(), not read from the table.
    QString address;
    // Compares field by field, so a rebuilt row with the same values causes no signal. A field
    // added later is included by itself.
    bool operator==(const TvChannelRow&) const = default;
};
TvChannelRow tvChannelView(const TvChannel& channel, const QString& interfaceLanguage);

// The live page: its two queries (live and upcoming videos, refreshed while the page is
// shown) and which channels and videos it shows, in which sections.
class LivePageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QStringList videoLanguages READ videoLanguages WRITE setVideoLanguages NOTIFY videoLanguagesChanged FINAL)
    Q_PROPERTY(QString interfaceLanguage READ interfaceLanguage WRITE setInterfaceLanguage NOTIFY interfaceLanguageChanged FINAL)

    Q_PROPERTY(QList<elmiro::player::TvChannelRow> channels READ channels NOTIFY channelsChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> liveVideos READ liveVideos NOTIFY liveVideosChanged FINAL)
    // Earliest first.
    Q_PROPERTY(QList<elmiro::Video> upcomingVideos READ upcomingVideos NOTIFY upcomingVideosChanged FINAL)
    Q_PROPERTY(bool showNow READ showNow NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showUpcoming READ showUpcoming NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY sectionsChanged FINAL)

public:
    // Computes once on construction, so the getters have values before start() runs.
    explicit LivePageModel(QObject* parent = nullptr);
    // Queries refresh this often while the page is shown.
    static constexpr int kRefreshMs = 60000;

    QStringList videoLanguages() const { return m_videoLanguages; }
    void setVideoLanguages(const QStringList& languages);
    QString interfaceLanguage() const { return m_interfaceLanguage; }
    void setInterfaceLanguage(const QString& language);

    QList<TvChannelRow> channels() const { return m_channels; }
    QList<Video> liveVideos() const { return m_liveVideos; }
    QList<Video> upcomingVideos() const { return m_upcomingVideos; }
    // These four flags come from one LiveSections value and share sectionsChanged: when one of
    // them moves, views read all four again.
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
    // Connects the queries to recompute(); until then only the setters refresh the outputs.
    void start() override;

private:
    // Reads the stored inputs, so a setter has to assign its member before calling it.
    void recompute();

    // Both pointers are set in the constructor's initializer list and not replaced afterwards.
    CatalogueQuery* m_liveQuery;
    CatalogueQuery* m_upcomingQuery;
    QStringList m_videoLanguages;
    QString m_interfaceLanguage;
    // The values last published, from here to m_sections: recompute() compares against them to
    // decide which signals to emit.
    QList<TvChannelRow> m_channels;
    QList<Video> m_liveVideos;
    QList<Video> m_upcomingVideos;
    LiveSections m_sections;
};

// The channel of a channel page's slug.
class TvChannelLookup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    Q_PROPERTY(QString interfaceLanguage READ interfaceLanguage WRITE setInterfaceLanguage NOTIFY interfaceLanguageChanged FINAL)
    Q_PROPERTY(bool found READ found NOTIFY foundChanged FINAL)
    // Empty when not found.
    Q_PROPERTY(elmiro::player::TvChannelRow channel READ channel NOTIFY channelChanged FINAL)

public:
    using QObject::QObject;

    QString slug() const { return m_slug; }
    // The slug and the language may be set in either order: each setter looks the channel up again
    // with whatever the other holds at that moment.
    void setSlug(const QString& slug);
    QString interfaceLanguage() const { return m_interfaceLanguage; }
    void setInterfaceLanguage(const QString& language);
    bool found() const { return m_found; }
    TvChannelRow channel() const { return m_channel; }

signals:
    void slugChanged();
    void interfaceLanguageChanged();
    void foundChanged();
    void channelChanged();

private:
    void recompute();

    QString m_slug;
    QString m_interfaceLanguage;
    // Stays false, with an empty row, until a setter brings a change: unlike the live page's
    // model, this one does not compute on construction.
    bool m_found = false;
    TvChannelRow m_channel;
};

} // namespace elmiro::player
