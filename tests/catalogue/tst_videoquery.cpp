/*
 * Pins the exact query string that encodeVideoQuery builds from a VideoQuery, and the number text
 * used in it. Comparing whole strings checks field names, field order, escaping and left-out
 * fields in one go, so any change to the format shows up as a failed row. Each test function runs
 * once for each row of the _data function beside it.
 */
#include "videoquery.h"

#include <QTest>

using namespace elmiro;

namespace {

// Counts from 1, so numbered("c", 50) is exactly the start of numbered("c", 60), which the row on
// the id limit relies on.
QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

class TestVideoQuery : public QObject {
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void jsNumberText_data();
    void jsNumberText();
};

void TestVideoQuery::encode_data()
{
    QTest::addColumn<VideoQuery>("query");
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("expected");

    // A list query without a limit still sends 36; a random query sends no paging at all, so an
    // empty one gives an empty string.
    QTest::newRow("empty list query") << VideoQuery{} << false << "limit=36";
    QTest::newRow("empty random query") << VideoQuery{} << true << "";

    VideoQuery all;
    all.languages = {"uk", "ru", "und"};
    all.categorySlug = "sermons,bible-study";
    all.channelId = "ch 1";
    all.channelIds = QStringList{"a", "b"};
    all.tagSlug = "ivan-petrenko";
    all.tagRole = "host";
    all.withinHours = 168;
    all.search = "Надія у світі";
    all.duration = "long";
    all.liveStatus = "live";
    all.excludeUpcoming = true;
    all.contentType = "video";
    all.contentTypes = {"video", "shorts"};
    all.sort = "newest";
    all.cursor = "abc=/+";
    all.limit = 24;
    // Holds the fields that both purposes share. The list row appends cursor and limit, the random
    // row takes it as it is, so the two cannot drift apart.
    const QString allExceptPaging =
        "languages=uk%2Cru%2Cund&category=sermons%2Cbible-study&channel=ch+1&channels=a%2Cb"
        "&tag=ivan-petrenko&tagRole=host&withinHours=168"
        "&q=%D0%9D%D0%B0%D0%B4%D1%96%D1%8F+%D1%83+%D1%81%D0%B2%D1%96%D1%82%D1%96"
        "&duration=long&live=live&upcoming=0&type=video&types=video%2Cshorts&sort=newest";
    QTest::newRow("every field in its order")
        << all << false << allExceptPaging + "&cursor=abc%3D%2F%2B&limit=24";
    QTest::newRow("random drops cursor and limit") << all << true << allExceptPaging;

    VideoQuery q;
    q.limit = 500;
    QTest::newRow("limit capped at 100") << q << false << "limit=100";
    q.limit = 100;
    QTest::newRow("limit 100 kept") << q << false << "limit=100";

    q = {};
    q.channelIds = numbered("c", 60);
    QTest::newRow("first 50 channel ids")
        << q << false << "channels=" + numbered("c", 50).join("%2C") + "&limit=36";
    // A list that is present but empty is sent as "channels=", while an unset one is left out:
    // "from no channel" is not the same as "from any channel".
    q.channelIds = QStringList{};
    QTest::newRow("present but empty channel ids") << q << false << "channels=&limit=36";

    q = {};
    q.tagRole = "guest";
    QTest::newRow("tagRole without tag is not sent") << q << false << "limit=36";

    q = {};
    // Zero is a value of its own and must not be treated as unset.
    q.withinHours = 0;
    QTest::newRow("withinHours 0 is sent") << q << false << "withinHours=0&limit=36";
    q.withinHours = 1.5;
    QTest::newRow("fractional hours") << q << false << "withinHours=1.5&limit=36";

    q = {};
    // Form encoding rather than plain percent encoding: a blank becomes a plus sign, so the two
    // leading blanks give "++". The characters * - . _ stay, but ~ becomes %7E.
    q.search = "  a&b=c?d#e%f*g-h.i_j~k ";
    QTest::newRow("search text escapes")
        << q << false << "q=++a%26b%3Dc%3Fd%23e%25f*g-h.i_j%7Ek+&limit=36";

    q = {};
    q.excludeUpcoming = false;
    q.liveStatus = "upcoming";
    QTest::newRow("upcoming only when excluded") << q << false << "live=upcoming&limit=36";
}

void TestVideoQuery::encode()
{
    QFETCH(VideoQuery, query);
    QFETCH(bool, random);
    QFETCH(QString, expected);
    QCOMPARE(encodeVideoQuery(query, random ? QueryPurpose::Random : QueryPurpose::List), expected);
}

void TestVideoQuery::jsNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 720.0 << "720";
    QTest::newRow("fraction") << 0.25 << "0.25";
    QTest::newRow("negative") << -3.5 << "-3.5";
    // The notation changes between 1e-7 and 0.000001 at the small end, and at 1e21 at the large
    // end, where the exponent gets a plus sign. Values in between are written out in full.
    QTest::newRow("small") << 1e-7 << "1e-7";
    QTest::newRow("just above exponent threshold") << 0.000001 << "0.000001";
    QTest::newRow("large") << 1e21 << "1e+21";
    QTest::newRow("largest plain") << 123456789012345680000.0 << "123456789012345680000";
    QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
}

void TestVideoQuery::jsNumberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The qualifier is needed: inside this class the plain name means the test function, which
    // hides the free one.
    QCOMPARE(elmiro::jsNumberText(value), text);
}

QTEST_GUILESS_MAIN(TestVideoQuery)
#include "tst_videoquery.moc"
