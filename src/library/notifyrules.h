#pragma once

#include "entities.h"
#include "librarystate.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

namespace elmiro {

class Texts;
struct FollowEntry;

// The rules behind the background notifications, as functions of their inputs so that
// they can be checked without timers or a service.
namespace notify {

inline constexpr qint64 kFirstCheckDelayMs = 5'000;
inline constexpr qint64 kVideoPeriodMs = 10 * 60'000;
inline constexpr qint64 kReminderPeriodMs = 60'000;
inline constexpr double kLookBackHours = 48;
inline constexpr int kGroupAbove = 3;
inline constexpr int kSeenCapacity = 500;
inline constexpr qint64 kReminderLeadMs = 300'000;
inline constexpr qint64 kVanishedReminderMs = 14LL * 24 * 3600 * 1000;
inline constexpr int kRecentLimit = 100;
inline constexpr int kLiveLimit = 50;
inline constexpr int kTagLimit = 20;

// What a watcher already announced: the time of its first check and the ids it saw,
// newest first.
struct SeenState {
    qint64 since = 0;
    QStringList seen;
    bool operator==(const SeenState&) const = default;
};

// A stored value of any shape: an object with a number `since` within the calendar and a
// list `seen` (other elements than texts dropped), else nothing. `clean` tells whether it
// was taken as it is: absent, null, or nothing but those two members, every element kept.
std::optional<SeenState> seenStateFromStored(const QJsonValue& stored, bool* clean = nullptr);
QJsonValue toStored(const SeenState& state);

struct SeenStep {
    SeenState state;
    QList<Video> fresh;   // new videos to announce, newest first
    QList<Video> started; // broadcasts that went live
};

// One check of a watcher: what is new against what it saw before. Without a previous
// state the check only remembers the broadcasts already live and announces nothing.
SeenStep seenStateStep(const std::optional<SeenState>& previous, const QList<Video>& recent,
                       const QList<Video>& live, const QSet<QString>& channels, bool newOn,
                       bool liveOn, qint64 now);

// Milliseconds since the epoch of an ISO 8601 time, or nothing when it does not parse.
std::optional<qint64> parseTime(const QString& iso);

struct ReminderCheck {
    QList<Video> starting;
    QList<Video> finished;
    QStringList done; // reminder ids to drop, in list order
};

// Which reminders fire now: `found` is the catalogue's answer for the reminder ids.
ReminderCheck reminderCheck(const QList<LibraryEntry>& reminders, const QList<Video>& found,
                            qint64 now);

// Videos of followed speakers and topics, each once, with the title of the first follow
// whose answer held it (the video's channel title when the follow has none).
struct TaggedVideos {
    QList<Video> videos;
    QHash<QString, QString> followTitle; // video id -> title
};
TaggedVideos mergeTagAnswers(const QList<FollowEntry>& follows, const QList<QList<Video>>& answers);

struct Notification {
    QString title;
    QString body;
    bool operator==(const Notification&) const = default;
};

// The texts of one check, in the order they are sent, in the texts' current language.
QList<Notification> favoriteNotifications(const SeenStep& step, const Texts& texts);
QList<Notification> tagNotifications(const SeenStep& step, const TaggedVideos& tagged,
                                     const Texts& texts);
QList<Notification> reminderNotifications(const ReminderCheck& check, const Texts& texts);

} // namespace notify
} // namespace elmiro
