#pragma once

#include "entities.h"
#include "videoquery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace elmiro {

// The fixed knowledge the interface holds about the catalogue: languages, duration
// classes, content types, category and topic titles and icons, watch addresses and the
// transliteration of names. Pure functions; nothing here changes at run time.

// The catalogue's languages in their fixed order, and "und" for an undetermined one.
const QStringList& catalogueLanguages(); // "uk", "ru", "en"
inline constexpr auto kUndeterminedLanguage = "und";
bool isCatalogueLanguage(const QString& code);
// Known codes of `codes` in the fixed order ("und" last), each once; unknown codes dropped.
QStringList orderedLanguages(const QStringList& codes);
// Text keys of a language's name ("languages.uk") and short form ("languages.short.uk").
QString languageNameKey(const QString& code);
QString languageShortKey(const QString& code);

// "short" (under 600 s), "medium" (600 to 2400 s) or "long"; empty without a duration.
QString durationClass(std::optional<double> seconds);
// Text key of a duration class ("filters.durationShort"), empty for an unknown class.
QString durationClassTextKey(const QString& durationClass);

// "upcoming", "broadcast", "shorts" or "video", tested in that order.
QString contentTypeOf(const Video& video);
const QStringList& contentTypes(); // "video", "shorts", "broadcast", "upcoming"
// Text key of a content type ("filters.typeVideo"), empty for an unknown type.
QString contentTypeTextKey(const QString& contentType);

// The videos of `videos` that pass every filter of `query`, in its order, cut to its
// `limit` when given. `nowMs` (milliseconds since the epoch) anchors `withinHours`.
QList<Video> filterVideos(const QList<Video>& videos, const VideoQuery& query, qint64 nowMs);

// Russian or English title of a category by slug; the service's (Ukrainian) title
// otherwise, and for every slug the table does not know.
QString categoryTitle(const QString& language, const QString& slug, const QString& serviceTitle);
// Lucide icon names; "folder", "hash" and "mic" are the fallbacks.
QString categoryIcon(const QString& slug);
QString topicIcon(const QString& slug);
QString tagIcon(const QString& kind, const QString& slug); // speakers always "mic"
// Every icon name the functions above can answer, fallbacks included; the packed icon
// set must hold each of them.
QStringList vocabularyIcons();

// The video site's watch address; "t" only when the whole seconds of `startSeconds` are above 0.
QString youtubeWatchUrl(const QString& youtubeId, std::optional<double> startSeconds = {});
// Exactly 11 characters from A–Z, a–z, 0–9, "_" and "-".
bool isYoutubeId(const QString& text);

// Cyrillic to Latin by the Ukrainian national romanisation (plus ы, э, ё, ъ);
// other characters pass unchanged and apostrophes are dropped.
QString transliterate(const QString& text);

// The title of a speaker, topic or collection in `language`: "ru"/"en" from `titles`,
// an English speaker name without one transliterated, the Ukrainian title otherwise.
QString localizedTitle(const Tag& tag, const QString& language);
QString localizedTitle(const TagRef& tag, const QString& language);
QString localizedTitle(const Collection& collection, const QString& language);
// The title of a video's speaker or topic in `language`, the one its own page shows: that
// of the catalogue's tag of the same kind and slug in `known` when there is one (a video
// carries its tags' translations only sometimes), the reference's own otherwise.
QString tagRefTitle(const TagRef& ref, const QList<Tag>& known, const QString& language);

} // namespace elmiro
