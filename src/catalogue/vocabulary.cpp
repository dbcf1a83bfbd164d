/*
 * Holds the catalogue's fixed lookup tables and the rules that classify, filter, sort and name its
 * entries. filterVideos is the largest part: it prepares the query once, tests the videos one by
 * one with the classifiers above it, then sorts pointers to those that passed and copies out the
 * result. Titles and icons come from two slug-keyed tables with fallbacks for unknown slugs.
 * localizedTitle and tagRefTitle share one language rule, which turns to transliterate for English
 * speaker names. The tables and lists are function-local statics, built on first use and only read
 * afterwards.
 */
#include "vocabulary.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace elmiro {

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- languages

const QStringList& catalogueLanguages()
{
    // The order here is also the output order of orderedLanguages. The list lives until the
    // program ends, so the returned reference stays valid.
    static const QStringList codes{u"uk"_s, u"ru"_s, u"en"_s};
    return codes;
}

bool isCatalogueLanguage(const QString& code)
{
    return catalogueLanguages().contains(code);
}

QStringList orderedLanguages(const QStringList& codes)
{
    QStringList out;
    // Walking the fixed list instead of the input gives the order and removes duplicates in one
    // go: en, xx, uk, en becomes uk, en.
    for (const QString& code : catalogueLanguages())
        if (codes.contains(code))
            out << code;
    if (codes.contains(QLatin1StringView(kUndeterminedLanguage)))
        out << QString::fromLatin1(kUndeterminedLanguage);
    return out;
}

static bool isLanguageOrUnd(const QString& code)
{
    return isCatalogueLanguage(code) || code == QLatin1StringView(kUndeterminedLanguage);
}

QString languageNameKey(const QString& code)
{
    // Unknown codes give an empty string instead of a key that may have no text behind it; "und"
    // does have a key, "languages.und".
    return isLanguageOrUnd(code) ? "languages."_L1 + code : QString();
}

QString languageShortKey(const QString& code)
{
    return isLanguageOrUnd(code) ? "languages.short."_L1 + code : QString();
}

// ---------------------------------------------------------------- classes and types

QString durationClass(std::optional<double> seconds)
{
    // NaN compares false with everything and would otherwise fall through to "long".
    if (!seconds || std::isnan(*seconds))
        return {};
    if (*seconds < 600)
        return u"short"_s;
    // Both bounds belong to the middle class: 600 and 2400 are "medium", 599.9 is "short" and
    // 2400.5 is "long".
    if (*seconds <= 2400)
        return u"medium"_s;
    return u"long"_s;
}

QString durationClassTextKey(const QString& durationClass)
{
    if (durationClass == "short"_L1)
        return u"filters.durationShort"_s;
    if (durationClass == "medium"_L1)
        return u"filters.durationMedium"_s;
    if (durationClass == "long"_L1)
        return u"filters.durationLong"_s;
    return {};
}

// Being short is a matter of the category slug alone; the duration plays no part, so this is
// separate from the "short" duration class.
static bool isShort(const Video& video)
{
    return video.categorySlugs.contains("shorts"_L1);
}

QString contentTypeOf(const Video& video)
{
    // The live status is tested before the category, so a broadcast filed under "shorts" counts as
    // "broadcast". Any status other than "upcoming" and "none" means a broadcast.
    if (video.liveStatus == "upcoming"_L1)
        return u"upcoming"_s;
    if (video.liveStatus != "none"_L1)
        return u"broadcast"_s;
    if (isShort(video))
        return u"shorts"_s;
    return u"video"_s;
}

const QStringList& contentTypes()
{
    // filterVideos uses this list both to recognise type names and, by its size, to tell when all
    // types are chosen. A type added to contentTypeOf has to be added here too.
    static const QStringList types{u"video"_s, u"shorts"_s, u"broadcast"_s, u"upcoming"_s};
    return types;
}

QString contentTypeTextKey(const QString& contentType)
{
    if (contentType == "video"_L1)
        return u"filters.typeVideo"_s;
    if (contentType == "shorts"_L1)
        return u"filters.typeShorts"_s;
    if (contentType == "broadcast"_L1)
        return u"filters.typeBroadcast"_s;
    if (contentType == "upcoming"_L1)
        return u"filters.typeUpcoming"_s;
    return {};
}

// ---------------------------------------------------------------- filtering

namespace {

enum class SortOrder { Newest, Oldest, Relevance, Longest, Shortest };

SortOrder sortOrderOf(const QString& sort)
{
    if (sort == "relevance"_L1)
        return SortOrder::Relevance;
    if (sort == "oldest"_L1)
        return SortOrder::Oldest;
    if (sort == "longest"_L1)
        return SortOrder::Longest;
    if (sort == "shortest"_L1)
        return SortOrder::Shortest;
    return SortOrder::Newest; // "newest", none and unknown values
}

// Applies the single contentType filter together with excludeUpcoming. Its types overlap, unlike
// those of contentTypeOf: a finished broadcast outside "shorts" passes both "video" and
// "broadcast" here, but contentTypeOf calls it "broadcast" only.
bool passesContentType(const Video& video, const QString& type, bool excludeUpcoming)
{
    const bool upcoming = video.liveStatus == "upcoming"_L1;
    if (type.isEmpty())
        return !(excludeUpcoming && upcoming);
    // Asking for upcoming videos while excluding them matches nothing.
    if (type == "upcoming"_L1)
        return upcoming && !excludeUpcoming;
    // Every other type hides announced broadcasts, so a "video" query keeps running and
    // finished broadcasts that are not short.
    if (upcoming)
        return false;
    if (type == "video"_L1)
        return !isShort(video);
    if (type == "shorts"_L1)
        return isShort(video);
    if (type == "broadcast"_L1)
        return video.liveStatus != "none"_L1;
    // An unknown type filters only the upcoming videos out.
    return true;
}

// Points into the list given to filterVideos, so that sorting moves small records instead of whole
// videos. It must not outlive that list.
struct Candidate {
    const Video* video;
    int score;
};

// Times are fixed-width ISO texts, so text order is time order.
bool newerFirst(const Candidate& a, const Candidate& b)
{
    return b.video->publishedAt < a.video->publishedAt;
}

// Turns NaN into "no duration". The duration sorts depend on this, because NaN would break the
// strict ordering that std::stable_sort requires.
std::optional<double> knownDuration(const Video& video)
{
    if (video.durationSeconds && !std::isnan(*video.durationSeconds))
        return video.durationSeconds;
    return std::nullopt;
}

} // namespace

// The filters are combined with "and", while the values inside one list filter are alternatives.
// An absent or empty filter lets everything through, except for channelIds, where a present but
// empty list matches no video. The input list is left unchanged.
QList<Video> filterVideos(const QList<Video>& videos, const VideoQuery& query, qint64 nowMs)
{
    const QSet<QString> languages(query.languages.cbegin(), query.languages.cend());

    // Skipping empty parts means that "a,,b" gives two slugs and that an empty text gives no
    // category filter.
    const QStringList categoryList = query.categorySlug.split(u',', Qt::SkipEmptyParts);
    const QSet<QString> categories(categoryList.cbegin(), categoryList.cend());

    // Kept optional so that a present but empty list differs from no list at all.
    std::optional<QSet<QString>> channelIds;
    if (query.channelIds)
        channelIds = QSet<QString>(query.channelIds->cbegin(), query.channelIds->cend());

    // Unknown type names are dropped, so a list made only of unknown names leaves the set empty
    // and switches this filter off.
    QSet<QString> typeSet;
    for (const QString& type : query.contentTypes)
        if (contentTypes().contains(type))
            typeSet.insert(type);
    // All four types together filter nothing.
    const bool useTypeSet = !typeSet.isEmpty() && typeSet.size() < contentTypes().size();

    // Times are compared as fixed-width ISO texts, the form the service uses throughout.
    QString notBefore;
    bool nothingRecentEnough = false;
    // An infinite or NaN hour count is ignored, as if no time limit were given.
    if (query.withinHours && std::isfinite(*query.withinHours)) {
        // One hour is 3,600,000 ms, so 1.5 hours puts the threshold 5,400,000 ms before nowMs. The
        // sum is done in double, where a huge hour count cannot overflow as it could in qint64.
        const double threshold = double(nowMs) - *query.withinHours * 3600000.0;
        // Beyond the years such a text can hold, nothing or everything passes.
        constexpr double kFirst = -62135596800000.0; // 0001-01-01T00:00:00.000Z
        constexpr double kLast = 253402300799999.0;  // 9999-12-31T23:59:59.999Z
        // A negative hour count puts the threshold in the future, which is how it can pass the
        // last year. This check and the next must come before the cast to qint64, which is
        // undefined for values out of range. A threshold at or before kFirst leaves notBefore
        // empty, so no time filter applies.
        if (threshold > kLast)
            nothingRecentEnough = true;
        else if (threshold > kFirst)
            notBefore = QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(threshold)), Qt::UTC)
                            .toString(Qt::ISODateWithMs);
    }
    if (nothingRecentEnough)
        return {};

    // Lower-casing here and on the titles below makes the search ignore case. simplified turns
    // tabs and repeated blanks into single blanks, so the split yields clean words, and a search
    // of blanks only yields none and filters nothing.
    const QStringList words = query.search.toLower().simplified().split(u' ', Qt::SkipEmptyParts);

    QList<Candidate> passing;
    for (const Video& video : videos) {
        if (!languages.isEmpty() && !languages.contains(video.language))
            continue;
        // One shared slug is enough for a video to pass.
        if (!categories.isEmpty()
            && std::none_of(video.categorySlugs.cbegin(), video.categorySlugs.cend(),
                            [&](const QString& slug) { return categories.contains(slug); }))
            continue;
        if (!query.channelId.isEmpty() && video.channelId != query.channelId)
            continue;
        if (channelIds && !channelIds->contains(video.channelId))
            continue;
        // A video without a known duration has an empty class, which never equals the non-empty
        // filter, so it is dropped.
        if (!query.duration.isEmpty() && durationClass(knownDuration(video)) != query.duration)
            continue;
        if (!query.liveStatus.isEmpty() && video.liveStatus != query.liveStatus)
            continue;
        if (!passesContentType(video, query.contentType, query.excludeUpcoming))
            continue;
        // Applies on top of contentType, so a video has to satisfy both when both are given.
        if (useTypeSet && !typeSet.contains(contentTypeOf(video)))
            continue;
        if (!notBefore.isEmpty() && video.publishedAt < notBefore)
            continue;

        // Stays 0 without a search, so the relevance order then comes down to newest first.
        int score = 0;
        if (!words.isEmpty()) {
            const QString title = video.title.toLower();
            const QString channelTitle = video.channelTitle.toLower();
            bool all = true;
            // Each word must occur somewhere in the title or the channel title, also inside a
            // longer word. A title hit counts 2 and a channel hit 1, never both: two words, one
            // found in the title and one only in the channel title, score 3.
            for (const QString& word : words) {
                if (title.contains(word))
                    score += 2;
                else if (channelTitle.contains(word))
                    score += 1;
                else {
                    all = false;
                    break;
                }
            }
            if (!all)
                continue;
        }
        // The address stays valid because the loop variable is a reference to the element in
        // videos, not a copy.
        passing.append({&video, score});
    }

    // The sorts are stable, so videos that compare equal keep their order from the input list.
    switch (sortOrderOf(query.sort)) {
    case SortOrder::Newest:
        std::stable_sort(passing.begin(), passing.end(), newerFirst);
        break;
    case SortOrder::Oldest:
        std::stable_sort(passing.begin(), passing.end(), [](const Candidate& a, const Candidate& b) {
            return a.video->publishedAt < b.video->publishedAt;
        });
        break;
    case SortOrder::Relevance:
        std::stable_sort(passing.begin(), passing.end(), [](const Candidate& a, const Candidate& b) {
            if (a.score != b.score)
                return a.score > b.score;
            return newerFirst(a, b);
        });
        break;
    case SortOrder::Longest:
    case SortOrder::Shortest: {
        const bool longest = sortOrderOf(query.sort) == SortOrder::Longest;
        std::stable_sort(passing.begin(), passing.end(),
                         [longest](const Candidate& a, const Candidate& b) {
                             // The comparison has three steps: known before unknown, then by
                             // length, then newest first. Since the first step ignores the
                             // direction, videos without a duration come last in both orders.
                             const auto da = knownDuration(*a.video);
                             const auto db = knownDuration(*b.video);
                             if (da.has_value() != db.has_value())
                                 return da.has_value(); // without a duration: last
                             // Checking da is enough, because here both durations are known or
                             // both are missing.
                             if (da && *da != *db)
                                 return longest ? *da > *db : *da < *db;
                             return newerFirst(a, b);
                         });
        break;
    }
    }

    qsizetype count = passing.size();
    // A limit above the number of matches returns them all, and a negative one returns none.
    // Neither the default of 36 nor the cap of 100 from pageLimit applies here.
    if (query.limit)
        count = std::clamp<qsizetype>(*query.limit, 0, count);
    QList<Video> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append(*passing[i].video);
    return out;
}

// ---------------------------------------------------------------- categories and topics

namespace {

// The Ukrainian title is not stored, because categoryTitle receives it from the caller.
struct CategoryEntry {
    QString ru;
    QString en;
    QString icon;
};

const QHash<QString, CategoryEntry>& categoryTable()
{
    // The slugs are the service's keys, spelling included ("kakraoke-…").
    static const QHash<QString, CategoryEntry> table{
        {u"sermons"_s, {u"Проповеди"_s, u"Sermons"_s, u"church"_s}},
        {u"bible-study"_s, {u"Библейские исследования"_s, u"Bible studies"_s, u"book-open"_s}},
        {u"sabbath-school"_s, {u"Субботняя школа"_s, u"Sabbath School"_s, u"notebook-pen"_s}},
        {u"interviews"_s,
         {u"Интервью и дискуссии"_s, u"Interviews and discussions"_s, u"messages-square"_s}},
        {u"family"_s, {u"Семья и отношения"_s, u"Family and relationships"_s, u"users"_s}},
        {u"youth"_s, {u"Молодёжь"_s, u"Youth"_s, u"sparkles"_s}},
        {u"health"_s, {u"Здоровье"_s, u"Health"_s, u"heart-pulse"_s}},
        {u"prophecy"_s, {u"Библейские пророчества"_s, u"Bible prophecy"_s, u"scroll-text"_s}},
        {u"church-history"_s, {u"История"_s, u"History"_s, u"landmark"_s}},
        {u"mission"_s, {u"Миссионерство"_s, u"Mission"_s, u"globe"_s}},
        {u"qa"_s, {u"Вопросы и ответы"_s, u"Questions and answers"_s, u"circle-question-mark"_s}},
        {u"testimonies"_s, {u"Свидетельства"_s, u"Testimonies"_s, u"heart-handshake"_s}},
        {u"documentaries"_s, {u"Документальные материалы"_s, u"Documentaries"_s, u"film"_s}},
        {u"shorts"_s, {u"Короткие видео"_s, u"Short videos"_s, u"smartphone"_s}},
        {u"other"_s, {u"Другое"_s, u"Other"_s, u"shapes"_s}},
        {u"khudozhni-filmy"_s,
         {u"Художественные фильмы"_s, u"Feature films"_s, u"clapperboard"_s}},
        // Lucide has no "musical notes"; "music" is its pair of notes.
        {u"muzyka"_s, {u"Музыка"_s, u"Music"_s, u"music"_s}},
        {u"chytannya-bibliyi"_s, {u"Чтение Библии"_s, u"Bible reading"_s, u"book-open-text"_s}},
        {u"audioknyhy"_s, {u"Аудиокниги"_s, u"Audiobooks"_s, u"headphones"_s}},
        {u"kakraoke-fonohramy"_s,
         {u"Караоке/фонограммы"_s, u"Karaoke/backing tracks"_s, u"mic-vocal"_s}},
        {u"dytyachi-prohramy"_s,
         {u"Детские программы"_s, u"Children's programmes"_s, u"blocks"_s}},
        {u"zhestovoyu-movoyu"_s, {u"На жестовом языке"_s, u"In sign language"_s, u"hand"_s}},
        {u"osvita"_s, {u"Образование"_s, u"Education"_s, u"graduation-cap"_s}},
    };
    return table;
}

// Maps topic slugs to icon names only; topic titles travel with the tags themselves.
const QHash<QString, QString>& topicTable()
{
    static const QHash<QString, QString> table{
        {u"zdorov-ya"_s, u"heart-pulse"_s},
        {u"bibliya"_s, u"book-open"_s},
        {u"shlyub-i-sim-ya"_s, u"users"_s},
        {u"prorotstva"_s, u"scroll-text"_s},
        {u"khrystyyanske-zhyttya"_s, u"footprints"_s},
        {u"bibliyni-personazhi"_s, u"user-round"_s},
        {u"molytva"_s, u"hand-heart"_s},
        {u"yevanheliya"_s, u"book-heart"_s},
        {u"viyna"_s, u"shield"_s},
        {u"zakon-bozhyy"_s, u"scale"_s},
        {u"ostanni-chasy"_s, u"hourglass"_s},
        {u"svyata-i-tradytsiyi"_s, u"calendar-heart"_s},
        {u"osnovy-viry"_s, u"anchor"_s},
        {u"prychastya"_s, u"grape"_s},
        {u"knyha-buttya"_s, u"sunrise"_s},
        {u"sluzhinnya"_s, u"hand-helping"_s},
        {u"anhely-i-demony"_s, u"feather"_s},
        {u"misiya"_s, u"globe"_s},
        {u"subota"_s, u"sunset"_s},
        {u"paskha"_s, u"cross"_s},
        {u"istoriya-khrystyyanstva"_s, u"landmark"_s},
        {u"druhe-pryshestya"_s, u"cloud"_s},
        {u"svyatylyshche"_s, u"tent"_s},
        {u"svyatyy-dukh"_s, u"bird"_s},
        {u"rizdvo"_s, u"star"_s},
        {u"khreshchennya"_s, u"droplets"_s},
        {u"tserkva-i-suspilstvo"_s, u"building-complex"_s},
        {u"zhyttya-pislya-smerti"_s, u"sprout"_s},
        {u"nauka-i-vira"_s, u"flask-conical"_s},
        {u"triytsya"_s, u"triangle"_s},
        {u"zalezhnosti"_s, u"ban"_s},
        {u"istoriya-ukrayiny"_s, u"flag"_s},
        {u"kultura-i-vira"_s, u"palette"_s},
        {u"relihiyi-svitu"_s, u"earth"_s},
        {u"stvorennya-svitu"_s, u"trees"_s},
        {u"reformatsiya"_s, u"hammer"_s},
        {u"okultyzm"_s, u"eye-off"_s},
        {u"evolyutsiya"_s, u"dna"_s},
        {u"papstvo"_s, u"crown"_s},
        {u"pryroda"_s, u"leaf"_s},
        {u"diva-mariya"_s, u"flower-2"_s},
        {u"astronomiya"_s, u"telescope"_s},
        {u"starodavniy-yehypet"_s, u"pyramid"_s},
        {u"islam"_s, u"moon"_s},
    };
    return table;
}

} // namespace

QString categoryTitle(const QString& language, const QString& slug, const QString& serviceTitle)
{
    const auto it = categoryTable().constFind(slug);
    if (it == categoryTable().cend())
        return serviceTitle;
    if (language == "ru"_L1)
        return it->ru;
    if (language == "en"_L1)
        return it->en;
    // Reached for a known slug in any language other than "ru" and "en", "uk" included.
    return serviceTitle;
}

QString categoryIcon(const QString& slug)
{
    const auto it = categoryTable().constFind(slug);
    // The fallback name must also be listed in vocabularyIcons; the same goes for "hash" and "mic"
    // below.
    return it == categoryTable().cend() ? u"folder"_s : it->icon;
}

QString topicIcon(const QString& slug)
{
    return topicTable().value(slug, u"hash"_s);
}

QString tagIcon(const QString& kind, const QString& slug)
{
    return kind == "person"_L1 ? u"mic"_s : topicIcon(slug);
}

QStringList vocabularyIcons()
{
    // These are the names written directly in the functions above and not in a table, so a new
    // fallback has to be added here by hand.
    QStringList icons{u"folder"_s, u"hash"_s, u"mic"_s};
    for (const CategoryEntry& entry : categoryTable())
        icons << entry.icon;
    icons << topicTable().values();
    // Several names occur more than once, such as "globe" for both a category and a topic.
    icons.removeDuplicates();
    // A QHash has no fixed iteration order; sorting makes the result the same on every run.
    icons.sort();
    return icons;
}

// ---------------------------------------------------------------- watch address

QString youtubeWatchUrl(const QString& youtubeId, std::optional<double> startSeconds)
{
    // Percent-encoding keeps characters such as "&" or "#" in the id from starting a new part of
    // the address. Letters, digits, "-" and "_" pass unchanged.
    QString url = "https://www.youtube.com/watch?v="_L1
                  + QString::fromLatin1(QUrl::toPercentEncoding(youtubeId));
    if (startSeconds && std::isfinite(*startSeconds)) {
        // 90.7 gives "&t=90s", while 0.9 rounds down to 0 and adds nothing.
        const double whole = std::floor(*startSeconds);
        if (whole > 0)
            url += "&t="_L1 + QString::number(whole, 'f', 0) + u's';
    }
    return url;
}

bool isYoutubeId(const QString& text)
{
    if (text.size() != 11)
        return false;
    // Compares against ASCII ranges, because a general letter test would also accept Cyrillic and
    // other scripts. Only the form is checked, not whether such a video exists.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
               || u == '_' || u == '-';
    });
}

// ---------------------------------------------------------------- transliteration

namespace {

// Latin form of a lower-case Cyrillic letter; null when the letter is not in the table,
// empty for the signs that vanish (ь, ъ).
const char* latinOf(char32_t lower)
{
    // Holds the forms used inside a word; wordInitialLatinOf replaces some of them at the start.
    // Upper-case letters are not listed, so the caller has to lower-case first.
    switch (lower) {
    case U'а': return "a";
    case U'б': return "b";
    case U'в': return "v";
    case U'г': return "h";
    case U'ґ': return "g";
    case U'д': return "d";
    case U'е': return "e";
    case U'є': return "ie";
    case U'ж': return "zh";
    case U'з': return "z";
    case U'и': return "y";
    case U'і': return "i";
    case U'ї': return "i";
    case U'й': return "i";
    case U'к': return "k";
    case U'л': return "l";
    case U'м': return "m";
    case U'н': return "n";
    case U'о': return "o";
    case U'п': return "p";
    case U'р': return "r";
    case U'с': return "s";
    case U'т': return "t";
    case U'у': return "u";
    case U'ф': return "f";
    case U'х': return "kh";
    case U'ц': return "ts";
    case U'ч': return "ch";
    case U'ш': return "sh";
    case U'щ': return "shch";
    case U'ь': return "";
    case U'ю': return "iu";
    case U'я': return "ia";
    case U'ы': return "y";
    case U'э': return "e";
    case U'ё': return "io";
    case U'ъ': return "";
    default: return nullptr;
    }
}

// Letters with a different form at the start of a word; null means that the form from latinOf
// stands.
const char* wordInitialLatinOf(char32_t lower)
{
    switch (lower) {
    case U'є': return "ye";
    case U'ї': return "yi";
    case U'й': return "y";
    case U'ю': return "yu";
    case U'я': return "ya";
    default: return nullptr;
    }
}

// Covers the straight and the curly apostrophe, the modifier letter and the backtick, all of which
// transliterate drops.
bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'\u02BC' || c == U'`';
}

} // namespace

QString transliterate(const QString& text)
{
    // UCS-4 makes each code point one element, so the looks at the previous and next character
    // never land on half of a surrogate pair.
    const QList<uint> chars = text.toUcs4();
    QString out;
    // Only an estimate of the growth, as one letter can become up to four; the string still grows
    // when needed.
    out.reserve(text.size() + text.size() / 4);
    bool atWordStart = true;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // Skipped without touching atWordStart, so the letter after an apostrophe inside a word
        // still takes its inner form: "м'я" becomes "mia", not "mya".
        if (isApostrophe(c))
            continue;
        const char32_t lower = QChar::toLower(c);
        const char* form = latinOf(lower);
        if (!form) {
            out.append(QString::fromUcs4(&c, 1));
            // Blanks and punctuation start a new word, while foreign letters and digits do not:
            // "а-я" gives "a-ya", but "5я" gives "5ia".
            atWordStart = !QChar::isLetterOrNumber(c);
            continue;
        }
        if (atWordStart) {
            if (const char* initial = wordInitialLatinOf(lower))
                form = initial;
        }
        // The pair "зг" becomes "zgh", since a plain "zh" would read as "ж": "згода" gives
        // "zghoda". The previous character is taken from the source text, so an apostrophe between
        // the two letters prevents the match.
        if (lower == U'г' && i > 0 && QChar::toLower(char32_t(chars[i - 1])) == U'з')
            form = "gh";
        QString latin = QString::fromLatin1(form);
        // The soft and hard signs give an empty text, and latin[0] would then be out of range.
        if (QChar::isUpper(c) && !latin.isEmpty()) {
            // The next letter decides how a form of several letters is capitalised: "Щука" gives
            // "Shchuka" and "ЩУКА" gives "SHCHUKA".
            const bool nextUpper = i + 1 < chars.size() && QChar::isUpper(char32_t(chars[i + 1]));
            if (nextUpper)
                latin = latin.toUpper();
            else
                latin[0] = latin[0].toUpper();
        }
        out += latin;
        atWordStart = false;
    }
    return out;
}

// ---------------------------------------------------------------- localized titles

static QString localizedTitleOf(const QString& kind, const QString& title,
                                const LocalizedTitles& titles, const QString& language)
{
    // A missing Russian title falls back to the original one as it stands; only English speaker
    // names are transliterated.
    if (language == "ru"_L1)
        return titles.ru.isEmpty() ? title : titles.ru;
    if (language == "en"_L1) {
        if (!titles.en.isEmpty())
            return titles.en;
        return kind == "person"_L1 ? transliterate(title) : title;
    }
    return title;
}

QString localizedTitle(const Tag& tag, const QString& language)
{
    return localizedTitleOf(tag.kind, tag.title, tag.titles, language);
}

QString localizedTitle(const TagRef& tag, const QString& language)
{
    return localizedTitleOf(tag.kind, tag.title, tag.titles, language);
}

QString localizedTitle(const Collection& collection, const QString& language)
{
    // Collections have no kind, so an empty one is passed and their titles are never
    // transliterated.
    return localizedTitleOf(QString(), collection.title, collection.titles, language);
}

QString tagRefTitle(const TagRef& ref, const QList<Tag>& known, const QString& language)
{
    // Both kind and slug are compared, so a speaker and a topic sharing a slug are not mixed up.
    // The first match decides alone: the reference's own titles are then not consulted, even if
    // the known tag has no translation.
    for (const Tag& tag : known)
        if (tag.kind == ref.kind && tag.slug == ref.slug)
            return localizedTitle(tag, language);
    return localizedTitle(ref, language);
}

} // namespace elmiro
