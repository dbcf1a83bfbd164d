#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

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
    // Changes every minute so relative times follow the clock.
    Q_PROPERTY(int minute READ minute NOTIFY minuteChanged FINAL)

public:
    using Clock = std::function<qint64()>;
    Browse(Settings& settings, Texts& texts, LibraryStore& library, Storage& storage,
           HostBridge* bridge, Shell* shell, Clock clock, QObject* parent);
    static Browse* create(QQmlEngine* engine, QJSEngine*);

    int minute() const { return m_minute; }

    // Cards
    Q_INVOKABLE QString cardBadge(const QVariant& video) const;
    Q_INVOKABLE QString durationText(const QVariant& video) const;
    Q_INVOKABLE QString timeLine(const QVariant& video) const;
    Q_INVOKABLE bool showsLanguageBadge(const QVariant& video) const;
    Q_INVOKABLE bool offersReminder(const QVariant& video) const;
    // Asks for notification permission first when a reminder is being set; the answer
    // does not matter, the reminder is set either way.
    Q_INVOKABLE void toggleReminder(const QString& videoId);
    Q_INVOKABLE bool openOnSite(const QVariant& video) const;
    Q_INVOKABLE void copyLink(const QVariant& video) const;

    // Feeds
    Q_INVOKABLE QVariantList feedList(const QVariant& upcoming, const QVariant& pages,
                                      bool hideWatched) const;
    Q_INVOKABLE int listCount(const QVariant& upcoming, const QVariant& pages) const;
    Q_INVOKABLE QString feedView(const QString& status, bool hasData, int listCount, int shownCount,
                                 bool hasNextPage) const;
    Q_INVOKABLE QString moreButtonState(bool hasNextPage, bool isFetchingNextPage,
                                        bool nextPageFailed) const;
    Q_INVOKABLE bool shouldFetchNextPage(double contentHeight, double scrollOffset,
                                         double visibleHeight, bool hasNextPage,
                                         bool isFetchingNextPage) const;
    Q_INVOKABLE QVariantMap feedPageQuery(const QVariant& query, bool upcomingFirst) const;
    Q_INVOKABLE QVariantMap upcomingBlockQuery(const QVariant& query) const;

    // Filters and the new-videos page
    Q_INVOKABLE QVariantMap defaultFilters() const;
    Q_INVOKABLE bool showsFilterReset(const QVariant& state, const QStringList& kinds) const;
    Q_INVOKABLE QString contentTypeTextKey(const QString& type) const;
    // The chosen types' labels joined, or the chip's own label when none is chosen.
    Q_INVOKABLE QString contentTypesLabel(const QStringList& chosen) const;
    Q_INVOKABLE QStringList offeredContentTypes(bool hasShortsCategory, bool noUpcoming) const;
    Q_INVOKABLE QStringList toggleContentType(const QStringList& chosen, const QStringList& offered,
                                              const QString& type) const;
    Q_INVOKABLE bool isActiveSearch(const QString& text) const;
    Q_INVOKABLE bool readSwitch(const QString& fullKey) const;
    Q_INVOKABLE void writeSwitch(const QString& fullKey, bool on);
    Q_INVOKABLE QVariantList periods() const;
    Q_INVOKABLE int parsePeriod(const QString& text) const;
    Q_INVOKABLE QVariantMap newVideosQuery(const QVariant& state, int periodHours,
                                           bool showUpcoming, const QString& search) const;

signals:
    void minuteChanged();

private:
    Settings& m_settings;
    Texts& m_texts;
    LibraryStore& m_library;
    Storage& m_storage;
    QPointer<HostBridge> m_bridge;
    QPointer<Shell> m_shell;
    Clock m_clock;
    int m_minute = 0;
};

} // namespace elmiro
