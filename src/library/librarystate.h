#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace elmiro {

// Milliseconds since the Unix epoch; injected so that tests control time.
using Clock = std::function<qint64()>;
Clock systemClock();

// A video or channel in one of the library's lists, with when it was added or refreshed.
struct LibraryEntry {
    QString id;
    double at = 0;
    bool operator==(const LibraryEntry&) const = default;
};

// The last playback position of a video: whole seconds, 0 duration when unknown.
struct ProgressEntry {
    QString id;
    double time = 0;
    double duration = 0;
    double at = 0;
    bool operator==(const ProgressEntry&) const = default;
};

// The viewer's personal record. Every list is newest first; operations keep ids unique
// and lists within their capacity (a record read from storage is taken as it is).
struct LibraryState {
    enum List { Saved, WatchLater, History, FavoriteChannels, HiddenChannels, Reminders };
    static constexpr int kEntryLists = 6;

    QList<LibraryEntry> saved;
    QList<LibraryEntry> watchLater;
    QList<LibraryEntry> history;
    QList<ProgressEntry> progress;
    QList<LibraryEntry> favoriteChannels;
    QList<LibraryEntry> hiddenChannels;
    QList<LibraryEntry> reminders;

    static constexpr qsizetype kListCapacity = 2000;
    static constexpr qsizetype kHistoryCapacity = 1000;
    static constexpr qsizetype kProgressCapacity = 500;
    static constexpr double kResumeThreshold = 20;
    static constexpr double kFinishedRatio = 0.95;

    QList<LibraryEntry>& list(List which);
    const QList<LibraryEntry>& list(List which) const;
    static qsizetype capacity(List which);
    static QString fieldName(List which);
    static const std::array<List, kEntryLists>& entryLists();

    // Entries over every list but `progress`.
    qsizetype entryCount() const;
    bool isEmpty() const;

    // A stored value of any shape: what is not an object gives empty lists, a list that
    // is not an array is empty, and malformed entries are dropped one by one. Times are
    // bounded: an `at` outside the calendar is moved to its edge, an unknown length is 0,
    // and a position that is not one drops its entry. `clean` tells whether the value
    // was taken as it is: absent, or every member and entry known and kept unchanged.
    static LibraryState fromStored(const QJsonValue& stored, bool* clean = nullptr);
    // Compact JSON text, members and lists in their fixed order, written with the parts
    // of the one JSON writer (json:: in storage.h).
    QString toJsonText() const;
    bool operator==(const LibraryState&) const = default;
};

bool isFinished(const ProgressEntry& entry);
const ProgressEntry* findProgress(const LibraryState& state, const QString& videoId);
// Where playback starts: the stored position, or 0 when there is none, it is under the
// threshold or the video was watched to its end.
double resumePosition(const LibraryState& state, const QString& videoId);
// The share of the video watched, for the bar on cards; none below the threshold or
// without a duration.
std::optional<double> progressFraction(const LibraryState& state, const QString& videoId);
// Started, unfinished videos past the threshold, most recent first.
QList<ProgressEntry> continueWatching(const LibraryState& state);

// The operations as functions from one record to the next. Lists that do not change
// keep sharing their data with the old record.
namespace library {
LibraryState toggle(const LibraryState& state, LibraryState::List which, const QString& id,
                    qint64 now);
LibraryState dropReminders(const LibraryState& state, const QStringList& ids);
// Unchanged (sharing everything) when the video already leads the history.
LibraryState recordWatch(const LibraryState& state, const QString& id, qint64 now);
// Unchanged when `time` is not a position (NaN, negative, infinite or absurdly large);
// a length that is not one is stored as 0, unknown.
LibraryState setProgress(const LibraryState& state, const QString& id, double time,
                         double duration, qint64 now);
LibraryState removeFromHistory(const LibraryState& state, const QString& id);
LibraryState removeProgress(const LibraryState& state, const QString& id);
LibraryState clearHistory(const LibraryState& state);
// Merges `incoming` list by list: one entry per id, the later `at` winning (the current
// one on a tie), newest first, cut to capacity. `added` gets the growth of every list
// but `progress` (never below 0).
LibraryState merge(const LibraryState& current, const LibraryState& incoming, int* added);
} // namespace library

// What a removal took out of the four lists an undo can restore.
struct RemovedEntries {
    QList<LibraryEntry> saved;
    QList<LibraryEntry> watchLater;
    QList<LibraryEntry> history;
    QList<ProgressEntry> progress;
    bool isEmpty() const
    {
        return saved.isEmpty() && watchLater.isEmpty() && history.isEmpty() && progress.isEmpty();
    }
    // The entries of `before` whose ids are not in `after`.
    static RemovedEntries between(const LibraryState& before, const LibraryState& after);
    // Puts the entries back where their `at` places them, without doubling ids that
    // came back in the meantime, and cuts each list to its capacity.
    LibraryState restoreInto(const LibraryState& state) const;
};

} // namespace elmiro
