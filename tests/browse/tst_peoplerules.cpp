/*
 * Checks how speakers and topics are grouped, counted, named, sorted and searched, on tags built
 * in memory. groupSpeakers turns tags into groups, which selectedGroup and filterSpeakerGroups
 * then take as input; speakerSeries works from a single tag instead. countInLanguages recounts one
 * tag for the viewer's languages. Most group checks go through layout(), which flattens groups to
 * strings so that one comparison covers membership, order and counts.
 */
#include "peoplerules.h"

#include <QTest>

using namespace elmiro;

namespace {

// Without a hosted value the count is absent, which is not the same as 0. An empty language marks
// an entry that is not split by language.
TagCategoryCount cat(const char* slug, double videos, std::optional<double> hosted = {},
                     const char* language = "")
{
    return {QString::fromUtf8(slug), videos, hosted, QString::fromUtf8(language)};
}

// An empty list leaves the categories unset rather than set to an empty list, so the default
// stands for a tag without category data.
Tag speaker(const QString& slug, const QString& title, double videos,
            QList<TagCategoryCount> categories = {})
{
    Tag t;
    t.kind = QStringLiteral("person");
    t.slug = slug;
    t.title = title;
    t.videos = videos;
    if (!categories.isEmpty())
        t.categories = categories;
    return t;
}

// "group:slug=count" for every listed speaker, groups in order.
QStringList layout(const QList<SpeakerGroup>& groups)
{
    QStringList out;
    for (const SpeakerGroup& g : groups)
        for (const ListedSpeaker& s : g.speakers)
            out << QStringLiteral("%1:%2=%3").arg(g.key, s.slug).arg(s.count);
    return out;
}

} // namespace

class TestPeopleRules : public QObject {
    Q_OBJECT
private slots:
    void grouping_data();
    void grouping();
    void sortingWithinGroups();
    void countingInTheViewersLanguages_data();
    void countingInTheViewersLanguages();
    void listNames_data();
    void listNames();
    void selectedGroupNamesAPresentGroup();
    void seriesOfASpeakerPage();
    void topicsSortAndSearch();
    void drawsAreRememberedUpTo20();
};

void TestPeopleRules::grouping_data()
{
    QTest::addColumn<QList<Tag>>("speakers");
    QTest::addColumn<QStringList>("expected");

    // 2 % of 100 is 2, so one sermon is too few. Having joined no group, the speaker lands in
    // Other with the total of 100, not with the 99 of the "other" category.
    QTest::newRow("1 of 100 is below the rounded-up 2 %")
        << QList<Tag>{speaker("a", "A", 100, {cat("sermons", 1), cat("other", 99)})}
        << QStringList{"other:a=100"};
    // Once a speaker has joined a group, the 98 remaining videos no longer put them under Other.
    QTest::newRow("2 of 100 joins")
        << QList<Tag>{speaker("a", "A", 100, {cat("sermons", 2), cat("other", 98)})}
        << QStringList{"sermons:a=2"};
    // 2 % of 350 is exactly 7. A limit that came out slightly above 7 would round up to 8 and shut
    // this speaker out.
    QTest::newRow("exactly 2 % of 350 joins")
        << QList<Tag>{speaker("a", "A", 350, {cat("sermons", 7), cat("other", 343)})}
        << QStringList{"sermons:a=7"};
    // 13 interviews less 10 hosted leaves 3 as a guest. The two parts are listed as separate
    // groups, each with its own count.
    QTest::newRow("host and guest split the interviews")
        << QList<Tag>{speaker("a", "A", 13, {cat("interviews", 13, 10)})}
        << QStringList{"interviews:a=3", "hosts:a=10"};
    // An absent hosted count works like 0: 4 - 0 = 4 guest videos and no entry under hosts.
    QTest::newRow("no hosted count: all are guest appearances")
        << QList<Tag>{speaker("a", "A", 4, {cat("interviews", 4)})}
        << QStringList{"interviews:a=4"};
    QTest::newRow("without categories only Other, with the total")
        << QList<Tag>{speaker("a", "A", 7)} << QStringList{"other:a=7"};
    // 3 + 2 = 5 from two slugs form one count in one group.
    QTest::newRow("music sums both of its slugs")
        << QList<Tag>{speaker("a", "A", 10,
                              {cat("muzyka", 3), cat("kakraoke-fonohramy", 2), cat("sermons", 5)})}
        << QStringList{"sermons:a=5", "music:a=5"};
    // The order of groups does not depend on the input: b is the second speaker, yet bibleStudy
    // comes first.
    QTest::newRow("groups in table order, empty ones dropped")
        << QList<Tag>{speaker("a", "A", 2, {cat("audioknyhy", 1), cat("qa", 1)}),
                      speaker("b", "B", 1, {cat("bible-study", 1)})}
        << QStringList{"bibleStudy:b=1", "qa:a=1", "audiobooks:a=1"};
}

void TestPeopleRules::grouping()
{
    QFETCH(QList<Tag>, speakers);
    QFETCH(QStringList, expected);
    // Each group in these rows holds a single speaker, so the sort order passed here has no
    // influence on the result.
    QCOMPARE(layout(groupSpeakers(speakers, QStringLiteral("name"))), expected);
}

void TestPeopleRules::sortingWithinGroups()
{
    // Names are compared in their list form, surname first: Бондар, Гай, Ґава, Іщенко. By first
    // name the order would be different.
    const QList<Tag> speakers{
        speaker("ye", QStringLiteral("Єва Бондар"), 3),
        speaker("ie", QStringLiteral("Євген Іщенко"), 9),
        speaker("ga", QStringLiteral("Ганна Ґава"), 3),
        speaker("ge", QStringLiteral("Галина Гай"), 1),
    };
    // Ukrainian order puts Г before Ґ and Є after Е, unlike code points.
    QCOMPARE(layout(groupSpeakers(speakers, QStringLiteral("name"))),
             (QStringList{"other:ye=3", "other:ge=1", "other:ga=3", "other:ie=9"}));
    // The highest count comes first. The two speakers with 3 videos are tied and fall back to name
    // order, Бондар before Ґава.
    QCOMPARE(layout(groupSpeakers(speakers, QStringLiteral("videos"))),
             (QStringList{"other:ie=9", "other:ye=3", "other:ga=3", "other:ge=1"}));
    // A stored value that is not "videos" sorts by name.
    QCOMPARE(groupSpeakers(speakers, QStringLiteral("garbage")),
             groupSpeakers(speakers, QStringLiteral("name")));
    // The stored value must match exactly; in capitals it is not recognised and reads as "name".
    QCOMPARE(readSortOrder(QStringLiteral("VIDEOS")), QStringLiteral("name"));
    // By code point ґ would come after д, and ї after й, so a plain string comparison fails both
    // of these checks.
    QVERIFY(compareUkrainian(QStringLiteral("ґанок"), QStringLiteral("дім")) < 0);
    QVERIFY(compareUkrainian(QStringLiteral("їжак"), QStringLiteral("йод")) < 0);
}

void TestPeopleRules::countingInTheViewersLanguages_data()
{
    QTest::addColumn<Tag>("tag");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<double>("videos");
    QTest::addColumn<QList<TagCategoryCount>>("categories");

    // Sermons are split into Ukrainian and Russian entries, while "qa" has one unsplit entry of 2
    // and an English one of 1. The rows below pick different parts of this tag.
    Tag split = speaker("a", "A", 12,
                        {cat("sermons", 4, 1, "uk"), cat("sermons", 3, 2, "ru"), cat("qa", 2),
                         cat("qa", 1, {}, "en")});
    split.byLanguage = QList<TagLanguageCount>{{"uk", 6}, {"ru", 5}, {"en", 1}};

    // Without byLanguage there is nothing to recount by, so the tag passes through whole, even its
    // Russian entry although Russian was not asked for.
    QTest::newRow("no per-language counts: unchanged")
        << speaker("a", "A", 5, {cat("sermons", 5, {}, "ru")}) << QStringList{"uk", "und"} << true
        << 5.0 << QList<TagCategoryCount>{cat("sermons", 5, {}, "ru")};
    // Videos: 6 + 5 = 11. Sermons: 4 + 3 = 7, of which 1 + 2 = 3 hosted. The English "qa" entry
    // drops out and the unsplit 2 remain; merging turns their absent hosted count into 0.
    QTest::newRow("summed over the chosen languages, categories merged by slug")
        << split << QStringList{"uk", "ru", "und"} << true << 11.0
        << QList<TagCategoryCount>{cat("sermons", 7, 3), cat("qa", 2, 0)};
    // Sermons have no English entry and disappear. "qa" is 2 unsplit + 1 English = 3, while the
    // total comes from byLanguage and is 1, so a category can show more than the total.
    QTest::newRow("one language keeps the unsplit entries")
        << split << QStringList{"en", "und"} << true << 1.0
        << QList<TagCategoryCount>{cat("qa", 3, 0)};
    Tag ukOnly = speaker("b", "B", 4);
    ukOnly.byLanguage = QList<TagLanguageCount>{{"uk", 4}};
    // A tag with no videos in the chosen languages gives an empty optional, not a tag with a count
    // of 0.
    QTest::newRow("nothing in Russian: left out")
        << ukOnly << QStringList{"ru", "und"} << false << 0.0 << QList<TagCategoryCount>{};
}

void TestPeopleRules::countingInTheViewersLanguages()
{
    QFETCH(Tag, tag);
    QFETCH(QStringList, languages);
    QFETCH(bool, listed);
    QFETCH(double, videos);
    QFETCH(QList<TagCategoryCount>, categories);

    const std::optional<Tag> counted = countInLanguages(tag, languages);
    QCOMPARE(counted.has_value(), listed);
    // An unlisted tag has no value, so the checks below would dereference an empty optional.
    if (!listed)
        return;
    // No row expects -1, so a missing count can't pass as a real one.
    QCOMPARE(counted->videos.value_or(-1), videos);
    QCOMPARE(counted->categories.value_or(QList<TagCategoryCount>()), categories);
}

// The first word moves to the end, unless the spelling suggests that the text is not a first name
// with a surname. In each case outer and repeated spaces are removed.
void TestPeopleRules::listNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("listName");

    QTest::newRow("first name, surname")
        << QStringLiteral("  Іван   Петренко ") << QStringLiteral("Петренко Іван");
    // Only the first word moves; the other two stay together in their order.
    QTest::newRow("three words") << QStringLiteral("Олена Марія Коваль")
                                 << QStringLiteral("Марія Коваль Олена");
    // A word in capitals keeps the text as it stands, whether it comes last, as here, or first, as
    // in the next row.
    QTest::newRow("surname in capitals")
        << QStringLiteral("Іван ПЕТРЕНКО") << QStringLiteral("Іван ПЕТРЕНКО");
    QTest::newRow("first word in capitals")
        << QStringLiteral("ТБ Надія") << QStringLiteral("ТБ Надія");
    // A last word that starts with a small letter is not taken for a surname, so nothing moves.
    QTest::newRow("last word small")
        << QStringLiteral("Пастор і брати") << QStringLiteral("Пастор і брати");
    QTest::newRow("one word") << QStringLiteral(" Хор ") << QStringLiteral("Хор");
    QTest::newRow("Latin names") << QStringLiteral("John Smith") << QStringLiteral("Smith John");
}

void TestPeopleRules::listNames()
{
    QFETCH(QString, title);
    QFETCH(QString, listName);
    QCOMPARE(speakerListName(title), listName);
}

void TestPeopleRules::selectedGroupNamesAPresentGroup()
{
    // a joins sermons and b, having no categories, lands in Other. These are the only two groups
    // present.
    const QList<SpeakerGroup> groups = groupSpeakers(
        {speaker("a", "A", 4, {cat("sermons", 4)}), speaker("b", "B", 2)}, QStringLiteral("name"));
    QCOMPARE(selectedGroup(QStringLiteral("sermons"), groups), QStringLiteral("sermons"));
    QCOMPARE(selectedGroup(QStringLiteral("other"), groups), QStringLiteral("other"));
    // Nobody hosts anything: "hosts" is not present and means every group.
    QCOMPARE(selectedGroup(QStringLiteral("hosts"), groups), QString());
    // An empty choice stays empty and, like an absent group, selects no single group.
    QCOMPARE(selectedGroup(QString(), groups), QString());

    // The search keeps speakers by title and drops groups it empties.
    const QList<SpeakerGroup> found = filterSpeakerGroups(groups, QStringLiteral("  b "));
    QCOMPARE(layout(found), QStringList{"other:b=2"});
}

void TestPeopleRules::seriesOfASpeakerPage()
{
    // Each count tests one condition: all 10 interviews are hosted, which leaves 10 - 10 = 0 as a
    // guest, and kids has 0 videos and gets no series.
    const Tag s = speaker("a", "A", 100,
                          {cat("sermons", 1), cat("interviews", 10, 10), cat("family", 5),
                           cat("kids", 0), cat("health", 3)});
    const QList<Category> categories{{"family", "Сім'я", 1}};
    const QList<SpeakerSeries> series = speakerSeries(s, categories);
    QStringList keys;
    for (const SpeakerSeries& x : series)
        keys << x.key;
    // 1 sermon of 100 still makes a series; an interview series needs guest videos.
    QCOMPARE(keys, (QStringList{"sermons", "hosts", "cat:family", "cat:health"}));
    // "hosts" is not a category of its own: it asks for the interviews slug narrowed by the role.
    QCOMPARE(series[1].categorySlugs, QStringLiteral("interviews"));
    QCOMPARE(series[1].role, QStringLiteral("host"));
    QCOMPARE(series[2].label, QStringLiteral("Сім'я"));
    QCOMPARE(series[3].label, QStringLiteral("health")); // category not known: its slug

    QCOMPARE(initialSeries(QStringLiteral("hosts"), series), QStringLiteral("hosts"));
    // A series this speaker does not have gives way to the first one in the list; with no series
    // at all the answer is an empty string.
    QCOMPARE(initialSeries(QStringLiteral("music"), series), QStringLiteral("sermons"));
    QCOMPARE(initialSeries({}, {}), QString());

    const Tag music = speaker("m", "M", 5, {cat("muzyka", 2), cat("kakraoke-fonohramy", 3)});
    // A series made of several slugs joins them with commas and no spaces.
    QCOMPARE(speakerSeries(music, {}).first().categorySlugs,
             QStringLiteral("muzyka,kakraoke-fonohramy"));
}

void TestPeopleRules::topicsSortAndSearch()
{
    Tag a = speaker("a", QStringLiteral("Молитва"), 3);
    Tag b = speaker("b", QStringLiteral("Біблія"), 8);
    Tag c = speaker("c", QStringLiteral("Великдень"), 3);
    Tag d = speaker("d", QStringLiteral("Анґели"), 0);
    d.videos.reset(); // a missing count sorts as 0
    const QList<Tag> topics{a, b, c, d};
    auto slugs = [](const QList<Tag>& tags) {
        QStringList out;
        for (const Tag& t : tags)
            out << t.slug;
        return out;
    };
    QCOMPARE(slugs(sortTopics(topics, QStringLiteral("name"))), (QStringList{"d", "b", "c", "a"}));
    // 8 comes first, the two topics with 3 are tied and go by name (Великдень before Молитва), and
    // the missing count comes last.
    QCOMPARE(slugs(sortTopics(topics, QStringLiteral("videos"))),
             (QStringList{"b", "c", "a", "d"}));
    QCOMPARE(slugs(filterTags(topics, QStringLiteral(" МОЛ "))), QStringList{"a"});
}

void TestPeopleRules::drawsAreRememberedUpTo20()
{
    QStringList draws;
    // Each draw goes to the front of the list. The 21st pushes out the oldest, "1", and keeps the
    // size at 20.
    for (int i = 1; i <= 21; ++i)
        draws = rememberDraw(draws, QString::number(i));
    QCOMPARE(draws.size(), 20);
    QCOMPARE(draws.first(), QStringLiteral("21"));
    QVERIFY(!draws.contains(QStringLiteral("1")));

    const QStringList history{"h1", "h2"};
    QCOMPARE(drawExclusions({"d1"}, history, false), QStringList{"d1"});
    // The history is added only when the flag is true, and it comes after the remembered draws.
    QCOMPARE(drawExclusions({"d1"}, history, true), (QStringList{"d1", "h1", "h2"}));
}

QTEST_GUILESS_MAIN(TestPeopleRules)
#include "tst_peoplerules.moc"
