/*
 * Checks the rules that turn catalogue data into what a viewer sees: duration classes, content
 * types, local filtering and sorting, localized titles, icons, transliteration, watch addresses
 * and language lists. Most tests are tables whose rows sit on the boundaries of a rule. The filter
 * rows share one list of eight videos and one fixed time, so their expected results can be worked
 * out by hand. Two tests compare the vocabulary with data kept elsewhere, the packed icon list and
 * the text dictionaries, so that a new icon or key cannot be forgotten there.
 */
#include "texts.h"
#include "vocabulary.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <cmath>

using namespace elmiro;

namespace {

// A fixed noon in UTC takes the place of the current time, so rows with withinHours give the same
// result on any day.
const qint64 kNow = QDateTime::fromString(QStringLiteral("2024-03-15T12:00:00.000Z"), Qt::ISODateWithMs)
                        .toMSecsSinceEpoch();

// Duration is optional, because a running or announced broadcast has none yet; the live status
// defaults to an ordinary upload.
Video video(const QString& id, const QString& title, const QString& channelTitle,
            const QString& channelId, const QString& publishedAt, std::optional<double> duration,
            const QString& language, const QStringList& categories,
            const QString& liveStatus = QStringLiteral("none"))
{
    Video v;
    v.id = id;
    v.title = title;
    v.channelTitle = channelTitle;
    v.channelId = channelId;
    v.publishedAt = publishedAt;
    v.durationSeconds = duration;
    v.language = language;
    v.categorySlugs = categories;
    v.liveStatus = liveStatus;
    return v;
}

// Newest first: e d c h a b f g. "h" and "a" differ only in the milliseconds.
const QList<Video>& fixture()
{
    // Built once and handed out by reference, so the rows work on the same list and nothing may
    // change it. The entries overlap deliberately: d is live and also in shorts, a and g have
    // equal durations, and d and e have none. Adding or moving a video changes the expected text
    // of many rows.
    static const QList<Video> videos{
        video("a", "Gospel of Mark", "Bible Hour", "c1", "2024-03-15T10:00:00.000Z", 1200, "uk",
              {"sermons"}),
        video("b", "Gospel readings", "Mark and friends", "c2", "2024-03-14T10:00:00.000Z", 300,
              "ru", {"bible-study"}),
        video("c", "Morning short", "Bible Hour", "c1", "2024-03-15T11:00:00.000Z", 45, "en",
              {"shorts"}),
        video("d", "Live service", "Church TV", "c3", "2024-03-15T11:30:00.000Z", {}, "uk",
              {"sermons", "shorts"}, "live"),
        video("e", "Upcoming premiere", "Church TV", "c3", "2024-03-15T11:45:00.000Z", {}, "und",
              {}, "upcoming"),
        video("f", "Past broadcast", "Church TV", "c3", "2024-03-10T10:00:00.000Z", 5400, "uk",
              {"health"}, "completed"),
        video("g", "Old sermon", "Bible Hour", "c1", "2024-03-01T10:00:00.000Z", 1200, "uk",
              {"sermons"}),
        video("h", "Health talk", "Church TV", "c2", "2024-03-15T10:00:00.500Z", 2401, "en",
              {"health"}),
    };
    return videos;
}

// Joins the ids with blanks, so a row can state its expected order as one short text, and an empty
// text means no result.
QString ids(const QList<Video>& videos)
{
    QStringList out;
    for (const Video& v : videos)
        out << v.id;
    return out.join(u' ');
}

// Lets a row set just the fields it is about, inside the expression that builds the row; the
// others keep their defaults.
template <class F> VideoQuery query(F&& set)
{
    VideoQuery q;
    set(q);
    return q;
}

} // namespace

class TestVocabulary : public QObject {
    Q_OBJECT
private slots:
    void durationClasses_data();
    void durationClasses();
    void contentTypes_data();
    void contentTypes();
    void filters_data();
    void filters();
    void filterLeavesItsInputAlone();
    void categoryTitles_data();
    void categoryTitles();
    void icons();
    void iconsArePacked();
    void watchAddress_data();
    void watchAddress();
    void youtubeIds_data();
    void youtubeIds();
    void transliteration_data();
    void transliteration();
    void localizedTitles();
    void languages();
    void textKeysExist();
};

// Short ends below 600 seconds, and medium runs from 600 up to and including 2400. The value is
// compared without rounding, so 599.9 is still short and 2400.5 already long. No duration, or one
// that is not a number, has no class and gives an empty string.
void TestVocabulary::durationClasses_data()
{
    QTest::addColumn<std::optional<double>>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << std::optional<double>() << QString();
    QTest::newRow("not a number") << std::optional<double>(std::nan("")) << QString();
    QTest::newRow("0") << std::optional<double>(0) << "short";
    QTest::newRow("599") << std::optional<double>(599) << "short";
    QTest::newRow("599.9") << std::optional<double>(599.9) << "short";
    QTest::newRow("600") << std::optional<double>(600) << "medium";
    QTest::newRow("2400") << std::optional<double>(2400) << "medium";
    QTest::newRow("2400.5") << std::optional<double>(2400.5) << "long";
    QTest::newRow("2401") << std::optional<double>(2401) << "long";
}

void TestVocabulary::durationClasses()
{
    QFETCH(std::optional<double>, seconds);
    QFETCH(QString, expected);
    QCOMPARE(durationClass(seconds), expected);
}

// The live status is decided first: anything live or completed is a broadcast, and anything
// announced is upcoming, even with the shorts category. That category counts only for ordinary
// uploads.
void TestVocabulary::contentTypes_data()
{
    QTest::addColumn<QString>("liveStatus");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upload") << "none" << QStringList{"sermons"} << "video";
    QTest::newRow("short upload") << "none" << QStringList{"sermons", "shorts"} << "shorts";
    QTest::newRow("running short broadcast") << "live" << QStringList{"shorts"} << "broadcast";
    QTest::newRow("finished broadcast") << "completed" << QStringList{} << "broadcast";
    QTest::newRow("announced short") << "upcoming" << QStringList{"shorts"} << "upcoming";
}

void TestVocabulary::contentTypes()
{
    QFETCH(QString, liveStatus);
    QFETCH(QStringList, categories);
    QFETCH(QString, expected);
    Video v;
    v.liveStatus = liveStatus;
    v.categorySlugs = categories;
    QCOMPARE(contentTypeOf(v), expected);
}

void TestVocabulary::filters_data()
{
    QTest::addColumn<VideoQuery>("query");
    QTest::addColumn<QString>("expected");

    using Q = VideoQuery;
    // Without a sort the newest comes first. Video h is half a second newer than a, so comparing
    // whole seconds would lose their order.
    QTest::newRow("nothing: newest first, milliseconds count") << Q{} << "e d c h a b f g";
    QTest::newRow("unknown sort: newest") << query([](Q& q) { q.sort = "popular"; })
                                          << "e d c h a b f g";
    QTest::newRow("oldest") << query([](Q& q) { q.sort = "oldest"; }) << "g f b a h c d e";
    QTest::newRow("languages") << query([](Q& q) { q.languages = {"uk", "und"}; })
                               << "e d a f g";
    QTest::newRow("one category") << query([](Q& q) { q.categorySlug = "sermons"; }) << "d a g";
    // Several slugs joined by commas match a video that has at least one of them: f and h through
    // health, c and d through shorts.
    QTest::newRow("category group") << query([](Q& q) { q.categorySlug = "health,shorts"; })
                                    << "d c h f";
    QTest::newRow("channel") << query([](Q& q) { q.channelId = "c3"; }) << "e d f";
    QTest::newRow("channel list") << query([](Q& q) { q.channelIds = QStringList{"c1", "c2"}; })
                                  << "c h a b g";
    // An empty list means no channel at all and gives nothing, unlike a list that was never set.
    QTest::newRow("empty channel list") << query([](Q& q) { q.channelIds = QStringList{}; })
                                        << "";
    // Videos d and e have no duration and so belong to no class; they are absent from this row and
    // the next two.
    QTest::newRow("short") << query([](Q& q) { q.duration = "short"; }) << "c b";
    QTest::newRow("medium") << query([](Q& q) { q.duration = "medium"; }) << "a g";
    QTest::newRow("long") << query([](Q& q) { q.duration = "long"; }) << "h f";
    QTest::newRow("live") << query([](Q& q) { q.liveStatus = "live"; }) << "d";
    // The single type is looser than contentTypeOf. It drops c and d for their shorts category and
    // e as upcoming, but keeps f, a finished broadcast.
    QTest::newRow("type video keeps broadcasts, hides shorts and upcoming")
        << query([](Q& q) { q.contentType = "video"; }) << "h a b f g";
    // Goes by the category alone, so the live video d counts as a short here and as a broadcast in
    // the next row.
    QTest::newRow("type shorts") << query([](Q& q) { q.contentType = "shorts"; }) << "d c";
    QTest::newRow("type broadcast") << query([](Q& q) { q.contentType = "broadcast"; }) << "d f";
    QTest::newRow("type upcoming") << query([](Q& q) { q.contentType = "upcoming"; }) << "e";
    QTest::newRow("exclude upcoming") << query([](Q& q) { q.excludeUpcoming = true; })
                                      << "d c h a b f g";
    QTest::newRow("all four types filter nothing")
        << query([](Q& q) { q.contentTypes = {"video", "shorts", "broadcast", "upcoming"}; })
        << "e d c h a b f g";
    // The set goes by contentTypeOf, where a video has one type. Video d is a broadcast there,
    // which leaves only c, while the single type above also returned d.
    QTest::newRow("type set by content type")
        << query([](Q& q) { q.contentTypes = {"shorts"}; }) << "c";
    QTest::newRow("type set of two")
        << query([](Q& q) { q.contentTypes = {"broadcast", "upcoming"}; }) << "e d f";
    // Two hours before noon is 10:00:00.000, exactly when a was published, so the comparison must
    // include the boundary.
    QTest::newRow("within 2 hours, boundary included")
        << query([](Q& q) { q.withinHours = 2; }) << "e d c h a";
    // Zero hours is a real limit and not an unset one. The cutoff is noon itself, and the newest
    // video is from 11:45.
    QTest::newRow("within 0 hours") << query([](Q& q) { q.withinHours = 0; }) << "";
    // By the weights in the row's name, a has both words in its title and scores 2 + 2 = 4; b has
    // gospel in its title and mark only in its channel, 2 + 1 = 3. The double blank must not
    // produce an empty word.
    QTest::newRow("search scores title 2, channel only 1")
        << query([](Q& q) {
               q.search = "mark  gospel";
               q.sort = "relevance";
           })
        << "a b";
    QTest::newRow("search words split at any blank")
        << query([](Q& q) {
               q.search = "\tmark\ngospel ";
               q.sort = "relevance";
           })
        << "a b";
    // One title word matches in both, so the scores are equal and the date decides: a is a day
    // newer than b.
    QTest::newRow("search is case-blind, ties newest first")
        << query([](Q& q) {
               q.search = "GOSPEL";
               q.sort = "relevance";
           })
        << "a b";
    // The word occurs in none of the titles, only in the channel name Bible Hour, and that is
    // enough to match.
    QTest::newRow("search in channel titles") << query([](Q& q) { q.search = "hour"; })
                                              << "c a g";
    QTest::newRow("every word must occur") << query([](Q& q) { q.search = "gospel zebra"; })
                                           << "";
    // No words are left after splitting, so there is nothing to match or score, and relevance
    // falls back to newest first.
    QTest::newRow("blank search filters nothing")
        << query([](Q& q) {
               q.search = " \t ";
               q.sort = "relevance";
           })
        << "e d c h a b f g";
    QTest::newRow("search sorted oldest") << query([](Q& q) {
        q.search = "gospel";
        q.sort = "oldest";
    }) << "b a";
    // Videos a and g both last 1200 seconds, and the newer a comes first. Videos e and d have no
    // duration and go to the end, the newer first.
    QTest::newRow("longest: ties newest, no duration last")
        << query([](Q& q) { q.sort = "longest"; }) << "f h a g b c e d";
    // Not simply the reverse of the row above: a still precedes g, and e and d are still last.
    // Only the comparison of durations is turned round.
    QTest::newRow("shortest: no duration last") << query([](Q& q) { q.sort = "shortest"; })
                                                << "c b a g h f e d";
    QTest::newRow("limit") << query([](Q& q) { q.limit = 2; }) << "e d";
    // A negative limit acts like zero and must not be read as unlimited.
    QTest::newRow("negative limit") << query([](Q& q) { q.limit = -3; }) << "";
    // The language leaves d, a, f and g; the type then drops d for its shorts category; by length,
    // f with 5400 seconds comes before a and g with 1200.
    QTest::newRow("combined") << query([](Q& q) {
        q.languages = {"uk"};
        q.contentType = "video";
        q.sort = "longest";
    }) << "f a g";
}

void TestVocabulary::filters()
{
    QFETCH(VideoQuery, query);
    QFETCH(QString, expected);
    QCOMPARE(ids(filterVideos(fixture(), query, kNow)), expected);
}

// Sorting by length would really reorder this list, so a filter that sorted in place would be
// caught here. It would also spoil later rows, since they share the list.
void TestVocabulary::filterLeavesItsInputAlone()
{
    const QList<Video> before = fixture();
    VideoQuery q;
    q.sort = "shortest";
    filterVideos(fixture(), q, kNow);
    QCOMPARE(fixture(), before);
    QVERIFY(filterVideos({}, q, kNow).isEmpty());
}

// The service's own title, passed in as the third argument, is the fallback. Ukrainian uses it
// even for a known slug, and other languages use it for slugs the dictionary does not know.
void TestVocabulary::categoryTitles_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en") << "en" << "sermons" << "Sermons";
    QTest::newRow("ru") << "ru" << "sermons" << "Проповеди";
    QTest::newRow("uk keeps the service title") << "uk" << "sermons" << "Служби";
    QTest::newRow("unknown slug") << "en" << "kids" << "Служби";
    // The slug is spelled as the service sends it. It is a lookup key, so tidying its spelling
    // would break the match.
    QTest::newRow("service spelling") << "ru" << "kakraoke-fonohramy" << "Караоке/фонограммы";
    QTest::newRow("apostrophe") << "en" << "dytyachi-prohramy" << "Children's programmes";
}

void TestVocabulary::categoryTitles()
{
    QFETCH(QString, language);
    QFETCH(QString, slug);
    QFETCH(QString, expected);
    QCOMPARE(categoryTitle(language, slug, QStringLiteral("Служби")), expected);
}

// Unknown slugs get a general icon, folder for categories and hash for topics. For a person the
// slug is ignored: molytva gives hand-heart as a topic but mic as a person.
void TestVocabulary::icons()
{
    QCOMPARE(categoryIcon("sermons"), "church");
    QCOMPARE(categoryIcon("muzyka"), "music");
    QCOMPARE(categoryIcon("kids"), "folder");
    QCOMPARE(topicIcon("islam"), "moon");
    QCOMPARE(topicIcon("diva-mariya"), "flower-2");
    QCOMPARE(topicIcon("unknown"), "hash");
    QCOMPARE(tagIcon("topic", "molytva"), "hand-heart");
    QCOMPARE(tagIcon("person", "molytva"), "mic");
}

void TestVocabulary::iconsArePacked()
{
    // The macro must expand to a string literal, since the path is joined at compile time. The
    // list is read from the source tree, one icon name per line.
    QFile file(QStringLiteral(ELMIRO_SOURCE_DIR "/src/frame/icons.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList packed = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList icons = vocabularyIcons();
    // An empty or shortened vocabulary would let the loop below pass without checking much, so a
    // minimum size is required first.
    QVERIFY(icons.size() > 40);
    for (const QString& icon : icons)
        QVERIFY2(packed.contains(icon), qPrintable(icon));
}

// A start time is cut down to whole seconds and added only if at least one is left: 61.7 gives 61,
// while 0.9, zero, negative values and non-numbers give the plain address. The id is
// percent-encoded, so characters such as & and = cannot add parameters of their own.
void TestVocabulary::watchAddress_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<std::optional<double>>("start");
    QTest::addColumn<QString>("expected");
    const QString base = QStringLiteral("https://www.youtube.com/watch?v=M7lc1UVf-VE");
    QTest::newRow("no start") << "M7lc1UVf-VE" << std::optional<double>() << base;
    QTest::newRow("0") << "M7lc1UVf-VE" << std::optional<double>(0) << base;
    QTest::newRow("0.9") << "M7lc1UVf-VE" << std::optional<double>(0.9) << base;
    QTest::newRow("negative") << "M7lc1UVf-VE" << std::optional<double>(-5) << base;
    QTest::newRow("not a number") << "M7lc1UVf-VE" << std::optional<double>(std::nan("")) << base;
    QTest::newRow("61.7") << "M7lc1UVf-VE" << std::optional<double>(61.7) << base + "&t=61s";
    QTest::newRow("hostile id") << "a&b=c d" << std::optional<double>()
                                << "https://www.youtube.com/watch?v=a%26b%3Dc%20d";
}

void TestVocabulary::watchAddress()
{
    QFETCH(QString, id);
    QFETCH(std::optional<double>, start);
    QFETCH(QString, expected);
    QCOMPARE(youtubeWatchUrl(id, start), expected);
}

// A valid id has exactly 11 characters, made of ASCII letters, digits, hyphen and underscore.
void TestVocabulary::youtubeIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("test video") << "M7lc1UVf-VE" << true;
    QTest::newRow("underscore") << "abc_DEF-129" << true;
    QTest::newRow("10 characters") << "M7lc1UVf-V" << false;
    QTest::newRow("12 characters") << "M7lc1UVf-VEx" << false;
    QTest::newRow("punctuation") << "M7lc1UVf-V!" << false;
    // The last letter looks like a Latin E but is Cyrillic. The length is right, so only a check
    // limited to ASCII letters rejects it.
    QTest::newRow("Cyrillic") << "M7lc1UVf-VЕ" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVocabulary::youtubeIds()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(isYoutubeId(text), expected);
}

// The result depends on the neighbours of a letter, not just on the letter: its place in the word,
// the capitals around it, and the pair зг, which gets a spelling of its own.
void TestVocabulary::transliteration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("зг") << "Згода" << "Zghoda";
    QTest::newRow("зг upper") << "ЗГОДА" << "ZGHODA";
    // The apostrophe disappears from the result but still separates the two letters, so this is з
    // followed by г, "zh", and not the pair "zgh".
    QTest::newRow("з, apostrophe, г") << "з'гін" << "zhin";
    QTest::newRow("word-initial ю, й") << "Юрій" << "Yurii";
    QTest::newRow("word-initial є ї й я")
        << "Євген Їжак Йосип Ярема" << "Yevhen Yizhak Yosyp Yarema";
    // An apostrophe inside a word does not start a new one, so я becomes "ia" and not "ya". The
    // next three rows ask the same of other characters used as apostrophes.
    QTest::newRow("inner я after apostrophe") << "м'ята" << "miata";
    QTest::newRow("right single quote") << "Короп’юк" << "Koropiuk";
    QTest::newRow("modifier letter apostrophe") << "сімʼя" << "simia";
    QTest::newRow("backtick") << "Мар`яна" << "Mariana";
    // Nothing precedes the apostrophe, so the next letter still counts as the first of its word
    // and gets the initial form.
    QTest::newRow("leading apostrophe keeps word start") << "'ява" << "yava";
    // One capital can become four letters. In a word of capitals they are all large; before a
    // small letter, as in the next row, only the first is.
    QTest::newRow("all capitals") << "ЩУКА" << "SHCHUKA";
    QTest::newRow("capital then lower") << "Щука" << "Shchuka";
    QTest::newRow("soft sign vanishes") << "Ольга, ЛЬВІВ" << "Olha, LVIV";
    QTest::newRow("hyphen starts a word") << "Іван-Юрій" << "Ivan-Yurii";
    // A digit counts as part of the word, so the letter after it takes the inner form "ie"; after
    // the hyphen in the row above it takes the initial form.
    QTest::newRow("digit ends a word start") << "5є" << "5ie";
    QTest::newRow("Russian letters") << "Быстров Эдуард Ёлкин подъезд"
                                     << "Bystrov Eduard Iolkyn podezd";
    QTest::newRow("ґ") << "Ґанок" << "Ganok";
    // Characters outside the table are copied as they are, including an emoji, which takes two
    // UTF-16 units in a QString.
    QTest::newRow("others pass") << "Hello, Світ! 🙏" << "Hello, Svit! 🙏";
    QTest::newRow("empty") << "" << "";
}

void TestVocabulary::transliteration()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(transliterate(text), expected);
}

// A title given for the language comes first. Without one, a person's name is transliterated for
// English, and in the remaining cases the original title is kept.
void TestVocabulary::localizedTitles()
{
    Tag person;
    person.kind = "person";
    person.slug = "yurii";
    person.title = "Юрій Згода";
    QCOMPARE(localizedTitle(person, "en"), "Yurii Zghoda");
    QCOMPARE(localizedTitle(person, "ru"), "Юрій Згода");
    QCOMPARE(localizedTitle(person, "uk"), "Юрій Згода");
    // Russian comes first and English second. The given English name wins over transliteration,
    // and Ukrainian still shows the original title.
    person.titles = {"Юрий Згода", "George Zgoda"};
    QCOMPARE(localizedTitle(person, "en"), "George Zgoda");
    QCOMPARE(localizedTitle(person, "ru"), "Юрий Згода");
    QCOMPARE(localizedTitle(person, "uk"), "Юрій Згода");

    // Topics and collections are words rather than names, so without a translation they keep the
    // original instead of being transliterated.
    TagRef topic{"topic", "molytva", "Молитва", {}};
    QCOMPARE(localizedTitle(topic, "en"), "Молитва");
    topic.titles.en = "Prayer";
    QCOMPARE(localizedTitle(topic, "en"), "Prayer");

    Collection collection;
    collection.title = "Юність";
    QCOMPARE(localizedTitle(collection, "en"), "Юність");
    collection.titles.ru = "Юность";
    QCOMPARE(localizedTitle(collection, "ru"), "Юность");
}

void TestVocabulary::languages()
{
    QCOMPARE(catalogueLanguages(), (QStringList{"uk", "ru", "en"}));
    // Besides sorting into the fixed order, this drops the unknown xx and the second en. The code
    // "und" is kept here, although it is not a catalogue language.
    QCOMPARE(orderedLanguages({"und", "en", "xx", "uk", "en"}), (QStringList{"uk", "en", "und"}));
    QVERIFY(isCatalogueLanguage("ru"));
    QVERIFY(!isCatalogueLanguage("und"));
    QCOMPARE(languageNameKey("ru"), "languages.ru");
    QCOMPARE(languageShortKey("und"), "languages.short.und");
    // An unknown code gives an empty key, so a caller can tell that there is no text to look up.
    QCOMPARE(languageNameKey("de"), QString());
}

// Collects the text keys the vocabulary can produce and looks each one up in the three
// dictionaries, so a key without a text fails here and not in the interface.
void TestVocabulary::textKeysExist()
{
    QStringList keys;
    for (const QString& code : orderedLanguages({"uk", "ru", "en", "und"}))
        keys << languageNameKey(code) << languageShortKey(code);
    for (const char* cls : {"short", "medium", "long"})
        keys << durationClassTextKey(cls);
    // The qualifier is needed because this class has a test function of the same name, which would
    // hide the free one.
    for (const QString& type : elmiro::contentTypes())
        keys << contentTypeTextKey(type);
    // Four languages with two keys each, three duration classes and four content types make 8 + 3
    // + 4 = 15. A type added to the vocabulary must be counted here too.
    QCOMPARE(keys.size(), 15);
    for (const QString language : {"uk", "ru", "en"})
        for (const QString& key : keys)
            QVERIFY2(Texts::dictionary(language).contains(key), qPrintable(language + ' ' + key));
    // The text repeats the limits of the medium class, 600 and 2400 seconds, so it has to change
    // along with them.
    QCOMPARE(Texts::dictionary("en").value(durationClassTextKey("medium")), "10–40 min");
}

QTEST_GUILESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
