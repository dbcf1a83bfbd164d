/*
 * Compares the texts of the relative time, date, duration and count formatters with fixed
 * expectations, for the most part in Ukrainian, Russian and English. The _data slots hold the
 * tables, and the slot of the same name without the suffix formats one row and compares it. The
 * present moment and the time zone are passed in as arguments, so the results do not hang on the
 * clock or zone of the machine. Many rows sit right at a point where the unit, the rounding or the
 * plural form changes.
 */
#include "bounds.h"
#include "formatting.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <limits>

using namespace elmiro;

namespace {

// Noon UTC, so an offset of whole days lands at noon of another day, well away from a change of
// date. The format with milliseconds is needed to read the .000 part.
const qint64 kNow = QDateTime::fromString(QStringLiteral("2024-03-15T12:00:00.000Z"), Qt::ISODateWithMs)
                        .toMSecsSinceEpoch();

// Turns a moment into the UTC text that the formatters parse, milliseconds included, so that kNow
// + offset is read back exactly.
QString isoAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// Expected texts are what Intl gives in a browser (Node 20) for the same locale and input.
class TestFormatting : public QObject {
    Q_OBJECT
private slots:
    void relativeTime_data();
    void relativeTime();
    void relativeDateFollowsTheTimeZone();
    void unreadableTimesGiveEmptyText_data();
    void unreadableTimesGiveEmptyText();
    void dateTime_data();
    void dateTime();
    void duration_data();
    void duration();
    void count_data();
    void count();
    void unknownLocaleReadsAsUkrainian();
};

void TestFormatting::relativeTime_data()
{
    QTest::addColumn<QString>("locale");
    // Milliseconds from kNow: negative is the past, positive the future. Row names state the
    // distance, and 60e3, 3600e3 and 86400e3 are a minute, an hour and a day.
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("expected");
    // Ten seconds is a sixth of a minute and rounds to 0, for which there is a phrase instead of
    // "0 minutes ago".
    QTest::newRow("uk just now") << "uk" << qint64(-10e3) << QStringLiteral("цієї хвилини");
    QTest::newRow("ru just now") << "ru" << qint64(-10e3) << QStringLiteral("в эту минуту");
    QTest::newRow("en just now") << "en" << qint64(-10e3) << QStringLiteral("this minute");
    // Twenty seconds ahead also rounds to 0 minutes, and the phrase is the same as for the past.
    QTest::newRow("uk soon") << "uk" << qint64(20e3) << QStringLiteral("цієї хвилини");
    QTest::newRow("ru soon") << "ru" << qint64(20e3) << QStringLiteral("в эту минуту");
    QTest::newRow("en soon") << "en" << qint64(20e3) << QStringLiteral("this minute");
    // The unit is chosen before rounding. 59.6 minutes is still under an hour, so it stays in
    // minutes and then rounds to 60; it does not become "1 hour ago".
    QTest::newRow("uk 59.6 min ago") << "uk" << qint64(-59.6*60e3) << QStringLiteral("60 хвилин тому");
    QTest::newRow("ru 59.6 min ago") << "ru" << qint64(-59.6*60e3) << QStringLiteral("60 минут назад");
    QTest::newRow("en 59.6 min ago") << "en" << qint64(-59.6*60e3) << QStringLiteral("60 minutes ago");
    // One minute has no word of its own, unlike one day, so the number is written out.
    QTest::newRow("uk 1 min ago") << "uk" << qint64(-60e3) << QStringLiteral("1 хвилину тому");
    QTest::newRow("ru 1 min ago") << "ru" << qint64(-60e3) << QStringLiteral("1 минуту назад");
    QTest::newRow("en 1 min ago") << "en" << qint64(-60e3) << QStringLiteral("1 minute ago");
    // Ukrainian and Russian have three plural forms, and the rows for 1, 2 and 5 minutes touch
    // each of them: хвилину, хвилини, хвилин.
    QTest::newRow("uk 2 min ago") << "uk" << qint64(-120e3) << QStringLiteral("2 хвилини тому");
    QTest::newRow("ru 2 min ago") << "ru" << qint64(-120e3) << QStringLiteral("2 минуты назад");
    QTest::newRow("en 2 min ago") << "en" << qint64(-120e3) << QStringLiteral("2 minutes ago");
    // 21 takes the same form as 1 in Ukrainian and Russian, since the last digit decides; English
    // has the plain plural.
    QTest::newRow("uk 21 min ago") << "uk" << qint64(-21*60e3) << QStringLiteral("21 хвилину тому");
    QTest::newRow("ru 21 min ago") << "ru" << qint64(-21*60e3) << QStringLiteral("21 минуту назад");
    QTest::newRow("en 21 min ago") << "en" << qint64(-21*60e3) << QStringLiteral("21 minutes ago");
    QTest::newRow("uk in 5 min") << "uk" << qint64(5*60e3) << QStringLiteral("через 5 хвилин");
    QTest::newRow("ru in 5 min") << "ru" << qint64(5*60e3) << QStringLiteral("через 5 минут");
    QTest::newRow("en in 5 min") << "en" << qint64(5*60e3) << QStringLiteral("in 5 minutes");
    // 61 minutes is past the hour, so the unit is hours: 61 / 60 = 1.02, which rounds to 1.
    QTest::newRow("uk 61 min ago") << "uk" << qint64(-61*60e3) << QStringLiteral("1 годину тому");
    QTest::newRow("ru 61 min ago") << "ru" << qint64(-61*60e3) << QStringLiteral("1 час назад");
    QTest::newRow("en 61 min ago") << "en" << qint64(-61*60e3) << QStringLiteral("1 hour ago");
    QTest::newRow("uk 5 h ago") << "uk" << qint64(-5*3600e3) << QStringLiteral("5 годин тому");
    QTest::newRow("ru 5 h ago") << "ru" << qint64(-5*3600e3) << QStringLiteral("5 часов назад");
    QTest::newRow("en 5 h ago") << "en" << qint64(-5*3600e3) << QStringLiteral("5 hours ago");
    // As with 59.6 minutes, 23.6 hours is under a day, so it rounds to 24 hours and not to
    // "yesterday". 24 ends in 4 and takes the form used after 2.
    QTest::newRow("uk 23.6 h ago") << "uk" << qint64(-23.6*3600e3) << QStringLiteral("24 години тому");
    QTest::newRow("ru 23.6 h ago") << "ru" << qint64(-23.6*3600e3) << QStringLiteral("24 часа назад");
    QTest::newRow("en 23.6 h ago") << "en" << qint64(-23.6*3600e3) << QStringLiteral("24 hours ago");
    // Exactly 24 hours is the first distance counted in days, and one day back has a word in all
    // three languages.
    QTest::newRow("uk 1 day ago") << "uk" << qint64(-86400e3) << QStringLiteral("учора");
    QTest::newRow("ru 1 day ago") << "ru" << qint64(-86400e3) << QStringLiteral("вчера");
    QTest::newRow("en 1 day ago") << "en" << qint64(-86400e3) << QStringLiteral("yesterday");
    QTest::newRow("uk 1 day ahead") << "uk" << qint64(86400e3) << QStringLiteral("завтра");
    QTest::newRow("ru 1 day ahead") << "ru" << qint64(86400e3) << QStringLiteral("завтра");
    QTest::newRow("en 1 day ahead") << "en" << qint64(86400e3) << QStringLiteral("tomorrow");
    // Ukrainian and Russian have a word for two days ago and English has not, so the rows differ
    // in kind.
    QTest::newRow("uk 2 days ago") << "uk" << qint64(-2*86400e3) << QStringLiteral("позавчора");
    QTest::newRow("ru 2 days ago") << "ru" << qint64(-2*86400e3) << QStringLiteral("позавчера");
    QTest::newRow("en 2 days ago") << "en" << qint64(-2*86400e3) << QStringLiteral("2 days ago");
    QTest::newRow("uk 3 days ahead") << "uk" << qint64(3*86400e3) << QStringLiteral("через 3 дні");
    QTest::newRow("ru 3 days ahead") << "ru" << qint64(3*86400e3) << QStringLiteral("через 3 дня");
    QTest::newRow("en 3 days ahead") << "en" << qint64(3*86400e3) << QStringLiteral("in 3 days");
    // 6.6 days is still inside the week, so the text stays relative and rounds to 7 days.
    QTest::newRow("uk 6.6 days ago") << "uk" << qint64(-6.6*86400e3) << QStringLiteral("7 днів тому");
    QTest::newRow("ru 6.6 days ago") << "ru" << qint64(-6.6*86400e3) << QStringLiteral("7 дней назад");
    QTest::newRow("en 6.6 days ago") << "en" << qint64(-6.6*86400e3) << QStringLiteral("7 days ago");
    // At exactly 7 days the text turns into a date: 15 March less 7 days is 8 March. Together with
    // the rows above, this fixes the limit as less than 7 days, measured before rounding.
    QTest::newRow("uk 7 days ago") << "uk" << qint64(-7*86400e3) << QStringLiteral("8 бер. 2024 р.");
    QTest::newRow("ru 7 days ago") << "ru" << qint64(-7*86400e3) << QStringLiteral("8 мар. 2024 г.");
    QTest::newRow("en 7 days ago") << "en" << qint64(-7*86400e3) << QStringLiteral("Mar 8, 2024");
    // The switch to a date holds for the future too. 16 days lead to 31 March and 14 more to 14
    // April.
    QTest::newRow("uk 30 days ahead") << "uk" << qint64(30*86400e3) << QStringLiteral("14 квіт. 2024 р.");
    QTest::newRow("ru 30 days ahead") << "ru" << qint64(30*86400e3) << QStringLiteral("14 апр. 2024 г.");
    QTest::newRow("en 30 days ahead") << "en" << qint64(30*86400e3) << QStringLiteral("Apr 14, 2024");
    // 366 days back, over 29 February 2024, is 15 March 2023, and another 34 days give 9 February
    // 2023. The year is written out in the nearer dates as well.
    QTest::newRow("uk 400 days ago") << "uk" << qint64(-400*86400e3) << QStringLiteral("9 лют. 2023 р.");
    QTest::newRow("ru 400 days ago") << "ru" << qint64(-400*86400e3) << QStringLiteral("9 февр. 2023 г.");
    QTest::newRow("en 400 days ago") << "en" << qint64(-400*86400e3) << QStringLiteral("Feb 9, 2023");
    // Halves round towards the future, as Math.round does in JavaScript: -0.5 becomes 0 here,
    // while +0.5 in the last three rows becomes 1. Rounding halves away from zero, as std::round
    // does, would give "1 minute ago".
    QTest::newRow("uk half minute ago") << "uk" << qint64(-30e3) << QStringLiteral("цієї хвилини");
    QTest::newRow("ru half minute ago") << "ru" << qint64(-30e3) << QStringLiteral("в эту минуту");
    QTest::newRow("en half minute ago") << "en" << qint64(-30e3) << QStringLiteral("this minute");
    // The offset is an hour and a half: +1.5 rounds up to 2.
    QTest::newRow("uk half hour ahead") << "uk" << qint64(1.5*3600e3) << QStringLiteral("через 2 години");
    QTest::newRow("ru half hour ahead") << "ru" << qint64(1.5*3600e3) << QStringLiteral("через 2 часа");
    QTest::newRow("en half hour ahead") << "en" << qint64(1.5*3600e3) << QStringLiteral("in 2 hours");
    // -1.5 rounds up to -1, so the same distance reads as 1 hour in the past but 2 hours in the
    // future.
    QTest::newRow("uk half hour ago") << "uk" << qint64(-1.5*3600e3) << QStringLiteral("1 годину тому");
    QTest::newRow("ru half hour ago") << "ru" << qint64(-1.5*3600e3) << QStringLiteral("1 час назад");
    QTest::newRow("en half hour ago") << "en" << qint64(-1.5*3600e3) << QStringLiteral("1 hour ago");
    QTest::newRow("uk half minute ahead") << "uk" << qint64(30e3) << QStringLiteral("через 1 хвилину");
    QTest::newRow("ru half minute ahead") << "ru" << qint64(30e3) << QStringLiteral("через 1 минуту");
    QTest::newRow("en half minute ahead") << "en" << qint64(30e3) << QStringLiteral("in 1 minute");
}

void TestFormatting::relativeTime()
{
    QFETCH(QString, locale);
    QFETCH(qint64, offset);
    QFETCH(QString, expected);
    QCOMPARE(formatRelativeTime(isoAt(kNow + offset), locale, kNow, QStringLiteral("UTC")), expected);
}

// The moment is seven and a half days before kNow, so a date is shown, and the zone decides which
// one: 23:30 UTC on 7 March is 01:30 on 8 March in Kyiv, at UTC+2. Further down, 13:00+02:00 is
// 11:00 UTC, an hour before kNow; with the offset ignored it would be an hour ahead.
void TestFormatting::relativeDateFollowsTheTimeZone()
{
    const QString time = QStringLiteral("2024-03-07T23:30:00.000Z");
    QCOMPARE(formatRelativeTime(time, "en", kNow, "UTC"), QStringLiteral("Mar 7, 2024"));
    QCOMPARE(formatRelativeTime(time, "en", kNow, "Europe/Kyiv"), QStringLiteral("Mar 8, 2024"));
    // Offsets and a date alone (midnight UTC) read as in JavaScript.
    QCOMPARE(formatRelativeTime("2024-03-15T13:00:00.000+02:00", "en", kNow, "UTC"),
             QStringLiteral("1 hour ago"));
    // Fourteen and a half days back, so the text is a date and not a relative time.
    QCOMPARE(formatRelativeTime("2024-03-01", "en", kNow, "UTC"), QStringLiteral("Mar 1, 2024"));
}

void TestFormatting::unreadableTimesGiveEmptyText_data()
{
    QTest::addColumn<QString>("time");
    QTest::newRow("empty") << QString();
    QTest::newRow("words") << "yesterday";
    // This row and the next two have the right shape but name a month, hour or day that does not
    // exist, so checking the pattern alone is not enough.
    QTest::newRow("month 13") << "2024-13-01T00:00:00.000Z";
    QTest::newRow("hour 25") << "2024-03-15T25:00:00.000Z";
    // February 2024 has 29 days. The text must be refused and not rolled over to 1 March.
    QTest::newRow("day 30 of February") << "2024-02-30";
}

void TestFormatting::unreadableTimesGiveEmptyText()
{
    QFETCH(QString, time);
    // Both formatters are held to the same rule in all three locales: no error text and no made-up
    // date.
    for (const char* locale : {"uk", "ru", "en"}) {
        QCOMPARE(formatRelativeTime(time, locale, kNow, "UTC"), QString());
        QCOMPARE(formatDateTime(time, locale, "UTC"), QString());
    }
}

void TestFormatting::dateTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("expected");
    // Ukrainian and Russian use the 24-hour clock and put the day first; English puts the month
    // first and uses the 12-hour clock, so 18:30 becomes 6:30.
    QTest::newRow("uk 2024-03-15T18:30:00.000Z UTC") << "uk" << "2024-03-15T18:30:00.000Z" << "UTC" << QStringLiteral("15 бер. 2024 р., 18:30");
    QTest::newRow("ru 2024-03-15T18:30:00.000Z UTC") << "ru" << "2024-03-15T18:30:00.000Z" << "UTC" << QStringLiteral("15 мар. 2024 г., 18:30");
    QTest::newRow("en 2024-03-15T18:30:00.000Z UTC") << "en" << "2024-03-15T18:30:00.000Z" << "UTC" << QStringLiteral("Mar 15, 2024, 6:30 PM");
    // A one-digit hour is padded in Ukrainian and Russian, 07:05, but not in English. The day, 1,
    // is padded in none of them.
    QTest::newRow("uk 2024-12-01T07:05:00.000Z UTC") << "uk" << "2024-12-01T07:05:00.000Z" << "UTC" << QStringLiteral("1 груд. 2024 р., 07:05");
    QTest::newRow("ru 2024-12-01T07:05:00.000Z UTC") << "ru" << "2024-12-01T07:05:00.000Z" << "UTC" << QStringLiteral("1 дек. 2024 г., 07:05");
    QTest::newRow("en 2024-12-01T07:05:00.000Z UTC") << "en" << "2024-12-01T07:05:00.000Z" << "UTC" << QStringLiteral("Dec 1, 2024, 7:05 AM");
    // Midnight is 00:00 on the 24-hour clock and 12:00 AM on the other. The Russian form мая is a
    // whole word and has no full stop, unlike мар. and дек.
    QTest::newRow("uk 2024-05-09T00:00:00.000Z UTC") << "uk" << "2024-05-09T00:00:00.000Z" << "UTC" << QStringLiteral("9 трав. 2024 р., 00:00");
    QTest::newRow("ru 2024-05-09T00:00:00.000Z UTC") << "ru" << "2024-05-09T00:00:00.000Z" << "UTC" << QStringLiteral("9 мая 2024 г., 00:00");
    QTest::newRow("en 2024-05-09T00:00:00.000Z UTC") << "en" << "2024-05-09T00:00:00.000Z" << "UTC" << QStringLiteral("May 9, 2024, 12:00 AM");
    // Kyiv is at UTC+3 in May, so 22:00 on the 8th becomes 01:00 on the 9th: the zone must be
    // applied before the date is taken, not only to the hour.
    QTest::newRow("uk 2024-05-08T22:00:00.000Z Europe/Kyiv") << "uk" << "2024-05-08T22:00:00.000Z" << "Europe/Kyiv" << QStringLiteral("9 трав. 2024 р., 01:00");
    QTest::newRow("ru 2024-05-08T22:00:00.000Z Europe/Kyiv") << "ru" << "2024-05-08T22:00:00.000Z" << "Europe/Kyiv" << QStringLiteral("9 мая 2024 г., 01:00");
    QTest::newRow("en 2024-05-08T22:00:00.000Z Europe/Kyiv") << "en" << "2024-05-08T22:00:00.000Z" << "Europe/Kyiv" << QStringLiteral("May 9, 2024, 1:00 AM");
    // New York is at UTC-5 in January: 13:45 becomes 08:45 on the same day.
    QTest::newRow("uk 2024-01-20T13:45:00.000Z America/New_York") << "uk" << "2024-01-20T13:45:00.000Z" << "America/New_York" << QStringLiteral("20 січ. 2024 р., 08:45");
    QTest::newRow("ru 2024-01-20T13:45:00.000Z America/New_York") << "ru" << "2024-01-20T13:45:00.000Z" << "America/New_York" << QStringLiteral("20 янв. 2024 г., 08:45");
    QTest::newRow("en 2024-01-20T13:45:00.000Z America/New_York") << "en" << "2024-01-20T13:45:00.000Z" << "America/New_York" << QStringLiteral("Jan 20, 2024, 8:45 AM");
}

void TestFormatting::dateTime()
{
    QFETCH(QString, locale);
    QFETCH(QString, time);
    QFETCH(QString, zone);
    QFETCH(QString, expected);
    QCOMPARE(formatDateTime(time, locale, zone), expected);
}

void TestFormatting::duration_data()
{
    QTest::addColumn<std::optional<double>>("seconds");
    QTest::addColumn<QString>("expected");
    // An unknown length gives empty text, which differs from a known length of 0, shown as 0:00.
    QTest::newRow("none") << std::optional<double>() << QString();
    // Negative, NaN and infinite lengths are treated like a missing one.
    QTest::newRow("negative") << std::optional<double>(-1) << QString();
    QTest::newRow("not a number") << std::optional<double>(std::nan("")) << QString();
    QTest::newRow("infinite") << std::optional<double>(std::numeric_limits<double>::infinity())
                              << QString();
    // Minutes are not padded when they come first, but seconds have two digits: 0:00, 0:05.
    QTest::newRow("0") << std::optional<double>(0) << "0:00";
    QTest::newRow("5") << std::optional<double>(5) << "0:05";
    // Seconds are cut, not rounded: rounding 59.9 would announce a full minute that the video does
    // not reach.
    QTest::newRow("59.9 rounds down") << std::optional<double>(59.9) << "0:59";
    QTest::newRow("60") << std::optional<double>(60) << "1:00";
    QTest::newRow("3599") << std::optional<double>(3599) << "59:59";
    // The hour part appears from 3600 seconds on, and the minutes are then padded too; 3599 is
    // still 59:59.
    QTest::newRow("3600") << std::optional<double>(3600) << "1:00:00";
    // 3661 = 3600 + 60 + 1, and the .7 is dropped.
    QTest::newRow("3661.7") << std::optional<double>(3661.7) << "1:01:01";
    // 360000 / 3600 = 100. Hours go on past 24 and are not turned into days.
    QTest::newRow("100 hours") << std::optional<double>(360000) << "100:00:00";
    // Lengths no video has (a broken catalogue record) draw no badge, not 300 digits.
    QTest::newRow("the longest") << std::optional<double>(bounds::kMaxSeconds) << "277777:46:40";
    // The limit itself is still shown: 277777 hours, 46 minutes and 40 seconds are 1,000,000,000
    // seconds. One second more gives empty text.
    QTest::newRow("beyond the longest") << std::optional<double>(bounds::kMaxSeconds + 1) << QString();
    // 2^63 is the first value above the range of qint64. Converting it to that type is undefined
    // in C++, so the bound has to be tested on the double.
    QTest::newRow("2^63") << std::optional<double>(9223372036854775808.0) << QString();
    QTest::newRow("1e308") << std::optional<double>(1e308) << QString();
}

void TestFormatting::duration()
{
    QFETCH(std::optional<double>, seconds);
    QFETCH(QString, expected);
    QCOMPARE(formatDuration(seconds), expected);
}

void TestFormatting::count_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("uk 0") << "uk" << 0.0 << QStringLiteral("0");
    QTest::newRow("ru 0") << "ru" << 0.0 << QStringLiteral("0");
    QTest::newRow("en 0") << "en" << 0.0 << QStringLiteral("0");
    QTest::newRow("uk 999") << "uk" << 999.0 << QStringLiteral("999");
    QTest::newRow("ru 999") << "ru" << 999.0 << QStringLiteral("999");
    QTest::newRow("en 999") << "en" << 999.0 << QStringLiteral("999");
    QTest::newRow("uk 1000") << "uk" << 1000.0 << QStringLiteral("1\u00A0000");
    QTest::newRow("ru 1000") << "ru" << 1000.0 << QStringLiteral("1\u00A0000");
    QTest::newRow("en 1000") << "en" << 1000.0 << QStringLiteral("1,000");
    // At most one decimal is kept: 1234.56 becomes 1234.6, with a decimal comma in Ukrainian and
    // Russian.
    QTest::newRow("uk 1234.56") << "uk" << 1234.56 << QStringLiteral("1\u00A0234,6");
    QTest::newRow("ru 1234.56") << "ru" << 1234.56 << QStringLiteral("1\u00A0234,6");
    QTest::newRow("en 1234.56") << "en" << 1234.56 << QStringLiteral("1,234.6");
    QTest::newRow("uk 9999") << "uk" << 9999.0 << QStringLiteral("9\u00A0999");
    QTest::newRow("ru 9999") << "ru" << 9999.0 << QStringLiteral("9\u00A0999");
    QTest::newRow("en 9999") << "en" << 9999.0 << QStringLiteral("9,999");
    // The style is chosen before rounding: 9999.96 is below 10000, so it is written in full and
    // rounds to 10,000, not to 10K.
    QTest::newRow("uk 9999.96") << "uk" << 9999.96 << QStringLiteral("10\u00A0000");
    QTest::newRow("ru 9999.96") << "ru" << 9999.96 << QStringLiteral("10\u00A0000");
    QTest::newRow("en 9999.96") << "en" << 9999.96 << QStringLiteral("10,000");
    // From exactly 10000 on the short form is used, and a whole number carries no ".0".
    QTest::newRow("uk 10000") << "uk" << 10000.0 << QStringLiteral("10\u00A0тис.");
    QTest::newRow("ru 10000") << "ru" << 10000.0 << QStringLiteral("10\u00A0тыс.");
    QTest::newRow("en 10000") << "en" << 10000.0 << QStringLiteral("10K");
    QTest::newRow("uk 12345") << "uk" << 12345.0 << QStringLiteral("12,3\u00A0тис.");
    QTest::newRow("ru 12345") << "ru" << 12345.0 << QStringLiteral("12,3\u00A0тыс.");
    QTest::newRow("en 12345") << "en" << 12345.0 << QStringLiteral("12.3K");
    // 12.25 thousand lies halfway and goes up to 12.3; rounding halves to the even digit would
    // give 12.2.
    QTest::newRow("uk 12250") << "uk" << 12250.0 << QStringLiteral("12,3\u00A0тис.");
    QTest::newRow("ru 12250") << "ru" << 12250.0 << QStringLiteral("12,3\u00A0тыс.");
    QTest::newRow("en 12250") << "en" << 12250.0 << QStringLiteral("12.3K");
    // 99.95 thousand rounds to 100.0, and the zero after the point is dropped.
    QTest::newRow("uk 99950") << "uk" << 99950.0 << QStringLiteral("100\u00A0тис.");
    QTest::newRow("ru 99950") << "ru" << 99950.0 << QStringLiteral("100\u00A0тыс.");
    QTest::newRow("en 99950") << "en" << 99950.0 << QStringLiteral("100K");
    QTest::newRow("uk 123456") << "uk" << 123456.0 << QStringLiteral("123,5\u00A0тис.");
    QTest::newRow("ru 123456") << "ru" << 123456.0 << QStringLiteral("123,5\u00A0тыс.");
    QTest::newRow("en 123456") << "en" << 123456.0 << QStringLiteral("123.5K");
    // 999.999 thousand would round to 1000 thousand, so the text moves on to the next unit and
    // reads 1 million.
    QTest::newRow("uk 999999") << "uk" << 999999.0 << QStringLiteral("1\u00A0млн");
    QTest::newRow("ru 999999") << "ru" << 999999.0 << QStringLiteral("1\u00A0млн");
    QTest::newRow("en 999999") << "en" << 999999.0 << QStringLiteral("1M");
    // The short words for million and billion have no full stop in Ukrainian and Russian, while
    // the one for thousand has.
    QTest::newRow("uk 1234567") << "uk" << 1234567.0 << QStringLiteral("1,2\u00A0млн");
    QTest::newRow("ru 1234567") << "ru" << 1234567.0 << QStringLiteral("1,2\u00A0млн");
    QTest::newRow("en 1234567") << "en" << 1234567.0 << QStringLiteral("1.2M");
    QTest::newRow("uk 2500000000") << "uk" << 2500000000.0 << QStringLiteral("2,5\u00A0млрд");
    QTest::newRow("ru 2500000000") << "ru" << 2500000000.0 << QStringLiteral("2,5\u00A0млрд");
    QTest::newRow("en 2500000000") << "en" << 2500000000.0 << QStringLiteral("2.5B");
    // Small values keep one decimal as well, and the half goes up: 0.25 becomes 0.3.
    QTest::newRow("uk 0.25") << "uk" << 0.25 << QStringLiteral("0,3");
    QTest::newRow("ru 0.25") << "ru" << 0.25 << QStringLiteral("0,3");
    QTest::newRow("en 0.25") << "en" << 0.25 << QStringLiteral("0.3");
}

void TestFormatting::count()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatCount(value, locale), expected);
}

void TestFormatting::unknownLocaleReadsAsUkrainian()
{
    // "de" is compared with the result for "uk", not with a fixed text, so this line holds even if
    // the Ukrainian wording changes.
    QCOMPARE(formatCount(12345, "de"), formatCount(12345, "uk"));
    // An empty locale falls back in the same way. The moment is exactly one day before kNow, which
    // has its own word in Ukrainian.
    QCOMPARE(formatRelativeTime(isoAt(kNow - 86400000), QString(), kNow, "UTC"),
             QStringLiteral("учора"));
}

QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
