/*
 * Checks how an address becomes a page and how the history moves between pages. A location string
 * is split into path and query, the path is matched to a route name with parameters, and the
 * router keeps the visited locations with an index to the current one. The tests run that path in
 * both directions: addresses built from a route and an id must parse back to the same route and
 * id. Signal counts show which moves listeners hear about and which pass in silence.
 */
#include "router.h"

#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

class TestRouter : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row, so the two must be renamed together.
    void routeTable_data();
    void routeTable();
    void queryParameters();
    void history();
    void pushingTheCurrentLocationAddsNoEntry();
    void addressFollowsTheLocation();
    void activeNavigation_data();
    void activeNavigation();
    void anotherEntityRestartsThePage();
    void entityAddressesOpenTheirOwnPage_data();
    void entityAddressesOpenTheirOwnPage();
};

void TestRouter::routeTable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("params");

    // Routes without a variable part must give an empty map, and so must notFound.
    const QVariantMap none;
    QTest::newRow("home") << "/" << "home" << none;
    QTest::newRow("floating page") << "/float" << "float" << none;
    QTest::newRow("new") << "/new" << "new" << none;
    QTest::newRow("categories") << "/categories" << "categories" << none;
    // The key depends on the route: channel, playlist and watch use id, the other routes with a
    // parameter use slug. A page that asks for the wrong key finds nothing.
    QTest::newRow("category") << "/categories/sermons" << "category"
                              << QVariantMap{{"slug", "sermons"}};
    QTest::newRow("channels") << "/channels" << "channels" << none;
    QTest::newRow("channel") << "/channels/UC123" << "channel" << QVariantMap{{"id", "UC123"}};
    QTest::newRow("collection") << "/collections/easter" << "collection"
                                << QVariantMap{{"slug", "easter"}};
    QTest::newRow("playlist") << "/playlists/PL9" << "playlist" << QVariantMap{{"id", "PL9"}};
    QTest::newRow("people") << "/people" << "people" << none;
    QTest::newRow("person") << "/people/ivan" << "person" << QVariantMap{{"slug", "ivan"}};
    QTest::newRow("topics") << "/topics" << "topics" << none;
    QTest::newRow("topic") << "/topics/prayer" << "topic" << QVariantMap{{"slug", "prayer"}};
    QTest::newRow("live") << "/live" << "live" << none;
    QTest::newRow("live tv") << "/live/tv/hope" << "liveTv" << QVariantMap{{"slug", "hope"}};
    QTest::newRow("random") << "/random" << "random" << none;
    QTest::newRow("library") << "/library" << "library" << none;
    QTest::newRow("settings") << "/settings" << "settings" << none;
    QTest::newRow("legal") << "/legal" << "legal" << none;
    QTest::newRow("watch") << "/watch/dQw4w9WgXcQ" << "watch" << QVariantMap{{"id", "dQw4w9WgXcQ"}};
    QTest::newRow("search") << "/search" << "search" << none;
    QTest::newRow("trailing slash") << "/channels/" << "channels" << none;
    // Only the fixed words ignore letter case. The parameter must stay "Ab", since ids can differ
    // by case alone.
    QTest::newRow("letter case of fixed parts") << "/Channels/Ab" << "channel"
                                                << QVariantMap{{"id", "Ab"}};
    QTest::newRow("encoded parameter is decoded") << "/topics/%D0%BC%D0%B8%D1%80" << "topic"
                                                  << QVariantMap{{"slug", QString("мир")}};
    QTest::newRow("unknown") << "/nowhere" << "notFound" << none;
    QTest::newRow("no collections list") << "/collections" << "notFound" << none;
    QTest::newRow("too deep") << "/watch/a/b" << "notFound" << none;
    // An empty segment is no id: the path must not open the watch page with an empty string as its
    // video.
    QTest::newRow("empty parameter") << "/watch//" << "notFound" << none;
    QTest::newRow("live tv without slug") << "/live/tv" << "notFound" << none;
}

void TestRouter::routeTable()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QVariantMap, params);
    const RouteMatch match = matchRoute(path);
    QCOMPARE(match.name, name);
    QCOMPARE(match.params, params);

    // The router must agree with the bare matcher from its first location on, before any push.
    Router router(path, nullptr);
    QCOMPARE(router.routeName(), name);
    // Only the floating page stands outside the common layout; notFound is shown inside it like
    // the rest.
    QCOMPARE(router.inLayout(), name != "float");
}

void TestRouter::queryParameters()
{
    // One string covers four cases: percent-encoded UTF-8 with a plus sign for a space, an
    // ordinary value, a repeated name and a name without a value. Of the two q values the first
    // wins.
    Router router("/search?q=%D0%BC%D0%B8%D1%80+peace&sort=old&q=second&flag", nullptr);
    QCOMPARE(router.routeName(), QStringLiteral("search"));
    QCOMPARE(router.path(), QStringLiteral("/search"));
    QCOMPARE(router.queryValue("q"), QStringLiteral("мир peace"));
    QCOMPARE(router.queryValue("sort"), QStringLiteral("old"));
    // Taken from the map, because queryValue answers a missing name with an empty string as well
    // and could not show that flag is there.
    QCOMPARE(router.query().value("flag"), QVariant(QString()));
    QCOMPARE(router.queryValue("missing"), QString());

    // A space becomes %20 and not a plus sign, the slash is encoded too, and é gives two escapes
    // because it is two bytes in UTF-8. The marks !*'()~ stay as they are.
    QCOMPARE(encodeUriComponent("a b&c=d/é!*'()~"), QStringLiteral("a%20b%26c%3Dd%2F%C3%A9!*'()~"));
    // Encoding and parsing must cancel out. A bare & would end the value after "50% + 1 ", and a
    // bare + would come back as a space.
    QCOMPARE(Location::parse("/search?q=" + encodeUriComponent("50% + 1 & more")).query.value("q"),
             QVariant("50% + 1 & more"));
}

void TestRouter::history()
{
    Router router("/", nullptr);
    QSignalSpy location(&router, &Router::locationChanged);
    QSignalSpy history(&router, &Router::historyChanged);
    QVERIFY(!router.canGoBack());

    router.push("/new");
    router.push("/channels/a");
    QCOMPARE(router.entries(), (QStringList{"/", "/new", "/channels/a"}));
    QCOMPARE(router.index(), 2);
    QVERIFY(router.canGoBack());
    QCOMPARE(location.count(), 2);

    // Replacing swaps the entry at index 2 and leaves the length at 3, but it still reports a new
    // location, so the count goes from 2 to 3.
    router.replace("/channels/b");
    QCOMPARE(router.entries(), (QStringList{"/", "/new", "/channels/b"}));
    QCOMPARE(router.param("id"), QStringLiteral("b"));
    QCOMPARE(location.count(), 3);

    router.back();
    router.back();
    QCOMPARE(router.location(), QStringLiteral("/"));
    QVERIFY(!router.canGoBack());
    router.back(); // nothing before the first entry
    QCOMPARE(router.index(), 0);

    router.forward();
    QCOMPARE(router.location(), QStringLiteral("/new"));
    // A new entry drops everything forward of the current one.
    router.push("/library");
    // The push came at index 1, so "/channels/b" at index 2 is cut off and "/library" takes its
    // place.
    QCOMPARE(router.entries(), (QStringList{"/", "/new", "/library"}));
    history.clear();
    // Emptied so that the count below belongs to the forward call alone.
    location.clear();
    router.forward(); // always enabled, nothing to go to
    QCOMPARE(router.location(), QStringLiteral("/library"));
    QCOMPARE(location.count(), 0);
}

// Both push and replace do nothing when the target equals the current location: the history stays
// at one entry and no signal is sent, so a second click on the same link does not add a step to go
// back through.
void TestRouter::pushingTheCurrentLocationAddsNoEntry()
{
    Router router("/new", nullptr);
    QSignalSpy location(&router, &Router::locationChanged);
    router.push("/new");
    router.replace("/new");
    QCOMPARE(router.length(), 1);
    QCOMPARE(location.count(), 0);
}

void TestRouter::addressFollowsTheLocation()
{
    // The location is everything after the hash, its query included. The question mark there
    // belongs to the fragment and not to the outer URL.
    QCOMPARE(Router::locationOf(QUrl("elmiro://app/index.html#/float?v=abc&t=12")),
             QStringLiteral("/float?v=abc&t=12"));
    // An address without a hash means the home page.
    QCOMPARE(Router::locationOf(QUrl("elmiro://app/index.html")), QStringLiteral("/"));

    Router router(Router::locationOf(QUrl("elmiro://app/index.html#/")), nullptr);
    router.push("/search?q=" + encodeUriComponent("a b"));
    // The router was given only the location, so it adds the scheme, host and file name itself.
    // The space must stay as %20 for the address to read back to the same location below.
    QCOMPARE(router.address(), QUrl("elmiro://app/index.html#/search?q=a%20b"));
    QCOMPARE(Router::locationOf(router.address()), router.location());
}

void TestRouter::activeNavigation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("active");

    QTest::newRow("home on home") << "/" << "/" << true << true;
    // Every path begins with "/", so without the exact flag the home item would be lit on every
    // page.
    QTest::newRow("home only exactly") << "/new" << "/" << true << false;
    QTest::newRow("item on its page") << "/channels" << "/channels" << false << true;
    QTest::newRow("item below its page") << "/channels/UC1" << "/channels" << false << true;
    QTest::newRow("trailing slash") << "/channels/" << "/channels" << false << true;
    // A match below an item must end at a slash: "/channels/UC1" lies under "/channels", while
    // "/channelsx" merely begins with the same letters.
    QTest::newRow("prefix of another word") << "/channelsx" << "/channels" << false << false;
    QTest::newRow("other item") << "/live/tv/x" << "/new" << false << false;
}

void TestRouter::activeNavigation()
{
    QFETCH(QString, path);
    QFETCH(QString, address);
    QFETCH(bool, exact);
    QFETCH(bool, active);
    QCOMPARE(isActivePath(path, address, exact), active);
}

void TestRouter::anotherEntityRestartsThePage()
{
    Router router("/", nullptr);
    QSignalSpy entity(&router, &Router::entityChanged);
    router.push("/channels/a");
    // Same route and same id with another query: the page stays and only its tab differs, so
    // entityChanged must not fire.
    router.push("/channels/a?tab=playlists");
    router.back();
    QCOMPARE(entity.count(), 0); // another page, then the same channel
    router.push("/channels/b");
    QCOMPARE(entity.count(), 1);
    // Going back from b to a counts like a push. The entry with the tab is gone by now, since
    // pushing b at index 1 cut it off.
    router.back();
    QCOMPARE(entity.count(), 2);
    router.push("/watch/x");
    router.push("/watch/y"); // the watch page follows its video itself
    // A person and a topic with the same id "x" are different routes, so this is a change of page
    // and the count stays at 2.
    router.push("/people/x");
    router.push("/topics/x");
    QCOMPARE(entity.count(), 2);
}

void TestRouter::entityAddressesOpenTheirOwnPage_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain video") << "watch" << "abc_-12" << "/watch/abc_-12";
    // Unencoded, the question mark would start a query and the id would shrink to "a".
    QTest::newRow("question mark") << "watch" << "a?list=x" << "/watch/a%3Flist%3Dx";
    QTest::newRow("hash") << "channel" << "UC#1" << "/channels/UC%231";
    // Unencoded, the slash would make a third segment, which no playlist route takes.
    QTest::newRow("slash") << "playlist" << "a/b" << "/playlists/a%2Fb";
    QTest::newRow("space and Cyrillic") << "person" << "олег жук" << "/people/%D0%BE%D0%BB%D0%B5%D0%B3%20%D0%B6%D1%83%D0%BA";
    QTest::newRow("percent") << "topic" << "100%" << "/topics/100%25";
    QTest::newRow("category") << "category" << "sabbath-school" << "/categories/sabbath-school";
    QTest::newRow("collection") << "collection" << "a&b" << "/collections/a%26b";
    QTest::newRow("TV channel") << "liveTv" << "hope" << "/live/tv/hope";
}

void TestRouter::entityAddressesOpenTheirOwnPage()
{
    QFETCH(QString, route);
    QFETCH(QString, id);
    QFETCH(QString, address);
    QCOMPARE(entityAddress(route, id), address);
    // The address leads back to the same page and the same id.
    Router router("/", nullptr);
    router.push(router.linkTo(route, id));
    QCOMPARE(router.routeName(), route);
    // The parameter is called id or slug depending on the route, so the first value of the map is
    // read whatever its key.
    QCOMPARE(router.params().values().value(0).toString(), id);
    // An empty query shows that "?list=x" stayed part of the id.
    QVERIFY(router.query().isEmpty());
    // Does not depend on the row. The playlist goes into the query as list, and both parts are
    // encoded separately.
    QCOMPARE(watchAddress("a/b", "p?1"), QStringLiteral("/watch/a%2Fb?list=p%3F1"));
}

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
