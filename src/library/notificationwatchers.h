#pragma once

#include "notifyrules.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace elmiro {

class CatalogueClient;
class FollowsStore;
class HostBridge;
class LibraryStore;
class Settings;
class Storage;
class Texts;

// The three background watchers of the main window: new videos and broadcasts of
// favourite channels, new videos of followed speakers and topics, and reminders. Each
// checks 5 seconds after it starts and then on its period, restarts when what it
// watches changes, and swallows every failure. Seen state is written before anything
// is sent, so a notification is never repeated after a crash.
class NotificationWatchers : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFavoritesKey{"notify.v1"};
    static constexpr QLatin1StringView kTagsKey{"notify.tags.v1"};

    NotificationWatchers(Settings& settings, LibraryStore& library, FollowsStore& follows,
                         Texts& texts, Storage& storage, CatalogueClient& client,
                         HostBridge* bridge, Scheduler& scheduler, QObject* parent = nullptr);
    ~NotificationWatchers() override;

    // Starts the watchers that have something to watch; nothing happens on the demo
    // catalogue.
    void start();
    void stop();
    bool isRunning() const { return m_running; }

    bool isFavoritesActive() const { return m_favorites.active; }
    bool isTagsActive() const { return m_tags.active; }
    bool isRemindersActive() const { return m_reminders.active; }

private:
    struct Watcher {
        bool active = false;
        quint64 generation = 0;
        Scheduler::TaskId timer = 0;
        qint64 period = 0;
        void (NotificationWatchers::*check)(quint64 generation) = nullptr;
    };

    void restart(Watcher& w, bool active);
    void arm(Watcher& w, qint64 delay);
    void restartFavorites();
    void restartTags();
    void restartReminders();
    void restartAll();
    void onSettingsChanged();
    void onFavoritesChanged();
    void onFollowsChanged();
    void onRemindersChanged();
    void writeNullIfSet(const QString& key);
    // The watcher's stored state; one that did not read cleanly is kept aside at the write.
    std::optional<notify::SeenState> readSeenState(const QString& key) const;
    void send(const QList<notify::Notification>& notifications);

    void checkFavorites(quint64 generation);
    void checkTags(quint64 generation);
    void checkReminders(quint64 generation);

    Settings& m_settings;
    LibraryStore& m_library;
    FollowsStore& m_follows;
    Texts& m_texts;
    Storage& m_storage;
    CatalogueClient& m_client;
    QPointer<HostBridge> m_bridge;
    Scheduler& m_scheduler;
    bool m_running = false;

    Watcher m_favorites;
    Watcher m_tags;
    Watcher m_reminders;

    // What each watcher's last start saw, so that unrelated changes leave it running.
    bool m_newOn = false;
    bool m_liveOn = false;
    bool m_tagsOn = false;
    QSet<QString> m_favoriteIds;
    QList<QPair<QString, QString>> m_followKeys;
    QSet<QString> m_reminderIds;
};

} // namespace elmiro
