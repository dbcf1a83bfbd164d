/*
 * Checks the functions and small types behind the player page with fixed values: reading its
 * messages, building addresses, bounding stored numbers, finding timestamps and deciding what a
 * web view may load. A slot ending in _data fills a table, and the slot of the same name without
 * the ending runs once per row; slots with no such partner run once. The cases share just the
 * constant kOrigin and the json helper, so they can run alone or in any order. Some expected
 * values rest on a constant in the test body, such as the video's length, so table and body have
 * to change together.
 */
#include "bounds.h"
#include "floatpage.h"
#include "playerprotocol.h"
#include "playervideo.h"
#include "storage.h"
#include "webpages.h"

#include <QJsonDocument>
#include <QTest>
#include <QWebChannel>

using namespace elmiro::player;
using elmiro::bounds::kMaxSeconds;

namespace {
// Text that does not parse, or is not an object, gives an empty object and no error, so a typing
// mistake in a literal shows up as a message without fields.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}
// Serves both as the player's host, when addresses are built, and as the origin that messages must
// come from. That works because it has no path, no trailing slash and a port that is not http's
// default. pagePolicy repeats its text in a literal.
const QString kOrigin = QStringLiteral("http://127.0.0.1:8123");
} // namespace

// The rules of the player page's messages, address and values, as tables.
class TestPlayerProtocol : public QObject {
    Q_OBJECT
private slots:
    void serviceAndAddress_data();
    void serviceAndAddress();
    void filter_data();
    void filter();
    void fieldsAreCheckedOneByOne_data();
    void fieldsAreCheckedOneByOne();
    void timesBeyondAnyVideoAreNoTimes_data();
    void timesBeyondAnyVideoAreNoTimes();
    void commandEnvelope();
    void rates_data();
    void rates();
    void storedPreferencesReadCleanly_data();
    void storedPreferencesReadCleanly();
    void miniWidth_data();
    void miniWidth();
    void slotClip_data();
    void slotClip();
    void timestamps_data();
    void timestamps();
    void chapters_data();
    void chapters();
    void floatAddress();
    void floatPlacementOnTheWorkArea();
    void floatGeometryKeptInTheWorkArea_data();
    void floatGeometryKeptInTheWorkArea();
    void storedFloatGeometry_data();
    void storedFloatGeometry();
    void sleepLabels_data();
    void sleepLabels();
    void pagePolicy();
    void mainFrameNavigation_data();
    void mainFrameNavigation();
    void commentText_data();
    void commentText();
};

void TestPlayerProtocol::serviceAndAddress_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("address");
    // Both trailing slashes go from the host, and the address then puts exactly one back before
    // the query. The start is cut, not rounded: 83.9 gives start=83.
    QTest::newRow("trailing slashes, fraction rounded down")
        << "https://player.example.org/embed//" << "https://player.example.org/embed"
        << "https://player.example.org" << 83.9
        << "https://player.example.org/embed/?v=a%20b%26c&start=83&fs=0";
    QTest::newRow("port kept in the origin, start 0")
        << "http://127.0.0.1:8123" << "http://127.0.0.1:8123" << "http://127.0.0.1:8123" << 0.0
        << "http://127.0.0.1:8123/?v=a%20b%26c&start=0&fs=0";
    // The host keeps its spelling, while the origin is lowercased and loses :443. A browser
    // reports origins in that normal form, so a message's origin could not equal one that kept the
    // configured spelling.
    QTest::newRow("default port left out of the origin")
        << "HTTPS://Player.Example.org:443/embed" << "HTTPS://Player.Example.org:443/embed"
        << "https://player.example.org" << 1.0
        << "HTTPS://Player.Example.org:443/embed/?v=a%20b%26c&start=1&fs=0";
    QTest::newRow("http's default port too, another port kept")
        << "http://127.0.0.1:80" << "http://127.0.0.1:80" << "http://127.0.0.1" << 0.0
        << "http://127.0.0.1:80/?v=a%20b%26c&start=0&fs=0";
    // Port 80 is the default for http but not for https, so here it has to stay in the origin. The
    // row fails if the port is dropped without a look at the scheme.
    QTest::newRow("https on port 80 keeps it")
        << "https://127.0.0.1:80" << "https://127.0.0.1:80" << "https://127.0.0.1:80" << 0.0
        << "https://127.0.0.1:80/?v=a%20b%26c&start=0&fs=0";
    QTest::newRow("not configured") << "" << "" << "" << 0.0 << "";
    QTest::newRow("not an address") << "player" << "" << "" << 0.0 << "";
}

void TestPlayerProtocol::serviceAndAddress()
{
    QFETCH(QString, configured);
    QFETCH(QString, host);
    QFETCH(QString, origin);
    QFETCH(double, start);
    QFETCH(QString, address);
    const PlayerService s = PlayerService::fromAddress(configured);
    QCOMPARE(s.host, host);
    QCOMPARE(s.origin, origin);
    // The two rows without a usable host leave their address cell empty, and nothing is built for
    // them.
    if (s.isConfigured())
        QCOMPARE(playerPageAddress(s.host, QStringLiteral("a b&c"), start), address);
}

void TestPlayerProtocol::filter_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<bool>("accepted");
    const QJsonValue ready = json(R"({"source":"sv-player","type":"ready"})");
    // The accepted row is the base: each later row changes one of origin, frame and data, so a
    // failure points at the check that broke.
    QTest::newRow("accepted") << kOrigin << "v1:2" << ready << true;
    QTest::newRow("wrong origin") << "http://127.0.0.1:9999" << "v1:2" << ready << false;
    QTest::newRow("our own origin") << "elmiro://app" << "v1:2" << ready << false;
    // The test body expects frame "v1:2". A message that names "v1:1" is refused although its
    // origin and content are right, so a frame that has been replaced can no longer report.
    QTest::newRow("replaced frame") << kOrigin << "v1:1" << ready << false;
    QTest::newRow("no frame") << kOrigin << "" << ready << false;
    QTest::newRow("other source") << kOrigin << "v1:2"
                                  << json(R"({"source":"other","type":"ready"})") << false;
    QTest::newRow("not an object") << kOrigin << "v1:2" << QJsonValue("sv-player") << false;
    QTest::newRow("type not text") << kOrigin << "v1:2"
                                   << json(R"({"source":"sv-player","type":1})") << false;
}

void TestPlayerProtocol::filter()
{
    QFETCH(QString, origin);
    QFETCH(QString, frame);
    QFETCH(QJsonValue, data);
    QFETCH(bool, accepted);
    QCOMPARE(acceptMessage(origin, frame, data, kOrigin, QStringLiteral("v1:2")).has_value(),
             accepted);
}

void TestPlayerProtocol::fieldsAreCheckedOneByOne_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<QVariant>("time");
    QTest::addColumn<QVariant>("duration");
    QTest::addColumn<QVariant>("rate");
    // The text "1" is not converted to a number: state stays empty, while the time of 12.5 beside
    // it is still read.
    QTest::newRow("state not a number keeps its time")
        << QByteArray(R"({"source":"sv-player","type":"state","data":{"state":"1","time":12.5}})")
        << QVariant() << QVariant(12.5) << QVariant() << QVariant();
    QTest::newRow("progress without duration")
        << QByteArray(R"({"source":"sv-player","type":"progress","data":{"time":3}})")
        << QVariant() << QVariant(3.0) << QVariant() << QVariant();
    QTest::newRow("all numbers")
        << QByteArray(R"({"source":"sv-player","type":"state","data":{"state":3,"time":1,"duration":60}})")
        << QVariant(3.0) << QVariant(1.0) << QVariant(60.0) << QVariant();
    // The list holds a number, but fields are looked up by name in an object. The event itself is
    // still read, with its four values empty, as the check on `e` in the test body requires.
    QTest::newRow("data not an object")
        << QByteArray(R"({"source":"sv-player","type":"rate","data":[1.5]})")
        << QVariant() << QVariant() << QVariant() << QVariant();
    QTest::newRow("rate as text, duration as bool")
        << QByteArray(R"({"source":"sv-player","type":"rate","data":{"rate":"2","duration":true}})")
        << QVariant() << QVariant() << QVariant() << QVariant();
}

void TestPlayerProtocol::fieldsAreCheckedOneByOne()
{
    QFETCH(QByteArray, message);
    QFETCH(QVariant, state);
    QFETCH(QVariant, time);
    QFETCH(QVariant, duration);
    QFETCH(QVariant, rate);
    const auto e = readEvent(QJsonDocument::fromJson(message).object());
    QVERIFY(e);
    // An absent value becomes an invalid QVariant, which is how the table writes "no value"; an
    // absent time therefore cannot pass for 0.
    auto asVariant = [](std::optional<double> v) { return v ? QVariant(*v) : QVariant(); };
    QCOMPARE(asVariant(e->state), state);
    QCOMPARE(asVariant(e->time), time);
    QCOMPARE(asVariant(e->duration), duration);
    QCOMPARE(asVariant(e->rate), rate);
}

void TestPlayerProtocol::timesBeyondAnyVideoAreNoTimes_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("start"); // in the page's address; empty: no time
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinite") << inf << "";
    QTest::newRow("minus infinite") << -inf << "";
    QTest::newRow("negative") << -0.5 << "";
    QTest::newRow("-2^63") << -9223372036854775808.0 << "";
    QTest::newRow("2^63") << 9223372036854775808.0 << "";
    QTest::newRow("2^64") << 18446744073709551616.0 << "";
    QTest::newRow("1e308") << 1e308 << "";
    // The limit itself is still a time, as the next row shows, so the comparison has to include
    // it. Half a second more is exactly representable in a double at this size and does land
    // beyond the limit.
    QTest::newRow("just beyond the longest") << kMaxSeconds + 0.5 << "";
    QTest::newRow("the longest") << kMaxSeconds << "1000000000";
    QTest::newRow("83.9") << 83.9 << "83";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestPlayerProtocol::timesBeyondAnyVideoAreNoTimes()
{
    QFETCH(double, number);
    QFETCH(QString, start);
    // The empty start cell marks a number that is not a time. Zero is a time and has the text "0",
    // so the two stay apart even though both lead to start=0 in an address.
    const bool aTime = !start.isEmpty();
    // The page's reports: such a number counts as a field of the wrong type; the others
    // of the same message still count.
    const auto e = readEvent(QJsonObject{
        {"source", "sv-player"},
        {"type", "state"},
        {"data", QJsonObject{{"state", 1}, {"time", number}, {"duration", number}, {"rate", 1.5}}}});
    // The event must survive a bad number; dropping the whole message would also lose the state
    // and rate checked next.
    QVERIFY(e);
    QCOMPARE(e->state, std::optional<double>(1));
    QCOMPARE(e->rate, std::optional<double>(1.5));
    QCOMPARE(e->time, aTime ? std::optional<double>(number) : std::nullopt);
    QCOMPARE(e->duration, aTime ? std::optional<double>(number) : std::nullopt);

    // Addresses start at the beginning instead.
    const QString at = aTime ? start : QStringLiteral("0");
    QCOMPARE(playerPageAddress(kOrigin, "abc", number), kOrigin + "/?v=abc&start=" + at + "&fs=0");
    const PlayerVideo v{"a", "abc", "T", "C", {}};
    QVERIFY(floatPageAddress(v, number, true).endsWith("&start=" + at + "&play=1"));
    // The floating page reads its address the same way.
    const QVariantMap query{{"id", "a"}, {"v", "abc"}, {"start", QString::number(number, 'g', 20)}};
    FloatPage page(PlayerService::fromAddress(kOrigin), query, nullptr, nullptr, nullptr);
    // The page keeps the fraction, and it is cut only in the frame's address: 83.9 stays 83.9 here
    // and becomes start=83 in the next check.
    QCOMPARE(page.start(), aTime ? number : 0.0);
    QVERIFY(page.frameAddress().endsWith("&start=" + at + "&fs=0"));

    // The desktop's media controls get no overflowing microseconds.
    const MediaState m = videoMediaState(v, true, number, number);
    // The longest time gives 1e9 * 1e6 = 1e15 microseconds, which fits a qint64. For 2^63 seconds
    // the product would not fit, and converting such a double is undefined, so the range check has
    // to come before the multiplication.
    QCOMPARE(m.positionUs, aTime ? qint64(number * 1e6) : 0);
    QCOMPARE(m.lengthUs, aTime ? qint64(number * 1e6) : 0);
}

void TestPlayerProtocol::commandEnvelope()
{
    // The full name is needed: inside this class, the plain name finds the test slot and hides the
    // free function.
    const QJsonObject c = elmiro::player::commandEnvelope(
        QStringLiteral("seekBy"), {{QStringLiteral("delta"), -5}});
    // Arguments lie beside target and cmd in one flat object, not in an object of their own, which
    // is why their names can collide with the envelope's.
    QCOMPARE(c, json(R"({"target":"sv-player","cmd":"seekBy","delta":-5})").toObject());
    // An argument named like the envelope's fields cannot replace them.
    const QJsonObject forged = elmiro::player::commandEnvelope(
        QStringLiteral("pause"), {{QStringLiteral("cmd"), QStringLiteral("play")},
                                  {QStringLiteral("target"), QStringLiteral("x")}});
    QCOMPARE(forged.value("cmd").toString(), QStringLiteral("pause"));
    QCOMPARE(forged.value("target").toString(), QStringLiteral("sv-player"));
}

void TestPlayerProtocol::rates_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("uk");
    QTest::addColumn<QString>("en");
    QTest::newRow("missing") << QVariant() << 1.0 << "1×" << "1×";
    // Values above the top rate are brought down to it and do not fall back to 1: "3" gives 2.
    QTest::newRow("3 is at most 2") << QVariant("3") << 2.0 << "2×" << "2×";
    // 1.3 lies 0.05 from 1.25 and snaps to it. The label is written from the snapped rate, with a
    // decimal comma for "uk" and a point for "en".
    QTest::newRow("1.3 snaps to 1.25") << QVariant("1.3") << 1.25 << "1,25×" << "1.25×";
    QTest::newRow("0") << QVariant("0") << 1.0 << "1×" << "1×";
    QTest::newRow("negative") << QVariant("-1") << 1.0 << "1×" << "1×";
    QTest::newRow("text") << QVariant("abc") << 1.0 << "1×" << "1×";
    // A tiny positive number is still a rate and goes to the slowest one, 0.25, while zero,
    // negative and infinite values count as no rate and give 1.
    QTest::newRow("tiny snaps to 0.25") << QVariant("0.01") << 0.25 << "0,25×" << "0.25×";
    QTest::newRow("infinite") << QVariant("inf") << 1.0 << "1×" << "1×";
    QTest::newRow("0.6 snaps to 0.5") << QVariant("0.6") << 0.5 << "0,5×" << "0.5×";
}

void TestPlayerProtocol::rates()
{
    QFETCH(QVariant, stored);
    QFETCH(double, rate);
    QFETCH(QString, uk);
    QFETCH(QString, en);
    const double r = readStoredRate(stored.isValid() ? std::optional(stored.toString())
                                                     : std::nullopt);
    QCOMPARE(r, rate);
    QCOMPARE(formatRate(r, QStringLiteral("uk")), uk);
    QCOMPARE(formatRate(r, QStringLiteral("en")), en);
}

void TestPlayerProtocol::storedPreferencesReadCleanly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    // Whether the stored text could be used just as it stood. A missing value is clean, since
    // there is nothing to correct; a value that had to be snapped, bounded or replaced is not.
    QTest::addColumn<bool>("clean");
    QTest::newRow("rate missing") << "rate" << QVariant() << true;
    QTest::newRow("rate as written") << "rate" << QVariant("1.25") << true;
    QTest::newRow("rate snapped") << "rate" << QVariant("1.3") << false;
    QTest::newRow("rate too fast") << "rate" << QVariant("1e308") << false;
    QTest::newRow("rate no number") << "rate" << QVariant("abc") << false;
    QTest::newRow("width missing") << "width" << QVariant() << true;
    QTest::newRow("width as written") << "width" << QVariant("900") << true;
    // The value is usable, and miniWidth expects 500 from the same text, but the result differs
    // from what was stored, so it does not count as clean.
    QTest::newRow("width not whole") << "width" << QVariant("500.4") << false;
    QTest::newRow("width too wide") << "width" << QVariant("1e308") << false;
    QTest::newRow("width no number") << "width" << QVariant("nan") << false;
}

void TestPlayerProtocol::storedPreferencesReadCleanly()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(bool, clean);
    const auto text = stored.isValid() ? std::optional(stored.toString()) : std::nullopt;
    // Starts as the opposite of the expected answer, so a reader that never writes the flag fails
    // in every row.
    bool wasClean = !clean;
    // Just the flag matters here; the values have tables of their own. The window of 1240 px is
    // wide enough to leave the stored 900 alone, otherwise that row would not be clean.
    if (key == "rate")
        readStoredRate(text, &wasClean);
    else
        readStoredMiniWidth(text, 1240, &wasClean);
    QCOMPARE(wasClean, clean);
}

void TestPlayerProtocol::miniWidth_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("window");
    QTest::addColumn<int>("width");
    QTest::newRow("default") << QVariant() << 1240.0 << 384;
    QTest::newRow("stored") << QVariant("500.4") << 1240.0 << 500;
    // The window's width less 32 px is the upper bound: 600 - 32 = 568, so the stored 900 is cut
    // to that.
    QTest::newRow("600 px window allows 568") << QVariant("900") << 600.0 << 568;
    // Here the window would allow 300 - 32 = 268, which is below the minimum of 356. The minimum
    // wins, even though the player is then wider than the window.
    QTest::newRow("300 px window still 356") << QVariant("900") << 300.0 << 356;
    QTest::newRow("at most 960") << QVariant("2000") << 3000.0 << 960;
    // A positive width that is too small is raised to the minimum, whereas zero and text that is
    // no number count as nothing stored and give the default of 384.
    QTest::newRow("narrow stored value widened") << QVariant("100") << 1240.0 << 356;
    QTest::newRow("garbage") << QVariant("wide") << 1240.0 << 384;
    QTest::newRow("zero") << QVariant("0") << 1240.0 << 384;
}

void TestPlayerProtocol::miniWidth()
{
    QFETCH(QVariant, stored);
    QFETCH(double, window);
    QFETCH(int, width);
    QCOMPARE(readStoredMiniWidth(stored.isValid() ? std::optional(stored.toString())
                                                  : std::nullopt,
                                 window),
             width);
}

void TestPlayerProtocol::slotClip_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("clip");
    // Scroll container at 0, top bar 52 px, slot 360 px high.
    QTest::newRow("below the bar") << 100.0 << 0.0;
    // The bar's lower edge is at 0 + 52, so a slot whose top is at 12 has 52 - 12 = 40 px hidden.
    QTest::newRow("40 px above the bar's edge") << 12.0 << 40.0;
    // The difference would be 52 + 500 = 552, but no more than the slot's own height of 360 can be
    // hidden.
    QTest::newRow("wholly above") << -500.0 << 360.0;
}

void TestPlayerProtocol::slotClip()
{
    QFETCH(double, top);
    QFETCH(double, clip);
    // The arguments are the slot's top, its height and the container's top. The bar's 52 px are
    // not passed, so a change of that height inside the function shows up in this table. The full
    // name is needed because the slot of the same name hides the function.
    QCOMPARE(elmiro::player::slotClip(top, 360, 0), clip);
}

void TestPlayerProtocol::timestamps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QList<int>>("seconds");
    // Runs parallel to the two lists before it, with one entry per timestamp found. A time past
    // the end is still found, just not offered as a link.
    QTest::addColumn<QList<bool>>("links");
    // A 40-minute video.
    QTest::newRow("12:30 links, 1:02:03 is past the end")
        << "see 12:30 and 1:02:03" << QStringList{"12:30", "1:02:03"} << QList<int>{750, 3723}
        << QList<bool>{true, false};
    // These fail by three digits of minutes, one digit of seconds, seconds above 59, and a letter
    // in front with three digits at the end. No shorter piece may be picked out either, such as
    // 23:45 from 123:45.
    QTest::newRow("not timestamps") << "123:45 1:5 12:61 a1:23:456" << QStringList{}
                                    << QList<int>{} << QList<bool>{};
    // Without an hour part the minutes may exceed 59: 75 * 60 + 10 = 4510 s. That is past the 2400
    // s of the video, so it is no link.
    QTest::newRow("75:10 reads as minutes") << "(75:10)" << QStringList{"75:10"}
                                            << QList<int>{4510} << QList<bool>{false};
    // Line breaks and a closing full stop end a timestamp without becoming part of it. 39:59 is
    // 2399 s, the last whole second before the end.
    QTest::newRow("at the edges") << "0:00\n39:59." << QStringList{"0:00", "39:59"}
                                  << QList<int>{0, 2399} << QList<bool>{true, true};
}

void TestPlayerProtocol::timestamps()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QList<int>, seconds);
    QFETCH(QList<bool>, links);
    const QList<Timestamp> ts = findTimestamps(text, 2400);
    QStringList texts;
    QList<int> values;
    QList<bool> isLink;
    for (const Timestamp& t : ts) {
        texts << t.text;
        values << t.seconds;
        isLink << t.isLink;
        // Start and length must point into the original text, counted in QString's own units, so
        // that a caller can cut the text around each timestamp.
        QCOMPARE(text.mid(t.start, t.length), t.text);
    }
    QCOMPARE(texts, found);
    QCOMPARE(values, seconds);
    QCOMPARE(isLink, links);
}

void TestPlayerProtocol::chapters_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("current");
    QTest::newRow("chapter at 0 from the first second") << 0.0 << 0;
    QTest::newRow("just before 60") << 59.4 << 0;
    // A chapter counts from half a second before its start: 59.5 + 0.5 reaches 60, while 59.4 +
    // 0.5 = 59.9 does not.
    QTest::newRow("half a second early counts") << 59.5 << 1;
    QTest::newRow("119.6 is already the third") << 119.6 << 2;
    QTest::newRow("late") << 500.0 << 2;
}

void TestPlayerProtocol::chapters()
{
    QFETCH(double, time);
    QFETCH(int, current);
    const QList<Chapter> all{{0, "a"}, {60, "b"}, {120, "c"}, {300, "past the end"}};
    // A chapter that starts exactly at the end, 300 of 300 s, is dropped. Without a known duration
    // there is no end to compare with, so the fourth one stays.
    const QList<Chapter> shown = visibleChapters(all, 300);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(visibleChapters(all, std::nullopt).size(), 4);
    // Starts before the video or without a number are dropped.
    const QList<Chapter> odd{{-5, "before"}, {qQNaN(), "none"}, {qInf(), "never"}, {10, "ok"}};
    // With no duration given, the infinite start is not caught by a comparison with the end; it
    // has to be refused for not being finite.
    QCOMPARE(visibleChapters(odd, std::nullopt).size(), 1);
    QCOMPARE(visibleChapters(odd, 300).first().title, QStringLiteral("ok"));
    // The result is an index into the filtered list, so it must be used with `shown` and not with
    // `all`.
    QCOMPARE(currentChapter(shown, time), current);
}

void TestPlayerProtocol::floatAddress()
{
    const PlayerVideo v{"v 1", "dQw4w9WgXcQ", "Faith & hope: 100% «love»", "Channel one", {}};
    // The query is form-encoded: a space becomes "+", and « becomes the two UTF-8 bytes %C2%AB.
    // The ampersand and the percent sign must be escaped, or the title would end early or be
    // decoded wrongly. The player page's address differs here and writes a space as %20.
    QCOMPARE(floatPageAddress(v, 125.7, true),
             QStringLiteral("index.html#/float?id=v+1&v=dQw4w9WgXcQ&title=Faith+%26+hope%3A+100%25+"
                            "%C2%ABlove%C2%BB&channel=Channel+one&start=125&play=1"));
    // Zero values are written out and not left off, so start and play are present in both cases.
    QVERIFY(floatPageAddress(v, 0, false).endsWith("&start=0&play=0"));
}

void TestPlayerProtocol::floatPlacementOnTheWorkArea()
{
    const FloatPlacement p = floatPlacement(0, 0, 1920, 1040);
    // 1920 - 1548 leaves 372 px to the right edge and 1040 - 788 leaves 252 px to the bottom: room
    // for the 356 by 236 minimum window and a gap of 16 px.
    QCOMPARE(p.x, 1548.0);
    QCOMPARE(p.y, 788.0);
}

void TestPlayerProtocol::floatGeometryKeptInTheWorkArea_data()
{
    QTest::addColumn<QRectF>("area");  // the work area, logical pixels
    QTest::addColumn<QRectF>("stored"); // where the window was left
    QTest::addColumn<QRectF>("opened");
    const QRectF area(0, 0, 1920, 1040);
    QTest::newRow("inside stays as it was") << area << QRectF(100, 80, 500, 300) << QRectF(100, 80, 500, 300);
    QTest::newRow("exactly at the far corner") << area << QRectF(1420, 740, 500, 300) << QRectF(1420, 740, 500, 300);
    // The window is moved and keeps its size: 1920 - 500 = 1420 and 1040 - 300 = 740.
    QTest::newRow("past the right and bottom edges comes back in")
        << area << QRectF(1800, 1000, 500, 300) << QRectF(1420, 740, 500, 300);
    QTest::newRow("left of and above the area") << area << QRectF(-300, -50, 500, 300) << QRectF(0, 0, 500, 300);
    QTest::newRow("from a monitor no longer there") << area << QRectF(4000, 2000, 356, 236) << QRectF(1564, 804, 356, 236);
    // The size has to be settled before the position. Once the window is as large as the area, the
    // only place left for it is the corner, so the stored 10, 10 becomes 0, 0.
    QTest::newRow("larger than the area shrinks to it")
        << area << QRectF(10, 10, 2500, 1400) << QRectF(0, 0, 1920, 1040);
    QTest::newRow("smaller than the minimum grows to it") << area << QRectF(10, 10, 100, 50) << QRectF(10, 10, 356, 236);
    // An area of 300 by 200 cannot hold the minimum of 356 by 236. The size stays usable, and the
    // window sits at the area's near corner and reaches past the far edges.
    QTest::newRow("an area below the minimum keeps the minimum at its corner")
        << QRectF(0, 0, 300, 200) << QRectF(50, 50, 400, 300) << QRectF(0, 0, 356, 236);
    // Bounds count from the area's own origin: x = 100 lies left of 1920 and moves there, while y
    // = 100 is already between 40 and 1024 - 260 = 764 and stays.
    QTest::newRow("a second monitor's area, offset") << QRectF(1920, 40, 1280, 984)
        << QRectF(100, 100, 400, 260) << QRectF(1920, 100, 400, 260);
    // Position and size are rounded to the nearest whole pixel, a half going up: 99.6 gives 100,
    // 10.4 gives 10 and 259.5 gives 260.
    QTest::newRow("fractions round to whole pixels")
        << QRectF(0, 0, 1536, 816.5) << QRectF(99.6, 10.4, 400.4, 259.5) << QRectF(100, 10, 400, 260);
}

void TestPlayerProtocol::floatGeometryKeptInTheWorkArea()
{
    QFETCH(QRectF, area);
    QFETCH(QRectF, stored);
    QFETCH(QRectF, opened);
    const FloatGeometry g = clampFloatGeometry({stored.x(), stored.y(), stored.width(), stored.height()},
                                               area.x(), area.y(), area.width(), area.height());
    QCOMPARE(QRectF(g.x, g.y, g.width, g.height), opened);
}

void TestPlayerProtocol::storedFloatGeometry_data()
{
    QTest::addColumn<QString>("text"); // the stored JSON text; empty: absent
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("clean");
    QTest::newRow("absent") << "" << false << true;
    // Negative and fractional positions are valid in a stored record, since a window may lie left
    // of the main monitor. Bringing it back into view is left to clampFloatGeometry.
    QTest::newRow("a record") << R"({"x":-20,"y":30.5,"width":400,"height":260})" << true << true;
    QTest::newRow("a key missing") << R"({"x":1,"y":2,"width":400})" << false << false;
    QTest::newRow("a number as text") << R"({"x":"1","y":2,"width":400,"height":260})" << false << false;
    // Both sizes must be above zero. One bad field refuses the whole record, unlike the player's
    // messages, where the other fields still count.
    QTest::newRow("no size") << R"({"x":1,"y":2,"width":0,"height":260})" << false << false;
    QTest::newRow("negative size") << R"({"x":1,"y":2,"width":400,"height":-1})" << false << false;
    QTest::newRow("beyond any desktop") << R"({"x":1e300,"y":2,"width":400,"height":260})" << false << false;
    QTest::newRow("a list") << "[1,2,400,260]" << false << false;
    QTest::newRow("a scalar") << "12" << false << false;
}

void TestPlayerProtocol::storedFloatGeometry()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(bool, clean);
    // Undefined stands for a key that was never stored, which is clean. Text that fails to parse
    // would become a null value instead, so the two cases reach the reader as different values.
    const QJsonValue stored = text.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                             : elmiro::parseJsonText(text).value_or(QJsonValue());
    bool wasClean = false;
    const std::optional<FloatGeometry> g = readFloatGeometry(stored, &wasClean);
    QCOMPARE(g.has_value(), found);
    QCOMPARE(wasClean, clean);
    if (g) {
        // These are the numbers of the one row that is found; another accepted row with other
        // numbers would need a column for them.
        QCOMPARE(*g, (FloatGeometry{-20, 30.5, 400, 260}));
        // Writing and reading again must give an equal record, so the key names and number types
        // of both functions have to stay in step.
        QCOMPARE(readFloatGeometry(floatGeometryJson(*g)), g);
    }
}

void TestPlayerProtocol::sleepLabels_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("label");
    // 5399000 ms are 5399 s, which is 89 * 60 + 59. Minutes run on past 59 and no hour part
    // appears.
    QTest::newRow("90 minutes less a second") << 5399000.0 << "89:59";
    // 4.6 s shows as 5, so the fraction is not simply cut off.
    QTest::newRow("five seconds") << 4600.0 << "0:05";
    QTest::newRow("never below 0") << -3000.0 << "0:00";
}

void TestPlayerProtocol::sleepLabels()
{
    QFETCH(double, ms);
    QFETCH(QString, label);
    QCOMPARE(sleepLabel(ms), label);
}

void TestPlayerProtocol::pagePolicy()
{
    PagePolicy policy;
    policy.playerOrigin = kOrigin;
    policy.imageHosts = {"https://i.ytimg.com"};
    const std::optional<PageFile> page = resolvePage("/player.html", policy);
    QVERIFY(page);
    // The closing quote belongs to the search: it shows that the player's origin is the sole frame
    // source and that the policy ends there.
    QVERIFY(page->content.contains("frame-src http://127.0.0.1:8123\""));
    QVERIFY(page->content.contains("script-src 'self'"));
    // The page's file holds this placeholder, and resolvePage has to put the policy in its place;
    // if it stayed, the page would carry no valid policy.
    QVERIFY(!page->content.contains("%CSP%"));
    // qwebchannel.js is a resource of the channel's library, which the web module loads.
    QVERIFY(QWebChannel::staticMetaObject.className());
    QVERIFY(resolvePage("/qwebchannel.js", policy));
    QVERIFY(!resolvePage("/../etc/passwd", policy));
    // A file name without any path tricks is refused as well: resolving goes by what these pages
    // need, not by whether such a file exists.
    QVERIFY(!resolvePage("/index.html", policy));
    // The packed poster of the television channel, at an address the live page may load.
    const QString poster = pageAddressOf("qrc:/elmiro/assets/tv-poster.jpg");
    QCOMPARE(poster, QStringLiteral("elmiro://app/tv-poster.jpg"));
    // The mapped address has to lead back to the packed picture: pageAddressOf makes the address
    // and resolvePage must know its path, so a rename has to reach both.
    const std::optional<PageFile> picture = resolvePage(QUrl(poster).path(), policy);
    QVERIFY(picture && picture->content.startsWith("\xff\xd8"));
    QCOMPARE(picture->mimeType, QByteArray("image/jpeg"));
    // An address outside the packed resources passes through unchanged.
    QCOMPARE(pageAddressOf("https://tv.example.org/p.jpg"), QStringLiteral("https://tv.example.org/p.jpg"));
    // Without a player nothing may be framed.
    QVERIFY(PagePolicy{}.header().contains("frame-src 'none'"));
}

void TestPlayerProtocol::commentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("html"); // inside the pre-wrap span
    QTest::newRow("markup in the comment stays text")
        << "<b>hi</b> & <a href=\"x\">you</a>" << "#ea580c"
        << "&lt;b&gt;hi&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;you&lt;/a&gt;";
    // 1:30 is 90 s, carried in the link as t:90, the form that timestampOfLink reads back. Only
    // the timestamp is wrapped; the words around it stay plain.
    QTest::newRow("a timestamp inside the sentence is a link")
        << "see 1:30 now" << "#ea580c"
        << "see <a href=\"t:90\" style=\"color:#ea580c\">1:30</a> now";
    // 20:00 is 1200 s, past the 600 s that the test body gives as the video's length.
    QTest::newRow("beyond the end it is text") << "at 20:00" << "#ea580c" << "at 20:00";
    QTest::newRow("line breaks kept") << "one\ntwo" << "#ea580c" << "one<br>two";
    // The text begins with a valid colour name, but it is judged as a whole. The style is then
    // left out altogether, and the link still works without it.
    QTest::newRow("only a colour reaches the markup")
        << "0:05" << "red\" onclick=\"x" << "<a href=\"t:5\">0:05</a>";
}

void TestPlayerProtocol::commentText()
{
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(QString, html);
    QCOMPARE(commentHtml(text, 600.0, colour),
             "<span style=\"white-space:pre-wrap\">" + html + "</span>");
    QCOMPARE(timestampOfLink("t:90"), std::optional<int>(90));
    QCOMPARE(timestampOfLink("https://example.org"), std::nullopt);
    // A negative time has the right prefix but is refused, so a caller never gets a place before
    // the start.
    QCOMPARE(timestampOfLink("t:-3"), std::nullopt);
}

void TestPlayerProtocol::mainFrameNavigation_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("isMainFrame");
    QTest::addColumn<bool>("byApplication");
    QTest::addColumn<bool>("allowed");
    const QUrl host = playerPageUrl();
    const QUrl live = livePageUrl();
    const QUrl player("http://127.0.0.1:9/?v=abc&start=0&fs=0");
    // The one main-frame case that is allowed: the view's own page, loaded by the application. The
    // later main-frame rows each break at least one of these two conditions.
    QTest::newRow("the application loads the host page") << host << true << true << true;
    QTest::newRow("a frame sends the view to another of our pages")
        << live << true << false << false;
    QTest::newRow("a frame reloads the host page") << host << true << false << false;
    QTest::newRow("a frame sends the view away") << player << true << false << false;
    // Being loaded by the application is not enough: the test body asks on behalf of a view of
    // playerPageUrl(), and the live page is not that page.
    QTest::newRow("the host page in a view of another page") << live << true << true << false;
    // The rule covers the main frame alone. Inside its frame the player page may load without the
    // application asking for it.
    QTest::newRow("the player page in its frame") << player << false << false << true;
}

// A view's main frame shows the one page the application loads into it, and nothing a
// page asks for.
void TestPlayerProtocol::mainFrameNavigation()
{
    QFETCH(QUrl, url);
    QFETCH(bool, isMainFrame);
    QFETCH(bool, byApplication);
    QFETCH(bool, allowed);
    QCOMPARE(allowsNavigation(playerPageUrl(), url, isMainFrame, byApplication), allowed);
}

// Runs on a core application without a display; even FloatPage is used here just for the values it
// works out.
QTEST_GUILESS_MAIN(TestPlayerProtocol)
#include "tst_playerprotocol.moc"
