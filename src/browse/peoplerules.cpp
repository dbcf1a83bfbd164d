/*
 * Holds the rules for counting, naming, grouping and sorting speakers and topics, and for the
 * random draw. Tags first go through countInLanguages(); its merged categories feed groupCount(),
 * on which both the speaker list (groupSpeakers) and a speaker's own tabs (speakerSeries) rest.
 * The list applies a threshold and the tabs do not, so a speaker can have a tab for a group that
 * does not list them. Apart from constant tables and a collator per thread there is no shared
 * state, and inputs are never changed in place.
 */
#include "peoplerules.h"

#include <QHash>
#include <QRegularExpression>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace elmiro {

namespace {

// Both libraries use UTF-16, so the units are taken over as they are. ICU copies them, so the
// result does not depend on the QString.
icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

bool isAllUpper(const QString& word)
{
    return word.toUpper() == word;
}

// "Abc" passes and "ABC" does not. A single capital letter equals its own upper case, so it counts
// as all capitals and fails too.
bool isCapitalised(const QString& word)
{
    return !word.isEmpty() && word.front().isUpper() && !isAllUpper(word);
}

double orZero(const std::optional<double>& n)
{
    return n.value_or(0);
}

// At least 2 % of the total, rounded up. Dividing last keeps whole percentages exact
// (350 × 0.02 in floating point is above 7).
double groupThreshold(double total)
{
    // A total of 350 gives exactly 7, 351 gives 7.02 and so 8, and totals from 1 to 50 give 1. A
    // total of 0 gives 0, which is why groupSpeakers() also asks for a count above 0.
    return std::ceil(total * 2.0 / 100.0);
}

bool inAnyGroup(const QString& slug)
{
    for (const SpeakerGroupDef& g : speakerGroupDefs())
        if (g.slugs.contains(slug))
            return true;
    return false;
}

} // namespace

std::optional<Tag> countInLanguages(const Tag& tag, const QStringList& languages)
{
    // Without a breakdown by language there is nothing to narrow, so the tag keeps its counts.
    if (!tag.byLanguage)
        return tag;
    double sum = 0;
    for (const TagLanguageCount& c : *tag.byLanguage)
        if (languages.contains(c.language))
            sum += c.videos;
    // Also reached when the matching languages are listed but have 0 videos.
    if (sum <= 0)
        return std::nullopt;
    Tag out = tag;
    out.videos = sum;
    if (tag.categories) {
        QList<TagCategoryCount> merged;
        // Maps a slug to its index in `merged`. An index stays good while the list grows, where a
        // pointer to an entry might not. Entries keep the order in which their slugs first appear.
        QHash<QString, qsizetype> at;
        for (const TagCategoryCount& c : *tag.categories) {
            if (!c.language.isEmpty() && !languages.contains(c.language))
                continue;
            auto it = at.constFind(c.slug);
            if (it == at.cend()) {
                at.insert(c.slug, merged.size());
                TagCategoryCount entry{c.slug, c.videos, orZero(c.hosted), {}};
                merged.append(entry);
            } else {
                TagCategoryCount& entry = merged[*it];
                // For example, 4 videos with 1 hosted in one language and 2 videos with no hosted
                // count in another become 6 videos with 1 hosted.
                entry.videos += c.videos;
                entry.hosted = orZero(entry.hosted) + orZero(c.hosted);
            }
        }
        out.categories = merged;
    }
    return out;
}

QString speakerListName(const QString& title)
{
    const QString trimmed = title.trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = trimmed.split(blanks, Qt::SkipEmptyParts);
    // "Aa Bb Cc" becomes "Bb Cc Aa": only the first word moves. A one-word title, or one whose
    // first or last word is an abbreviation in capitals, keeps its order.
    if (words.size() < 2 || !isCapitalised(words.first()) || !isCapitalised(words.last()))
        return trimmed;
    const QString first = words.takeFirst();
    words.append(first);
    return words.join(u' ');
}

const QList<SpeakerGroupDef>& speakerGroupDefs()
{
    // The order here is the order of groups and tabs on the pages. The keys also appear in
    // addresses and in the "people.groups." text keys, so renaming one affects both. "interviews"
    // stands in two groups that the role tells apart.
    static const QList<SpeakerGroupDef> groups{
        {"sermons", {"sermons"}, {}},
        {"bibleStudy", {"bible-study"}, {}},
        {"qa", {"qa"}, {}},
        {"interviews", {"interviews"}, "guest"},
        {"sabbathSchool", {"sabbath-school"}, {}},
        {"audiobooks", {"audioknyhy"}, {}},
        {"music", {"muzyka", "kakraoke-fonohramy"}, {}},
        {"hosts", {"interviews"}, "host"},
    };
    return groups;
}

double groupCount(const Tag& speaker, const SpeakerGroupDef& group)
{
    double sum = 0;
    for (const TagCategoryCount& c : speaker.categories.value_or(QList<TagCategoryCount>())) {
        if (!group.slugs.contains(c.slug))
            continue;
        if (group.role == u"host")
            sum += orZero(c.hosted);
        else if (group.role == u"guest")
            sum += c.videos - orZero(c.hosted);
        else
            sum += c.videos;
    }
    return sum;
}

QString readSortOrder(const QString& stored)
{
    return stored == u"videos" ? QStringLiteral("videos") : QStringLiteral("name");
}

int compareUkrainian(const QString& a, const QString& b)
{
    // Made once per thread and reused, since creating a collator is costly and sorting compares
    // many times. If ICU can't make one, it stays null and texts are compared by plain QString
    // order.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("uk"), status));
        return U_SUCCESS(status) ? std::move(c) : nullptr;
    }();
    if (!collator)
        return QString::compare(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(toIcu(a), toIcu(b), status);
    return U_SUCCESS(status) ? int(r) : QString::compare(a, b);
}

QList<SpeakerGroup> groupSpeakers(const QList<Tag>& speakers, const QString& sort)
{
    const QList<SpeakerGroupDef>& defs = speakerGroupDefs();
    // One group per definition, in the same order, so that groups[i] belongs to defs[i] in the
    // loop below. Empty groups may be removed only after that loop.
    QList<SpeakerGroup> groups;
    for (const SpeakerGroupDef& d : defs)
        groups.append({d.key, {}});
    SpeakerGroup other{QLatin1StringView(kOtherGroup), {}};

    for (const Tag& s : speakers) {
        const double total = orZero(s.videos);
        const ListedSpeaker base{s.slug, s.title, speakerListName(s.title), 0};
        bool joined = false;
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const double count = groupCount(s, defs[i]);
            // With a total of 350 a count of 7 joins the group and 6 does not. The test above 0
            // keeps a speaker without videos out of every group.
            if (count > 0 && count >= groupThreshold(total)) {
                ListedSpeaker entry = base;
                entry.count = count;
                groups[i].speakers.append(entry);
                joined = true;
            }
        }
        // Only speakers who joined no group come here, so nobody is in both "other" and another
        // group.
        if (!joined) {
            ListedSpeaker entry = base;
            entry.count = total;
            other.speakers.append(entry);
        }
    }
    groups.append(other);
    groups.removeIf([](const SpeakerGroup& g) { return g.speakers.isEmpty(); });

    const bool byVideos = readSortOrder(sort) == u"videos";
    for (SpeakerGroup& g : groups) {
        // Speakers with equal keys keep the order in which they came in.
        std::stable_sort(g.speakers.begin(), g.speakers.end(),
                         [byVideos](const ListedSpeaker& a, const ListedSpeaker& b) {
                             if (byVideos && a.count != b.count)
                                 return a.count > b.count;
                             return compareUkrainian(a.listName, b.listName) < 0;
                         });
    }
    return groups;
}

QString selectedGroup(const QString& param, const QList<SpeakerGroup>& groups)
{
    for (const SpeakerGroup& g : groups)
        if (g.key == param)
            return param;
    return {};
}

QList<SpeakerGroup> filterSpeakerGroups(const QList<SpeakerGroup>& groups, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return groups;
    QList<SpeakerGroup> out;
    for (const SpeakerGroup& g : groups) {
        SpeakerGroup kept{g.key, {}};
        // Matches the title, not the list name, so a query typed in the title's word order finds
        // the speaker.
        for (const ListedSpeaker& s : g.speakers)
            if (s.title.toLower().contains(q))
                kept.speakers.append(s);
        if (!kept.speakers.isEmpty())
            out.append(kept);
    }
    return out;
}

QList<SpeakerSeries> speakerSeries(const Tag& speaker, const QList<Category>& categories)
{
    QList<SpeakerSeries> out;
    for (const SpeakerGroupDef& d : speakerGroupDefs()) {
        const double count = groupCount(speaker, d);
        if (count > 0)
            out.append({d.key, {}, d.slugs.join(u','), d.role, count});
    }
    for (const TagCategoryCount& c : speaker.categories.value_or(QList<TagCategoryCount>())) {
        // Slugs of a group are covered by the group series above, even where the group's own count
        // was 0.
        if (inAnyGroup(c.slug) || c.videos <= 0)
            continue;
        const QString key = QStringLiteral("cat:") + c.slug;
        // Keeps the keys unique when a slug occurs more than once, as in a tag whose categories
        // were not merged.
        if (std::any_of(out.cbegin(), out.cend(),
                        [&](const SpeakerSeries& s) { return s.key == key; }))
            continue;
        QString label = c.slug;
        for (const Category& cat : categories)
            if (cat.slug == c.slug)
                label = cat.title;
        out.append({key, label, c.slug, {}, c.videos});
    }
    return out;
}

QString initialSeries(const QString& groupParam, const QList<SpeakerSeries>& series)
{
    // An unknown or outdated parameter falls back to the first series.
    for (const SpeakerSeries& s : series)
        if (s.key == groupParam)
            return s.key;
    return series.isEmpty() ? QString() : series.first().key;
}

QList<Tag> sortTopics(QList<Tag> topics, const QString& sort)
{
    const bool byVideos = readSortOrder(sort) == u"videos";
    std::stable_sort(topics.begin(), topics.end(), [byVideos](const Tag& a, const Tag& b) {
        // A topic without a count ranks like one with 0 videos.
        if (byVideos && orZero(a.videos) != orZero(b.videos))
            return orZero(a.videos) > orZero(b.videos);
        return compareUkrainian(a.title, b.title) < 0;
    });
    return topics;
}

QList<Tag> filterTags(const QList<Tag>& tags, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return tags;
    QList<Tag> out;
    for (const Tag& t : tags)
        if (t.title.toLower().contains(q))
            out.append(t);
    return out;
}

QStringList rememberDraw(QStringList draws, const QString& id)
{
    draws.prepend(id);
    // Cuts from the end, where the oldest draws are: with 20 remembered, a new one pushes out the
    // last.
    if (draws.size() > kRememberedDraws)
        draws.resize(kRememberedDraws);
    return draws;
}

QStringList drawExclusions(const QStringList& draws, const QStringList& history, bool unwatchedOnly)
{
    return unwatchedOnly ? draws + history : draws;
}

QString initialOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A letter outside the basic plane is two UTF-16 units.
    const qsizetype n = trimmed.front().isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(n).toUpper();
}

} // namespace elmiro
