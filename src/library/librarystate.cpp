/*
 * Converts the library's state to and from JSON and computes new states from old ones. The
 * functions in the library namespace take a state and return a changed copy, with the time passed
 * in, so the caller decides what to keep. New entries go in front and lists are cut at their
 * capacity, which drops the oldest; merge() also sorts and removes duplicates, which reading from
 * storage does not. RemovedEntries holds what a change took away, so that it can be put back into
 * a later state. Lists a change doesn't touch stay shared with the old state.
 */
#include "librarystate.h"

#include "bounds.h"
#include "storage.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace elmiro {

Clock systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Reminders leaves the switch and is returned at the end, so every path gives a list. Without a
// default case, compilers can warn about a value added to the enum but not here.
QList<LibraryEntry>& LibraryState::list(List which)
{
    switch (which) {
    case Saved: return saved;
    case WatchLater: return watchLater;
    case History: return history;
    case FavoriteChannels: return favoriteChannels;
    case HiddenChannels: return hiddenChannels;
    case Reminders: break;
    }
    return reminders;
}

const QList<LibraryEntry>& LibraryState::list(List which) const
{
    // The other overload only picks a member and writes nothing, so it can serve a const state
    // too.
    return const_cast<LibraryState*>(this)->list(which);
}

qsizetype LibraryState::capacity(List which)
{
    return which == History ? kHistoryCapacity : kListCapacity;
}

QString LibraryState::fieldName(List which)
{
    switch (which) {
    case Saved: return QStringLiteral("saved");
    case WatchLater: return QStringLiteral("watchLater");
    case History: return QStringLiteral("history");
    case FavoriteChannels: return QStringLiteral("favoriteChannels");
    case HiddenChannels: return QStringLiteral("hiddenChannels");
    case Reminders: break;
    }
    return QStringLiteral("reminders");
}

// Progress is not among these lists because its entries have another type; code that loops over
// them has to treat progress separately.
const std::array<LibraryState::List, LibraryState::kEntryLists>& LibraryState::entryLists()
{
    static const std::array<List, kEntryLists> lists{Saved, WatchLater, History,
                                                     FavoriteChannels, HiddenChannels, Reminders};
    return lists;
}

qsizetype LibraryState::entryCount() const
{
    qsizetype n = 0;
    for (List which : entryLists())
        n += list(which).size();
    return n;
}

bool LibraryState::isEmpty() const
{
    return entryCount() == 0 && progress.isEmpty();
}

namespace {

// Whether `o` has no members but `names`.
bool hasOnly(const QJsonObject& o, std::initializer_list<QLatin1StringView> names)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::find(names.begin(), names.end(), it.key()) == names.end())
            return false;
    return true;
}

// An `at` as it can be kept: moved into the calendar when it lies outside.
double boundedAt(double at, bool& clean)
{
    const double bounded = bounds::clampEpochMs(at);
    // The flag only ever goes from true to false, so one flag can be handed through all the lists
    // and still tell of the first problem.
    clean = clean && bounded == at;
    return bounded;
}

QList<LibraryEntry> readEntries(const QJsonValue& value, bool& clean)
{
    QList<LibraryEntry> out;
    if (!value.isArray()) {
        // A missing list is normal and reads as empty; a value of another type, null included,
        // also reads as empty but marks the data as not fully taken over.
        clean = clean && value.isUndefined();
        return out;
    }
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue& element : array) {
        // An element that isn't an object gives an empty one here, and so fails the test for the
        // id below.
        const QJsonObject o = element.toObject();
        const QJsonValue id = o.value(QLatin1StringView("id"));
        const QJsonValue at = o.value(QLatin1StringView("at"));
        if (id.isString() && at.isDouble()) {
            // An entry with extra members is still used, but they wouldn't be written back, which
            // the caller learns from the flag.
            clean = clean && hasOnly(o, {QLatin1StringView("id"), QLatin1StringView("at")});
            out.append({id.toString(), boundedAt(at.toDouble(), clean)});
        } else {
            clean = false;
        }
    }
    return out;
}

QList<ProgressEntry> readProgress(const QJsonValue& value, bool& clean)
{
    QList<ProgressEntry> out;
    if (!value.isArray()) {
        clean = clean && value.isUndefined();
        return out;
    }
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue& element : array) {
        const QJsonObject o = element.toObject();
        const QJsonValue id = o.value(QLatin1StringView("id"));
        const QJsonValue time = o.value(QLatin1StringView("time"));
        const QJsonValue duration = o.value(QLatin1StringView("duration"));
        const QJsonValue at = o.value(QLatin1StringView("at"));
        // Without a usable position the entry is worthless and is dropped below, whereas an
        // unusable length only turns into 0, meaning unknown.
        const std::optional<double> position =
            time.isDouble() ? bounds::seconds(time.toDouble()) : std::nullopt;
        if (!id.isString() || !position || !duration.isDouble() || !at.isDouble()) {
            clean = false;
            continue;
        }
        clean = clean
            && hasOnly(o, {QLatin1StringView("id"), QLatin1StringView("time"),
                           QLatin1StringView("duration"), QLatin1StringView("at")});
        const std::optional<double> length = bounds::seconds(duration.toDouble());
        // A length that had to be replaced by 0 differs from what was stored, so the entry is kept
        // but the data isn't clean.
        clean = clean && length;
        out.append({id.toString(), *position, length.value_or(0), boundedAt(at.toDouble(), clean)});
    }
    return out;
}

void appendEntries(QString& out, const QList<LibraryEntry>& entries)
{
    out += u'[';
    bool first = true;
    for (const LibraryEntry& e : entries) {
        if (!first)
            out += u',';
        first = false;
        out += QLatin1StringView("{\"id\":");
        json::appendString(out, e.id);
        out += QLatin1StringView(",\"at\":");
        json::appendNumber(out, e.at);
        out += u'}';
    }
    out += u']';
}

void appendProgress(QString& out, const QList<ProgressEntry>& entries)
{
    out += u'[';
    bool first = true;
    for (const ProgressEntry& e : entries) {
        if (!first)
            out += u',';
        first = false;
        out += QLatin1StringView("{\"id\":");
        json::appendString(out, e.id);
        out += QLatin1StringView(",\"time\":");
        json::appendNumber(out, e.time);
        out += QLatin1StringView(",\"duration\":");
        json::appendNumber(out, e.duration);
        out += QLatin1StringView(",\"at\":");
        json::appendNumber(out, e.at);
        out += u'}';
    }
    out += u']';
}

template <class E> qsizetype indexOfId(const QList<E>& list, const QString& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

// Takes out every entry with the id, not just the first, since lists read from storage may hold
// duplicates.
template <class E> QList<E> withoutId(const QList<E>& list, const QString& id)
{
    QList<E> out;
    out.reserve(list.size());
    for (const E& e : list)
        if (e.id != id)
            out.append(e);
    return out;
}

// Removes every entry with `id` and puts `entry` first, cut to `capacity`.
template <class E> QList<E> toFront(const QList<E>& list, E entry, qsizetype capacity)
{
    QList<E> out;
    out.reserve(std::min(list.size() + 1, capacity));
    out.append(std::move(entry));
    for (const E& e : list) {
        // The entry that no longer fits is the last one: with a capacity of 3, putting d before a,
        // b, c gives d, a, b.
        if (out.size() >= capacity)
            break;
        // Compares with the copy in the new list because `entry` has been moved from by now.
        if (e.id != out.first().id)
            out.append(e);
    }
    return out;
}

// Compares by id alone, so an entry that only moved or got a new time doesn't count as removed.
template <class E> QList<E> removedBetween(const QList<E>& before, const QList<E>& after)
{
    // Two lists sharing one buffer are equal, which settles the common case of an untouched list
    // without building a set.
    if (before.isSharedWith(after))
        return {};
    QSet<QString> kept;
    kept.reserve(after.size());
    for (const E& e : after)
        kept.insert(e.id);
    QList<E> removed;
    for (const E& e : before)
        if (!kept.contains(e.id))
            removed.append(e);
    return removed;
}

template <class E> void sortNewestFirst(QList<E>& list)
{
    // Stable, so entries with the same time keep the order they had.
    std::stable_sort(list.begin(), list.end(), [](const E& a, const E& b) { return a.at > b.at; });
}

template <class E> QList<E> restored(const QList<E>& now, const QList<E>& removed, qsizetype capacity)
{
    if (removed.isEmpty())
        return now;
    QSet<QString> present;
    for (const E& e : now)
        present.insert(e.id);
    QList<E> out = now;
    for (const E& e : removed) {
        // What is in the list now wins over the removed entry. With c at 30 present and a at 40
        // and c at 10 removed, the result is a at 40, c at 30.
        if (present.contains(e.id))
            continue;
        present.insert(e.id);
        out.append(e);
    }
    sortNewestFirst(out);
    // Cut after sorting, so that the oldest entries go, whether they were restored or already
    // there.
    if (out.size() > capacity)
        out.resize(capacity);
    return out;
}

template <class E> QList<E> merged(const QList<E>& current, const QList<E>& incoming, qsizetype capacity)
{
    if (incoming.isEmpty() && current.size() <= capacity) {
        // Still de-duplicated and sorted, as a merge would leave it.
        bool clean = true;
        QSet<QString> seen;
        for (qsizetype i = 0; i < current.size() && clean; ++i) {
            // Clean means no id seen before and no entry newer than the one in front of it; equal
            // times are allowed.
            clean = !seen.contains(current[i].id) && (i == 0 || current[i - 1].at >= current[i].at);
            seen.insert(current[i].id);
        }
        // Returning the list itself keeps its buffer shared, so a merge that brings nothing new
        // doesn't copy it.
        if (clean)
            return current;
    }
    QList<E> out;
    out.reserve(current.size() + incoming.size());
    // Maps an id to its index in `out`. The indexes hold because entries are only appended or
    // replaced in place until the sort, after which the map is no longer used.
    QHash<QString, qsizetype> where;
    where.reserve(current.size() + incoming.size());
    auto take = [&](const E& e) {
        const auto it = where.constFind(e.id);
        if (it == where.cend()) {
            where.insert(e.id, out.size());
            out.append(e);
        } else if (e.at > out[*it].at) {
            // The newer entry wins, and on equal times the one taken first, which is the current
            // one. Current a at 10 with incoming a at 20 and b at 15 gives a at 20, b at 15.
            out[*it] = e;
        }
    };
    for (const E& e : current)
        take(e);
    for (const E& e : incoming)
        take(e);
    sortNewestFirst(out);
    if (out.size() > capacity)
        out.resize(capacity);
    return out;
}

} // namespace

LibraryState LibraryState::fromStored(const QJsonValue& stored, bool* clean)
{
    LibraryState state;
    // Nothing stored yet counts as clean and gives an empty state. Any other value that isn't an
    // object also gives an empty state, but not a clean one.
    bool taken = stored.isObject() || stored.isUndefined();
    const QJsonObject o = stored.toObject();
    for (List which : entryLists())
        state.list(which) = readEntries(o.value(fieldName(which)), taken);
    state.progress = readProgress(o.value(QLatin1StringView("progress")), taken);
    // Members this version does not know would be gone at the next write.
    qsizetype known = o.contains(QLatin1StringView("progress"));
    for (List which : entryLists())
        known += o.contains(fieldName(which));
    // With all seven known members and one unknown, the size is 8 against 7 known, so the result
    // isn't clean. What could be read is returned all the same.
    taken = taken && o.size() == known;
    if (clean)
        *clean = taken;
    return state;
}

QString LibraryState::toJsonText() const
{
    QString out;
    // Only an estimate to save reallocations, 544 characters for ten entries; longer text still
    // fits, as the string grows.
    out.reserve(64 + 48 * (entryCount() + progress.size()));
    // The names written here have to match fieldName() and the "progress" looked up in
    // fromStored(), or a list would be missing when read back.
    out += QLatin1StringView("{\"saved\":");
    appendEntries(out, saved);
    out += QLatin1StringView(",\"watchLater\":");
    appendEntries(out, watchLater);
    out += QLatin1StringView(",\"history\":");
    appendEntries(out, history);
    out += QLatin1StringView(",\"progress\":");
    appendProgress(out, progress);
    out += QLatin1StringView(",\"favoriteChannels\":");
    appendEntries(out, favoriteChannels);
    out += QLatin1StringView(",\"hiddenChannels\":");
    appendEntries(out, hiddenChannels);
    out += QLatin1StringView(",\"reminders\":");
    appendEntries(out, reminders);
    out += u'}';
    return out;
}

bool isFinished(const ProgressEntry& entry)
{
    // An unknown length, stored as 0, never counts as finished; the first test also guards the
    // division.
    return entry.duration > 0 && entry.time / entry.duration >= LibraryState::kFinishedRatio;
}

// The result points into the state's own list, so it is valid only while that state exists and its
// progress is unchanged.
const ProgressEntry* findProgress(const LibraryState& state, const QString& videoId)
{
    const qsizetype i = indexOfId(state.progress, videoId);
    return i < 0 ? nullptr : &state.progress[i];
}

double resumePosition(const LibraryState& state, const QString& videoId)
{
    const ProgressEntry* p = findProgress(state, videoId);
    // 0 stands for all the reasons to begin at the start: no position, one too early to matter, or
    // a video practically watched to the end.
    if (!p || p->time < LibraryState::kResumeThreshold || isFinished(*p))
        return 0;
    return p->time;
}

// Unlike resumePosition() this also answers for finished videos. It gives null without a known
// length, since no share can be computed, and caps a position past the end at 1.
std::optional<double> progressFraction(const LibraryState& state, const QString& videoId)
{
    const ProgressEntry* p = findProgress(state, videoId);
    if (!p || p->duration <= 0 || p->time < LibraryState::kResumeThreshold)
        return std::nullopt;
    return std::min(1.0, p->time / p->duration);
}

QList<ProgressEntry> continueWatching(const LibraryState& state)
{
    QList<ProgressEntry> out;
    // Keeps the order of the progress list. Videos of unknown length stay in, as isFinished() is
    // false for them.
    for (const ProgressEntry& p : state.progress)
        if (p.time >= LibraryState::kResumeThreshold && !isFinished(p))
            out.append(p);
    return out;
}

namespace library {

LibraryState toggle(const LibraryState& state, LibraryState::List which, const QString& id,
                    qint64 now)
{
    LibraryState next = state;
    // Refers to the old state, so it still holds the unchanged list while `next` gets the new one.
    const QList<LibraryEntry>& list = state.list(which);
    if (indexOfId(list, id) >= 0)
        next.list(which) = withoutId(list, id);
    else
        next.list(which) = toFront(list, LibraryEntry{id, double(now)}, LibraryState::capacity(which));
    return next;
}

LibraryState dropReminders(const LibraryState& state, const QStringList& ids)
{
    if (ids.isEmpty())
        return state;
    const QSet<QString> drop(ids.begin(), ids.end());
    QList<LibraryEntry> kept;
    for (const LibraryEntry& e : state.reminders)
        if (!drop.contains(e.id))
            kept.append(e);
    LibraryState next = state;
    // With no match, `next` keeps the list it shares with the old state instead of an equal copy.
    if (kept.size() != state.reminders.size())
        next.reminders = kept;
    return next;
}

LibraryState recordWatch(const LibraryState& state, const QString& id, qint64 now)
{
    // Watching the newest entry again changes nothing, its time included. Any older entry moves to
    // the front: watching a when the list is b, a gives a, b.
    if (!state.history.isEmpty() && state.history.first().id == id)
        return state;
    LibraryState next = state;
    next.history = toFront(state.history, LibraryEntry{id, double(now)}, LibraryState::kHistoryCapacity);
    return next;
}

LibraryState setProgress(const LibraryState& state, const QString& id, double time,
                         double duration, qint64 now)
{
    const std::optional<double> position = bounds::seconds(time);
    // A position that can't be used leaves the previous one in place.
    if (!position)
        return state;
    // A length that is no length (NaN, infinite, negative, absurdly long) is unknown;
    // stored as such it would make the entry unreadable at the next start.
    const double length = std::floor(bounds::seconds(duration).value_or(0));
    LibraryState next = state;
    // Whole seconds are stored, so 83.7 of 120.4 becomes 83 of 120. Each report moves the video to
    // the front with a new time, also when it was already there.
    next.progress = toFront(state.progress,
                            ProgressEntry{id, std::floor(*position), length, double(now)},
                            LibraryState::kProgressCapacity);
    return next;
}

LibraryState removeFromHistory(const LibraryState& state, const QString& id)
{
    LibraryState next = state;
    // The lookups come first so that a list without the id isn't rebuilt and stays shared with the
    // old state.
    if (indexOfId(state.history, id) >= 0)
        next.history = withoutId(state.history, id);
    if (indexOfId(state.progress, id) >= 0)
        next.progress = withoutId(state.progress, id);
    return next;
}

// Forgets the position but leaves the history entry, in contrast to removeFromHistory(), which
// drops both.
LibraryState removeProgress(const LibraryState& state, const QString& id)
{
    LibraryState next = state;
    if (indexOfId(state.progress, id) >= 0)
        next.progress = withoutId(state.progress, id);
    return next;
}

LibraryState clearHistory(const LibraryState& state)
{
    LibraryState next = state;
    if (!next.history.isEmpty())
        next.history = {};
    if (!next.progress.isEmpty())
        next.progress = {};
    return next;
}

LibraryState merge(const LibraryState& current, const LibraryState& incoming, int* added)
{
    LibraryState next;
    for (LibraryState::List which : LibraryState::entryLists())
        next.list(which) = merged(current.list(which), incoming.list(which),
                                  LibraryState::capacity(which));
    next.progress = merged(current.progress, incoming.progress, LibraryState::kProgressCapacity);
    // Net growth of the entry lists, without progress: from 10 to 13 entries gives 3. A replaced
    // entry adds nothing, and duplicates or overlong lists in `current` could shrink the total,
    // hence the lower bound of 0.
    if (added)
        *added = int(std::max<qsizetype>(0, next.entryCount() - current.entryCount()));
    return next;
}

} // namespace library

// Covers the three video lists and progress; removed channels and reminders are not recorded and
// so can't be restored from this.
RemovedEntries RemovedEntries::between(const LibraryState& before, const LibraryState& after)
{
    return {removedBetween(before.saved, after.saved),
            removedBetween(before.watchLater, after.watchLater),
            removedBetween(before.history, after.history),
            removedBetween(before.progress, after.progress)};
}

// Works on the state as it is now, not on the one before the removal, so changes made in between
// survive the undo. Lists from which nothing was removed are passed through as they are.
LibraryState RemovedEntries::restoreInto(const LibraryState& state) const
{
    LibraryState next = state;
    next.saved = restored(state.saved, saved, LibraryState::kListCapacity);
    next.watchLater = restored(state.watchLater, watchLater, LibraryState::kListCapacity);
    next.history = restored(state.history, history, LibraryState::kHistoryCapacity);
    next.progress = restored(state.progress, progress, LibraryState::kProgressCapacity);
    return next;
}


} // namespace elmiro
