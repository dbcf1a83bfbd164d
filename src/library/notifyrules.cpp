/*
 * Decides which notifications a background check produces, with the current time and the
 * catalogue's answers passed in. The functions chain by their types: a SeenState read from JSON
 * goes into seenStateStep with the fetched videos, and the SeenStep that comes back holds both the
 * next state to store and the videos that favoriteNotifications or tagNotifications put into
 * words. For follows, mergeTagAnswers first flattens the answers into one list. Reminders go
 * through reminderCheck and reminderNotifications instead and use no seen state.
 */
#include "notifyrules.h"

#include "bounds.h"
#include "followsstore.h"
#include "texts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace elmiro::notify {

std::optional<SeenState> seenStateFromStored(const QJsonValue& stored, bool* clean)
{
    // Reported before the shape checks, so each early return below leaves `clean` false unless the
    // value was absent or null.
    bool taken = stored.isUndefined() || stored.isNull();
    if (clean)
        *clean = taken;
    if (!stored.isObject())
        return std::nullopt;
    const QJsonObject o = stored.toObject();
    const QJsonValue since = o.value(QLatin1StringView("since"));
    const QJsonValue seen = o.value(QLatin1StringView("seen"));
    const std::optional<double> sinceMs =
        since.isDouble() ? bounds::epochMs(since.toDouble()) : std::nullopt;
    if (!sinceMs || !seen.isArray())
        return std::nullopt;
    SeenState state;
    state.since = qint64(*sinceMs);
    // A third member does not fail the read, but it makes it unclean: toStored writes only these
    // two, so the extra one would be lost.
    taken = o.size() == 2;
    for (const QJsonValue& id : seen.toArray()) {
        if (id.isString())
            state.seen << id.toString();
        else
            taken = false;
    }
    if (clean)
        *clean = taken;
    return state;
}

QJsonValue toStored(const SeenState& state)
{
    // JSON numbers are doubles; epoch milliseconds stay far below 2^53, so the time survives the
    // round trip exactly.
    return QJsonObject{{QStringLiteral("since"), double(state.since)},
                       {QStringLiteral("seen"), QJsonArray::fromStringList(state.seen)}};
}

std::optional<qint64> parseTime(const QString& iso)
{
    if (iso.isEmpty())
        return std::nullopt;
    // Qt takes a text without "Z" or an offset as local time, so such a value depends on the
    // machine's zone.
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t.toMSecsSinceEpoch();
}

SeenStep seenStateStep(const std::optional<SeenState>& previous, const QList<Video>& recent,
                       const QList<Video>& live, const QSet<QString>& channels, bool newOn,
                       bool liveOn, qint64 now)
{
    SeenStep step;
    if (!previous) {
        // `since` is set only here and copied unchanged by later steps; it is the fixed line
        // between old videos and new ones. The ids are remembered even with `liveOn` off, so
        // turning it on later does not announce them.
        step.state.since = now;
        for (const Video& v : live) {
            if (channels.contains(v.channelId) && !step.state.seen.contains(v.id))
                step.state.seen << v.id;
        }
        return step;
    }

    step.state = *previous;
    // Ids are added to this set as they are picked, so a video listed twice, or in both `live` and
    // `recent`, is announced once.
    QSet<QString> seen(previous->seen.cbegin(), previous->seen.cend());
    if (liveOn) {
        for (const Video& v : live) {
            if (channels.contains(v.channelId) && v.liveStatus == u"live" && !seen.contains(v.id)) {
                seen.insert(v.id);
                step.started << v;
            }
        }
    }
    if (newOn) {
        for (const Video& v : recent) {
            // A running or upcoming broadcast is skipped without being remembered, so its
            // recording can still count as new later if it was not announced as live.
            if (!channels.contains(v.channelId) || v.liveStatus == u"live" ||
                v.liveStatus == u"upcoming" || seen.contains(v.id))
                continue;
            const std::optional<qint64> published = parseTime(v.publishedAt);
            // A time that does not parse means the video is not announced, and one published
            // exactly at `since` counts as old.
            if (!published || *published <= previous->since)
                continue;
            seen.insert(v.id);
            step.fresh << v;
        }
        // Compares the ISO texts, not the parsed times; equal texts keep the catalogue's order.
        std::stable_sort(step.fresh.begin(), step.fresh.end(), [](const Video& a, const Video& b) {
            return a.publishedAt > b.publishedAt;
        });
    }
    if (step.started.isEmpty() && step.fresh.isEmpty())
        return step;

    QStringList ids;
    for (const Video& v : std::as_const(step.started))
        ids << v.id;
    for (const Video& v : std::as_const(step.fresh))
        ids << v.id;
    // New ids go in front so that the cut drops the oldest: 499 remembered ids plus 1 started and
    // 2 fresh make 502, and the last 2 fall off.
    ids << previous->seen;
    step.state.seen = ids.mid(0, kSeenCapacity);
    return step;
}

ReminderCheck reminderCheck(const QList<LibraryEntry>& reminders, const QList<Video>& found,
                            qint64 now)
{
    QHash<QString, const Video*> byId;
    // The pointers refer into `found`, which must stay unchanged until the loop below is over.
    for (const Video& v : found)
        byId.insert(v.id, &v);

    ReminderCheck check;
    for (const LibraryEntry& reminder : reminders) {
        const Video* video = byId.value(reminder.id);
        if (!video) {
            // A missing video may come back, so its reminder is kept for 14 days after `at` and
            // then dropped without a notification.
            if (now - qint64(reminder.at) > kVanishedReminderMs)
                check.done << reminder.id;
            continue;
        }
        if (video->liveStatus == u"live") {
            check.starting << *video;
            check.done << reminder.id;
        } else if (video->liveStatus == u"upcoming") {
            const std::optional<qint64> start = parseTime(video->scheduledStartAt);
            // A start 4 minutes ahead gives 240000 and fires, 6 minutes gives 360000 and waits. A
            // start already past gives a negative difference and fires too. Without a readable
            // start the reminder waits for the status to change.
            if (start && *start - now <= kReminderLeadMs) {
                check.starting << *video;
                check.done << reminder.id;
            }
        } else {
            // Any status other than live or upcoming counts as a finished broadcast.
            check.finished << *video;
            check.done << reminder.id;
        }
    }
    return check;
}

TaggedVideos mergeTagAnswers(const QList<FollowEntry>& follows, const QList<QList<Video>>& answers)
{
    TaggedVideos tagged;
    // Answers belong to follows by position, so both lists must be in the same order; a surplus on
    // either side is ignored.
    const qsizetype n = std::min(follows.size(), answers.size());
    for (qsizetype i = 0; i < n; ++i) {
        for (const Video& v : answers.at(i)) {
            // The title map also serves as the duplicate check. With answers [a, b] and [b, c] the
            // result is a, b, c, and b keeps the first follow's title.
            if (tagged.followTitle.contains(v.id))
                continue;
            const QString& title = follows.at(i).title;
            tagged.followTitle.insert(v.id, title.isEmpty() ? v.channelTitle : title);
            tagged.videos << v;
        }
    }
    return tagged;
}

namespace {

QString distinctJoined(const QStringList& titles)
{
    QStringList distinct;
    for (const QString& t : titles) {
        if (!distinct.contains(t))
            distinct << t;
    }
    return distinct.join(QStringLiteral(", "));
}

} // namespace

QList<Notification> favoriteNotifications(const SeenStep& step, const Texts& texts)
{
    QList<Notification> out;
    for (const Video& v : step.started)
        out << Notification{texts.translate(QStringLiteral("notify.liveTitle"),
                                            {{QStringLiteral("channel"), v.channelTitle}}),
                            v.title};
    // Three fresh videos give three notifications, four give a single one with the count and the
    // channel names, where A, B, A, C reads "A, B, C". Started broadcasts are never grouped.
    if (step.fresh.size() > kGroupAbove) {
        QStringList channels;
        for (const Video& v : step.fresh)
            channels << v.channelTitle;
        out << Notification{texts.translate(QStringLiteral("notify.manyTitle"),
                                            {{QStringLiteral("count"), int(step.fresh.size())}}),
                            distinctJoined(channels)};
    } else {
        for (const Video& v : step.fresh)
            out << Notification{texts.translate(QStringLiteral("notify.newTitle"),
                                                {{QStringLiteral("channel"), v.channelTitle}}),
                                v.title};
    }
    return out;
}

// Ignores `step.started`, so only fresh videos of follows are announced.
QList<Notification> tagNotifications(const SeenStep& step, const TaggedVideos& tagged,
                                     const Texts& texts)
{
    QList<Notification> out;
    if (step.fresh.size() > kGroupAbove) {
        QStringList names;
        for (const Video& v : step.fresh)
            names << tagged.followTitle.value(v.id, v.channelTitle);
        out << Notification{texts.translate(QStringLiteral("notify.manyTagsTitle"),
                                            {{QStringLiteral("count"), int(step.fresh.size())}}),
                            distinctJoined(names)};
    } else {
        for (const Video& v : step.fresh)
            out << Notification{texts.translate(QStringLiteral("notify.tagTitle"),
                                                {{QStringLiteral("name"),
                                                  tagged.followTitle.value(v.id, v.channelTitle)}}),
                                v.title};
    }
    return out;
}

QList<Notification> reminderNotifications(const ReminderCheck& check, const Texts& texts)
{
    QList<Notification> out;
    for (const Video& v : check.starting)
        out << Notification{texts.translate(QStringLiteral("notify.reminderTitle"),
                                            {{QStringLiteral("channel"), v.channelTitle}}),
                            v.title};
    for (const Video& v : check.finished)
        out << Notification{texts.translate(QStringLiteral("notify.reminderRecordTitle"),
                                            {{QStringLiteral("channel"), v.channelTitle}}),
                            v.title};
    return out;
}

} // namespace elmiro::notify
