/*
 * Renders catalogue times, durations and counts as short text in Ukrainian, Russian or English,
 * matching what a browser's Intl would show. The time functions parse the text to milliseconds,
 * narrow the locale to one of the three, take a formatter from a per-thread cache and convert the
 * ICU result to a QString. Counts follow the same path without the parsing, and durations need
 * neither ICU nor a locale. Input that cannot be read, or a formatter that could not be made,
 * gives an empty string.
 */
#include "formatting.h"

#include "bounds.h"

#include <QDateTime>
#include <QRegularExpression>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace elmiro {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// The match is exact, so "en-US" or an empty name falls to Ukrainian. This also keeps the caches
// to three locales.
QString interfaceLocale(const QString& locale)
{
    if (locale == "ru"_L1 || locale == "en"_L1)
        return locale;
    return u"uk"_s;
}

// Both libraries store UTF-16, so the units are copied unchanged. The length is passed because
// ICU's buffer need not end in a zero.
QString toQString(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

// Browsers put a plain space where CLDR 42 and later put U+202F (before "AM"/"PM"), since
// too many pages parsed the old form; the interface shows what a browser shows.
QString browserSpaces(QString text)
{
    return text.replace(QChar(0x202F), u' ');
}

// JavaScript's Math.round: halves go towards +infinity.
double jsRound(double x)
{
    // The two differ for negative halves: -1.5 becomes -1 here, where std::round would give -2.
    return std::floor(x + 0.5);
}

// ICU formatters are costly to make; each thread keeps its own per locale and zone.
struct DateFormatters {
    // Any of these is null when ICU could not build it, so users check before calling.
    std::unique_ptr<icu::RelativeDateTimeFormatter> relative;
    std::unique_ptr<icu::DateFormat> date;     // day, short month, year
    std::unique_ptr<icu::DateFormat> dateTime; // medium date, short time
};

// An empty name takes the default zone at this moment; cached formatters keep it even if the
// default changes later. ICU answers an unknown name with a zone that behaves like GMT.
std::unique_ptr<icu::TimeZone> makeZone(const QString& timeZone)
{
    if (timeZone.isEmpty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toIcu(timeZone)));
}

// The reference stays valid while the thread runs, because map nodes do not move and nothing is
// erased. It must not be handed to another thread.
DateFormatters& dateFormatters(const QString& locale, const QString& timeZone)
{
    thread_local std::map<std::pair<QString, QString>, DateFormatters> cache;
    auto [it, inserted] = cache.try_emplace({locale, timeZone});
    // The entry exists before its formatters are built, so a failed build is remembered as null
    // members and not tried again.
    if (!inserted)
        return it->second;

    const icu::Locale icuLocale(locale.toLatin1().constData());
    DateFormatters& f = it->second;
    UErrorCode status = U_ZERO_ERROR;
    f.relative = std::make_unique<icu::RelativeDateTimeFormatter>(icuLocale, status);
    // ICU calls do nothing when given a failed status, so it is cleared before the pattern work;
    // dates still work if the relative formatter failed.
    if (U_FAILURE(status))
        f.relative.reset();

    // The date alone the way Intl builds it from its options: the best pattern of the
    // locale for the skeleton "yMMMd".
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern = generator->getBestPattern(
            icu::UnicodeString(u"yMMMd"), UDATPG_MATCH_HOUR_FIELD_LENGTH, status);
        if (U_SUCCESS(status)) {
            auto date = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
            if (U_SUCCESS(status))
                f.date = std::move(date);
        }
    }

    f.dateTime.reset(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort,
                                                icuLocale));

    // adoptTimeZone takes ownership, so each format needs a zone of its own. The relative
    // formatter gets none, as it only sees differences.
    for (icu::DateFormat* format : {f.date.get(), f.dateTime.get()})
        if (format)
            format->adoptTimeZone(makeZone(timeZone).release());
    return f;
}

QString formatDate(icu::DateFormat* format, qint64 ms)
{
    if (!format)
        return {};
    icu::UnicodeString out;
    format->format(UDate(ms), out);
    return browserSpaces(toQString(out));
}

// At most one decimal is shown: in English 12345 reads "12.3K" in compact form. Compact and plain
// formatters are cached separately.
const icu::number::LocalizedNumberFormatter& countFormatter(const QString& locale, bool compact)
{
    using namespace icu::number;
    thread_local std::map<std::pair<QString, bool>, LocalizedNumberFormatter> cache;
    auto it = cache.find({locale, compact});
    if (it == cache.end()) {
        // Intl's defaults differ from ICU's: halves round away from zero ("halfExpand"),
        // and compact forms group only from two digits on ("min2").
        LocalizedNumberFormatter f =
            NumberFormatter::withLocale(icu::Locale(locale.toLatin1().constData()))
                .precision(Precision::minMaxFraction(0, 1))
                .roundingMode(UNUM_ROUND_HALFUP)
                .grouping(compact ? UNUM_GROUPING_MIN2 : UNUM_GROUPING_AUTO);
        if (compact)
            f = f.notation(Notation::compactShort());
        it = cache.emplace(std::pair{locale, compact}, std::move(f)).first;
    }
    return it->second;
}

} // namespace

std::optional<qint64> parseCatalogueTime(const QString& time)
{
    const QString text = time.trimmed();
    // A date alone means midnight UTC, as in JavaScript.
    static const QRegularExpression dateOnly(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    // Handled apart because Qt would read a bare date as local midnight. The pattern checks only
    // the shape, so "2024-02-30" gets this far and is rejected as invalid.
    if (dateOnly.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        return QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    }
    // A trailing Z or offset is honoured; without one, Qt takes the time as local.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toMSecsSinceEpoch();
}

QString formatRelativeTime(const QString& time, const QString& locale, qint64 nowMs,
                           const QString& timeZone)
{
    const std::optional<qint64> at = parseCatalogueTime(time);
    if (!at)
        return {};
    const QString loc = interfaceLocale(locale);
    DateFormatters& f = dateFormatters(loc, timeZone);

    // Negative for the past, positive for the future; ICU chooses "ago" or "in" from the sign.
    const double diff = double(*at) - double(nowMs);
    // From exactly seven days away, in either direction, the date replaces the relative wording.
    if (std::abs(diff) >= 7.0 * kDay)
        return formatDate(f.date.get(), *at);
    if (!f.relative)
        return {};

    double value;
    URelativeDateTimeUnit unit;
    // The unit is chosen before rounding, so 59.6 minutes ago becomes -60 minutes, not an hour,
    // and 90 minutes ago becomes -1 hour.
    if (std::abs(diff) < kHour) {
        value = jsRound(diff / kMinute);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (std::abs(diff) < kDay) {
        value = jsRound(diff / kHour);
        unit = UDAT_REL_UNIT_HOUR;
    } else {
        value = jsRound(diff / kDay);
        unit = UDAT_REL_UNIT_DAY;
    }
    // Words where the locale has them ("yesterday", "this minute"), numbers otherwise.
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    f.relative->format(value, unit, out, status);
    return U_SUCCESS(status) ? toQString(out) : QString();
}

QString formatDateTime(const QString& time, const QString& locale, const QString& timeZone)
{
    const std::optional<qint64> at = parseCatalogueTime(time);
    if (!at)
        return {};
    return formatDate(dateFormatters(interfaceLocale(locale), timeZone).dateTime.get(), *at);
}

QString formatDuration(std::optional<double> seconds)
{
    // bounds::seconds decides which lengths are usable; a rejected or absent one gives empty text,
    // not "0:00".
    const std::optional<double> bounded = seconds ? bounds::seconds(*seconds) : std::nullopt;
    if (!bounded)
        return {};
    const int total = int(*bounded);
    // A total of 3725 gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "1:02:05"; 65
    // gives "1:05", as leading minutes are not padded.
    const int hours = total / 3600;
    const int minutes = total / 60 % 60;
    const int secs = total % 60;
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    if (hours >= 1)
        return QString::number(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(secs);
    return QString::number(minutes) + u':' + twoDigits(secs);
}

QString formatCount(double value, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Compact form starts at 10000, so 9999 is still written in full. Both calls share one status:
    // if formatting fails, toString does nothing and the single check below catches it.
    const icu::UnicodeString out =
        countFormatter(interfaceLocale(locale), value >= 10000).formatDouble(value, status)
            .toString(status);
    return U_SUCCESS(status) ? toQString(out) : QString();
}

} // namespace elmiro
