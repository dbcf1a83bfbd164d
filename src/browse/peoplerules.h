#pragma once

#include "entities.h"

#include <QStringList>

#include <optional>

namespace elmiro {

// Speakers, topics and the random draw: counting in the viewer's languages, list names,
// speaker groups and series, sorting, and the draw's memory. Pure functions.

// A tag counted in `languages` (the viewer's video languages plus "und"): its video count
// summed over those languages and its categories merged by slug over the entries of
// those languages (or of none). None when the tag has per-language counts and none of
// them is in `languages`: such a tag is left out of lists.
std::optional<Tag> countInLanguages(const Tag& tag, const QStringList& languages);

// "Іван Петренко" is listed as "Петренко Іван": the first word moves to the end when
// the title has two or more words and the first and last both begin with a capital
// letter without being written in capitals only. Otherwise the trimmed title.
QString speakerListName(const QString& title);

// A group of the speaker list, in display order; `other` is not among them.
struct SpeakerGroupDef {
    QString key;
    QStringList slugs;
    QString role; // "" (any), "host" or "guest"
};
const QList<SpeakerGroupDef>& speakerGroupDefs();
inline constexpr auto kOtherGroup = "other";

// The videos of a speaker counted for a group: over the categories with one of the
// group's slugs, all videos (any role), the hosted ones (host) or the rest (guest).
double groupCount(const Tag& speaker, const SpeakerGroupDef& group);

struct ListedSpeaker {
    QString slug;
    QString title;
    QString listName;
    double count = 0; // the group's count
    bool operator==(const ListedSpeaker&) const = default;
};
struct SpeakerGroup {
    QString key;
    QList<ListedSpeaker> speakers;
    bool operator==(const SpeakerGroup&) const = default;
};

// "videos" reads as itself, anything else as "name".
QString readSortOrder(const QString& stored);

// Ukrainian collation of two texts (negative, 0, positive).
int compareUkrainian(const QString& a, const QString& b);

// The speaker list: speakers already counted in the viewer's languages go into every
// group where their count is above 0 and at least 2 % of their total (rounded up), or
// into `other` with their total; empty groups are dropped. Within a group by list name,
// or with "videos" by count descending and then by list name.
QList<SpeakerGroup> groupSpeakers(const QList<Tag>& speakers, const QString& sort);

// The group a "g" address parameter selects: the key when such a group is present,
// else "" (every group).
QString selectedGroup(const QString& param, const QList<SpeakerGroup>& groups);

// Speakers whose title contains the trimmed query, both lower-cased.
// The first letter of a name, upper case (a letter outside the basic plane whole).
QString initialOf(const QString& text);
QList<SpeakerGroup> filterSpeakerGroups(const QList<SpeakerGroup>& groups, const QString& query);

// One series tab of a speaker's page.
struct SpeakerSeries {
    QString key;           // a group key, or "cat:" + slug
    QString label;         // the category title for "cat:" series; empty for group series
    QString categorySlugs; // joined by ","
    QString role;          // "", "host" or "guest"
    double count = 0;
    bool operator==(const SpeakerSeries&) const = default;
};
// Every group with a count above 0 (no threshold), then one series per category of the
// speaker that belongs to no group and has videos, titled from `categories` (or by slug).
QList<SpeakerSeries> speakerSeries(const Tag& speaker, const QList<Category>& categories);
// The series a "group" parameter names, else the first; "" when there are none.
QString initialSeries(const QString& groupParam, const QList<SpeakerSeries>& series);

// Topics by title, or with "videos" by count descending and then by title.
QList<Tag> sortTopics(QList<Tag> topics, const QString& sort);
// Tags whose title contains the trimmed query, both lower-cased.
QList<Tag> filterTags(const QList<Tag>& tags, const QString& query);

// The random page's memory: the newest draw first, at most 20.
inline constexpr int kRememberedDraws = 20;
QStringList rememberDraw(QStringList draws, const QString& id);
// What the draw asks the catalogue to skip: the remembered draws, then, with
// "Unwatched only", the history.
QStringList drawExclusions(const QStringList& draws, const QStringList& history,
                           bool unwatchedOnly);

} // namespace elmiro
