/*
 * Runs three repeating checks against the catalogue and sends notifications for what they find:
 * videos of favourite channels, videos under followed tags, and reminders. `restart` gives a
 * watcher a new generation and `arm` schedules its rounds; each round passes its generation to the
 * check, whose answers count only if it is still current. Favourites and tags compare the answers
 * with a seen state kept in storage, while a finished reminder is simply removed from the library.
 * Signals from the settings, library, follows and texts restart the watchers they affect.
 */
#include "notificationwatchers.h"

#include "catalogueclient.h"
#include "followsstore.h"
#include "hostbridge.h"
#include "librarystore.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <memory>

namespace elmiro {

using namespace notify;

namespace {

// A set ignores order and `at`, so comparing two of them shows only whether ids came or went.
QSet<QString> idSet(const QList<LibraryEntry>& entries)
{
    QSet<QString> ids;
    for (const LibraryEntry& e : entries)
        ids.insert(e.id);
    return ids;
}

// Only kind and slug are compared, but in list order, so reordering the follows counts as a change
// and restarts the tag watcher.
QList<QPair<QString, QString>> followKeys(const QList<FollowEntry>& follows)
{
    QList<QPair<QString, QString>> keys;
    for (const FollowEntry& f : follows)
        keys.append({f.kind, f.slug});
    return keys;
}

} // namespace

NotificationWatchers::NotificationWatchers(Settings& settings, LibraryStore& library,
                                           FollowsStore& follows, Texts& texts, Storage& storage,
                                           CatalogueClient& client, HostBridge* bridge,
                                           Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_library(library)
    , m_follows(follows)
    , m_texts(texts)
    , m_storage(storage)
    , m_client(client.background()) // nobody on screen waits for these checks
    , m_bridge(bridge)
    , m_scheduler(scheduler)
{
    // The three watchers differ only in period and check function, which lets `arm` and `restart`
    // treat them alike. Nothing is scheduled until `start`.
    m_favorites.period = kVideoPeriodMs;
    m_favorites.check = &NotificationWatchers::checkFavorites;
    m_tags.period = kVideoPeriodMs;
    m_tags.check = &NotificationWatchers::checkTags;
    m_reminders.period = kReminderPeriodMs;
    m_reminders.check = &NotificationWatchers::checkReminders;
}

NotificationWatchers::~NotificationWatchers()
{
    // Scheduled callbacks hold `this` and a reference to a watcher inside it, so they have to be
    // cancelled before the members go.
    stop();
}

// A second call while running does nothing, so the signals are never connected twice. With a demo
// client the watchers stay off.
void NotificationWatchers::start()
{
    if (m_running || m_client.isDemo())
        return;
    m_running = true;
    connect(&m_settings, &Settings::settingsChanged, this,
            &NotificationWatchers::onSettingsChanged);
    connect(&m_library, &LibraryStore::favoriteChannelsChanged, this,
            &NotificationWatchers::onFavoritesChanged);
    connect(&m_library, &LibraryStore::remindersChanged, this,
            &NotificationWatchers::onRemindersChanged);
    connect(&m_follows, &FollowsStore::changed, this, &NotificationWatchers::onFollowsChanged);
    connect(&m_texts, &Texts::languageChanged, this, &NotificationWatchers::restartAll);
    // Also goes through the watchers that are switched off, which clears the seen state they may
    // have left in storage.
    restartAll();
}

// Unlike switching a watcher off in the settings, this leaves the stored seen states alone, so the
// next `start` carries on from them.
void NotificationWatchers::stop()
{
    if (!m_running)
        return;
    m_running = false;
    disconnect(&m_settings, nullptr, this, nullptr);
    disconnect(&m_library, nullptr, this, nullptr);
    disconnect(&m_follows, nullptr, this, nullptr);
    disconnect(&m_texts, nullptr, this, nullptr);
    for (Watcher* w : {&m_favorites, &m_tags, &m_reminders}) {
        // Cancelling the timer does not reach requests already sent; the new generation makes
        // their answers be ignored.
        ++w->generation;
        if (w->timer)
            m_scheduler.cancel(w->timer);
        w->timer = 0;
        w->active = false;
    }
}

void NotificationWatchers::restart(Watcher& w, bool active)
{
    // A new generation: answers of checks under way are dropped when they arrive.
    ++w.generation;
    if (w.timer)
        m_scheduler.cancel(w.timer);
    w.timer = 0;
    w.active = active;
    // The first check waits for the short start delay instead of a full period. Each restart
    // cancels the pending timer, so several quick changes within that delay lead to a single
    // check.
    if (active)
        arm(w, kFirstCheckDelayMs);
}

void NotificationWatchers::arm(Watcher& w, qint64 delay)
{
    const quint64 generation = w.generation;
    w.timer = m_scheduler.schedule(delay, [this, &w, generation] {
        if (generation != w.generation)
            return;
        w.timer = 0;
        // The next round is armed before the check runs, so a check that returns early or fails
        // cannot break the chain, and the period counts from the start of a check, not from its
        // answer. If the check leads to a restart, the timer to cancel is already in place.
        arm(w, w.period);
        (this->*w.check)(generation);
    });
}

void NotificationWatchers::restartAll()
{
    restartFavorites();
    restartTags();
    restartReminders();
}

// The values stored here are what the change handlers later compare against, so they must be
// refreshed on each restart. One switch is enough to keep the watcher active, even with no
// favourites. With both off the seen state is reset, so that switching on later starts afresh.
void NotificationWatchers::restartFavorites()
{
    m_newOn = m_settings.notifyNewVideos();
    m_liveOn = m_settings.notifyLive();
    m_favoriteIds = idSet(m_library.state().favoriteChannels);
    const bool active = m_newOn || m_liveOn;
    if (!active)
        writeNullIfSet(kFavoritesKey);
    restart(m_favorites, active);
}

void NotificationWatchers::restartTags()
{
    m_tagsOn = m_settings.notifyTags();
    m_followKeys = followKeys(m_follows.entries());
    // Tags need both the switch and at least one follow; losing either stops the checks and resets
    // the seen state.
    const bool active = m_tagsOn && !m_followKeys.isEmpty();
    if (!active)
        writeNullIfSet(kTagsKey);
    restart(m_tags, active);
}

// There is no switch and no stored state here: the watcher runs exactly while the library holds
// reminders.
void NotificationWatchers::restartReminders()
{
    m_reminderIds = idSet(m_library.state().reminders);
    restart(m_reminders, !m_reminderIds.isEmpty());
}

// Restarts only on a switch that really changed; otherwise an unrelated setting would drop checks
// under way and delay the next one.
void NotificationWatchers::onSettingsChanged()
{
    if (m_settings.notifyNewVideos() != m_newOn || m_settings.notifyLive() != m_liveOn)
        restartFavorites();
    if (m_settings.notifyTags() != m_tagsOn)
        restartTags();
}

void NotificationWatchers::onFavoritesChanged()
{
    if (idSet(m_library.state().favoriteChannels) != m_favoriteIds)
        restartFavorites();
}

void NotificationWatchers::onFollowsChanged()
{
    if (followKeys(m_follows.entries()) != m_followKeys)
        restartTags();
}

void NotificationWatchers::onRemindersChanged()
{
    if (idSet(m_library.state().reminders) != m_reminderIds)
        restartReminders();
}

void NotificationWatchers::writeNullIfSet(const QString& key)
{
    // Absent and null both mean "start afresh"; a key that is already gone (after the
    // local data was cleared) stays gone.
    const QJsonValue stored = m_storage.readStored(key, QJsonValue(QJsonValue::Undefined));
    if (!stored.isUndefined() && !stored.isNull())
        m_storage.writeStored(key, QJsonValue(QJsonValue::Null));
}

std::optional<SeenState> NotificationWatchers::readSeenState(const QString& key) const
{
    bool clean = true;
    const auto state =
        seenStateFromStored(m_storage.readStored(key, QJsonValue(QJsonValue::Undefined)), &clean);
    // Both callers write the same key soon after reading it, so a damaged value has to be marked
    // before it is replaced.
    if (!clean)
        m_storage.markDamaged(key);
    return state;
}

void NotificationWatchers::send(const QList<Notification>& notifications)
{
    if (!m_bridge)
        return;
    for (const Notification& n : notifications)
        m_bridge->sendNotification(n.title, n.body); // a failed send is dropped
}

// Sends one query per enabled switch and handles the answers together once the last has arrived.
// If either fails the whole round is dropped and the seen state stays as it was for the next one.
void NotificationWatchers::checkFavorites(quint64 generation)
{
    struct Answers {
        int pending = 0;
        bool failed = false;
        QList<Video> recent;
        QList<Video> live;
    };
    const bool newOn = m_newOn;
    const bool liveOn = m_liveOn;
    auto answers = std::make_shared<Answers>();
    // Set before any query goes out, so an early answer cannot finish the round alone. With both
    // switches on it starts at 2: the first answer lowers it to 1 and returns, the second reaches
    // 0 and goes on.
    answers->pending = int(newOn) + int(liveOn);

    auto finish = [this, generation, answers, newOn, liveOn] {
        if (--answers->pending > 0)
            return;
        if (generation != m_favorites.generation || answers->failed)
            return;
        const QSet<QString> channels = idSet(m_library.state().favoriteChannels);
        const auto previous = readSeenState(kFavoritesKey);
        const SeenStep step = seenStateStep(previous, answers->recent, answers->live, channels,
                                            newOn, liveOn, m_scheduler.now());
        // Stored before sending, so the next round starts from this state whether or not the
        // notifications got through.
        m_storage.writeStored(kFavoritesKey, toStored(step.state));
        send(favoriteNotifications(step, m_texts));
    };

    if (newOn) {
        // The query names no channel; the favourite ids are applied afterwards, in
        // `seenStateStep`.
        VideoQuery query;
        query.withinHours = kLookBackHours;
        query.excludeUpcoming = true;
        query.limit = kRecentLimit;
        m_client.listVideos(query, this, [answers, finish](CatalogueResult<VideoPage> result) {
            if (result.isOk())
                answers->recent = result.value->items;
            else
                answers->failed = true;
            finish();
        });
    }
    if (liveOn) {
        VideoQuery query;
        query.liveStatus = QStringLiteral("live");
        query.limit = kLiveLimit;
        m_client.listVideos(query, this, [answers, finish](CatalogueResult<VideoPage> result) {
            if (result.isOk())
                answers->live = result.value->items;
            else
                answers->failed = true;
            finish();
        });
    }
}

void NotificationWatchers::checkTags(quint64 generation)
{
    const QList<FollowEntry> follows = m_follows.entries();
    if (follows.isEmpty())
        return;
    struct Answers {
        int pending = 0;
        bool failed = false;
        QList<QList<Video>> lists;
    };
    auto answers = std::make_shared<Answers>();
    answers->pending = int(follows.size());
    // One slot per follow, since answers may come in any order: with three follows, the third
    // answering first fills `lists[2]`. `mergeTagAnswers` relies on the follows and the lists
    // having matching positions, which is why the callbacks carry their own copy of `follows`.
    answers->lists.resize(follows.size());

    for (qsizetype i = 0; i < follows.size(); ++i) {
        VideoQuery query;
        query.tagSlug = follows.at(i).slug;
        query.withinHours = kLookBackHours;
        query.excludeUpcoming = true;
        query.limit = kTagLimit;
        m_client.listVideos(
            query, this,
            [this, generation, answers, follows, i](CatalogueResult<VideoPage> result) {
                if (result.isOk())
                    answers->lists[i] = result.value->items;
                else
                    answers->failed = true;
                if (--answers->pending > 0)
                    return;
                if (generation != m_tags.generation || answers->failed)
                    return;
                const TaggedVideos tagged = mergeTagAnswers(follows, answers->lists);
                // The step expects a set of channels. Here the tag selects the videos, so the
                // channels of all the merged videos are passed.
                QSet<QString> channels;
                for (const Video& v : tagged.videos)
                    channels.insert(v.channelId);
                const auto previous = readSeenState(kTagsKey);
                const SeenStep step = seenStateStep(previous, tagged.videos, {}, channels, true,
                                                    false, m_scheduler.now());
                m_storage.writeStored(kTagsKey, toStored(step.state));
                send(tagNotifications(step, tagged, m_texts));
            });
    }
}

void NotificationWatchers::checkReminders(quint64 generation)
{
    QStringList ids;
    for (const LibraryEntry& e : m_library.state().reminders)
        ids << e.id;
    if (ids.isEmpty())
        return;
    m_client.getVideosByIds(ids, this, [this, generation](CatalogueResult<QList<Video>> result) {
        // This test has to come before the drop below, which itself changes the generation.
        if (generation != m_reminders.generation || !result.isOk())
            return;
        const ReminderCheck check =
            reminderCheck(m_library.state().reminders, *result.value, m_scheduler.now());
        const QList<Notification> notifications = reminderNotifications(check, m_texts);
        // The reminders leave the library before anything is sent: each fires once.
        if (!check.done.isEmpty())
            m_library.dropReminders(check.done);
        // `dropReminders` emits `remindersChanged` before it returns, so after a drop this watcher
        // has already been restarted: the next check comes after the start delay, or not at all if
        // no reminder is left.
        send(notifications);
    });
}

} // namespace elmiro
