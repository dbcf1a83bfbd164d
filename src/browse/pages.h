#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

namespace elmiro {

class LibraryStore;
class PlaylistOrderStore;
class Settings;
class Storage;
class Texts;

// The browsing pages' rules as a per-window QML singleton: categories, channels,
// collections, playlists, speakers, topics and search. Lists come in as the catalogue
// queries hand them out and go back as records or maps ready to show; texts are made
// here. `revision` changes whenever an answer may change (language, video languages,
// the library, playlist orders), so bindings that read it follow.
class Pages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged FINAL)

public:
    Pages(Settings& settings, Texts& texts, LibraryStore& library, Storage& storage,
          PlaylistOrderStore* order, QObject* parent);
    static Pages* create(QQmlEngine* engine, QJSEngine*);

    int revision() const { return m_revision; }

    Q_INVOKABLE QString queryViewState(const QString& status, bool hasData, bool isEmpty) const;

    // Categories and channels
    Q_INVOKABLE bool isUnknownCategory(const QString& slug, const QString& status,
                                       const QVariant& categories) const;
    // The category's title, or a non-breaking space while it is not known.
    Q_INVOKABLE QString categoryTitle(const QString& slug, const QVariant& categories) const;
    Q_INVOKABLE QString topicIcon(const QString& slug) const;
    Q_INVOKABLE QString subscriberText(const QVariant& count) const;
    Q_INVOKABLE QString languageNames(const QStringList& codes) const;
    // The channel's title line: languages and, when known, " · " and the subscribers.
    Q_INVOKABLE QString channelMeta(const QVariant& channel) const;
    Q_INVOKABLE QString avatarInitial(const QString& title) const;
    Q_INVOKABLE QString channelTab(const QString& tabParam, int playlistCount) const;
    Q_INVOKABLE QString channelTabAddress(const QString& channelId, const QString& tab) const;

    // Feeds of the pages
    Q_INVOKABLE QVariantMap categoryQuery(const QVariant& filters, const QString& slug,
                                          bool showUpcoming, const QString& search) const;
    Q_INVOKABLE QVariantMap channelQuery(const QVariant& filters, const QString& channelId,
                                         const QString& search) const;
    Q_INVOKABLE QVariantMap tagQuery(const QVariant& filters, const QString& tagSlug,
                                     const QVariant& series, bool showUpcoming,
                                     const QString& search) const;
    Q_INVOKABLE QVariantMap searchQuery(const QVariant& filters, const QString& query,
                                        const QString& sort) const;


    // Playlists
    // {videos (in the viewer's order), continueIndex (-1: none)}.
    Q_INVOKABLE QVariantMap playlistView(const QString& playlistId, const QVariant& videos) const;
    // {started, finished, share (null without one)}.
    Q_INVOKABLE QVariantMap listProgress(const QString& videoId) const;
    Q_INVOKABLE QString watchWithListAddress(const QString& videoId,
                                             const QString& playlistId) const;
    Q_INVOKABLE QString videoCountText(int count) const;
    Q_INVOKABLE QString relativeTime(const QString& time) const;
    Q_INVOKABLE QString durationText(const QVariant& seconds) const;

    // Speakers and topics
    // The tag with the slug, counted in the viewer's languages (uncounted when that leaves
    // nothing), or null.
    Q_INVOKABLE QVariant findTag(const QVariant& tags, const QString& slug) const;
    // The series tabs of a speaker: [{key, label, count, slugs, role}].
    Q_INVOKABLE QVariantList speakerSeries(const QVariant& tags, const QString& slug,
                                           const QVariant& categories) const;
    Q_INVOKABLE QString initialSeries(const QString& groupParam, const QVariant& series) const;

    // Search
    // {categories, speakers, topics, collections, channels, any}.
    Q_INVOKABLE QVariantMap searchSections(const QString& query, const QVariant& categories,
                                           const QVariant& speakers, const QVariant& topics,
                                           const QVariant& collections,
                                           const QVariant& channels) const;
    Q_INVOKABLE QVariantList searchSorts() const;

signals:
    void revisionChanged();

private:
    void bump();
    QStringList viewerLanguages() const;

    Settings& m_settings;
    Texts& m_texts;
    LibraryStore& m_library;
    Storage& m_storage;
    QPointer<PlaylistOrderStore> m_order;
    int m_revision = 0;
};

} // namespace elmiro
