#pragma once

#include "entities.h"
#include "feedrules.h"
#include "pagerules.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace elmiro {

class HostBridge;
class LibraryStore;
class Settings;
class Shell;
class Storage;
class Texts;

// The browsing views' rules as a per-window QML singleton: cards, feeds, filters and the
// home and new-videos pages call it for every decision and keep only layout to themselves.
class Browse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The time in milliseconds, moved on every minute: relative times take it as an input
    // and so follow the clock.
    Q_PROPERTY(double now READ now NOTIFY nowChanged FINAL)

public:
    using Clock = std::function<qint64()>;
    Browse(Settings& settings, Texts& texts, LibraryStore& library, Storage& storage,
           HostBridge* bridge, Shell* shell, Clock clock, QObject* parent);
    static Browse* create(QQmlEngine* engine, QJSEngine*);

    double now() const { return m_now; }

    // What a query view shows.
    Q_INVOKABLE elmiro::QueryViews::QueryViewState
    queryViewState(elmiro::QueryStates::QueryStatus status, bool hasData, bool isEmpty) const;
    Q_INVOKABLE QString topicIcon(const QString& slug) const;
    Q_INVOKABLE QString avatarInitial(const QString& title) const;
    // A video's watch address with its playlist beside it.
    Q_INVOKABLE QString watchWithListAddress(const QString& videoId, const QString& playlistId) const;

    // Cards
    Q_INVOKABLE elmiro::CardBadge cardBadge(const elmiro::Video& video) const;
    Q_INVOKABLE QString durationText(const elmiro::Video& video) const;
    // The card's time line in `language` at `now`.
    Q_INVOKABLE QString timeLine(const elmiro::Video& video, const QString& language, double now) const;
    // A card's description for assistive technology (its name is the title).
    Q_INVOKABLE QString cardDescription(const elmiro::Video& video, const QString& language,
                                        double now) const;
    // "3 days ago" for an ISO time, in `language` at `now`.
    Q_INVOKABLE QString relativeTime(const QString& time, const QString& language, double now) const;
    Q_INVOKABLE bool showsLanguageBadge(const elmiro::Video& video, const QStringList& contentLanguages) const;
    Q_INVOKABLE bool offersReminder(const elmiro::Video& video, bool hasReminder) const;
    // Asks for notification permission first when a reminder is being set; the answer
    // does not matter, the reminder is set either way.
    Q_INVOKABLE void toggleReminder(const QString& videoId);
    Q_INVOKABLE bool openOnSite(const elmiro::Video& video) const;
    Q_INVOKABLE void copyLink(const elmiro::Video& video) const;

    // Feeds: whether a feed's end is near enough to ask its model for more.
    Q_INVOKABLE bool nearFeedEnd(double contentHeight, double scrollOffset,
                                 double visibleHeight) const;

    // Filters
    Q_INVOKABLE elmiro::FilterState defaultFilters() const;
    Q_INVOKABLE bool showsFilterReset(const elmiro::FilterState& state,
                                      const QStringList& kinds) const;
    Q_INVOKABLE QString contentTypeTextKey(const QString& type) const;
    // The chosen types' labels joined, or the chip's own label when none is chosen.
    Q_INVOKABLE QString contentTypesLabel(const QStringList& chosen) const;
    Q_INVOKABLE QStringList toggleContentType(const QStringList& chosen, const QStringList& offered,
                                              const QString& type) const;

signals:
    void nowChanged();

private:
    Settings& m_settings;
    Texts& m_texts;
    LibraryStore& m_library;
    Storage& m_storage;
    QPointer<HostBridge> m_bridge;
    QPointer<Shell> m_shell;
    Clock m_clock;
    double m_now = 0;
};

} // namespace elmiro
