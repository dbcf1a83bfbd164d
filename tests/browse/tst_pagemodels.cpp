#include "cataloguefixture.h"
#include "categoriespagemodel.h"
#include "categorypagemodel.h"
#include "channelpagemodel.h"
#include "channelspagemodel.h"
#include "collectionpagemodel.h"
#include "feedmodel.h"
#include "filteroptionsmodel.h"
#include "followsstore.h"
#include "homepagemodel.h"
#include "itemstates.h"
#include "listfields.h"
#include "newvideospagemodel.h"
#include "peoplepagemodel.h"
#include "playlistorderstore.h"
#include "playlistpagemodel.h"
#include "queryelement.h"
#include "router.h"
#include "searchpagemodel.h"
#include "tagpagemodel.h"
#include "topicspagemodel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

namespace {

// The default language is one of the video languages init() sets, so such a channel passes the
// language filter unless a test changes either side.
Channel channel(const QString& id, const QString& title, const QString& language = "uk")
{
    Channel c;
    c.id = id;
    c.title = title;
    c.primaryLanguage = language;
    return c;
}

Video video(const QString& id)
{
    return channelVideo(id);
}

} // namespace

// The pages' models against a catalogue whose answers the test gives, on real stores.
class TestPageModels : public QObject, private CatalogueFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void categoriesInTheEditorsOrder();
    void channelsFilterOnlyWhileItsBoxShows();
    void collectionFollowsHistoryAndFilters();
    void continueRowKeepsItsCardsWhileItReloads();
    void rowsKnowTheirPlaceAmongThoseThatShow();
    void homeRetryAsksOnlyForSectionsThatRun();
    void topicsOnlyInOtherLanguagesAreNoMatch();
    void speakersInGroupsWithTabsAndLinks();
    void feedPagesMakeTheirQueryFromTheirInputs();
    void newVideosReadTheAddressOnce();
    void scheduledSwitchIsStoredOnlyByTheViewer();
    void filterChoicesFollowTheCatalogueAndTheLanguage();
    void feedFetchesItsNextPageItself();
    void feedShowsTheUpcomingBlockFirst();
    void channelPageTabsAndState();
    void subscriberText_data();
    void subscriberText();
    void speakerPageSeriesAndFollow();
    void searchSectionsAndSorts();
    void playlistFollowsTheStoredOrder();
    void videoStateFollowsTheLibrary();

private:
    PageServices services() const
    {
        return {m_queries.get(), m_texts.get(), m_settings.get(), m_library.get(), nullptr,
                m_storage.get(), m_follows.get(), m_order.get()};
    }
    // The open requests of one operation, oldest first.

    std::unique_ptr<FollowsStore> m_follows;
    std::unique_ptr<PlaylistOrderStore> m_order;
};

void TestPageModels::init()
{
    setUpCatalogue();
    m_follows = std::make_unique<FollowsStore>(*m_storage, *m_texts, nullptr);
    m_order = std::make_unique<PlaylistOrderStore>(*m_storage, nullptr);
}

void TestPageModels::cleanup()
{
    m_order.reset();
    m_follows.reset();
    tearDownCatalogue();
}

void TestPageModels::categoriesInTheEditorsOrder()
{
    CategoriesPageModel model;
    QSignalSpy changed(&model, &CategoriesPageModel::categoriesChanged);
    model.attach(services());
    m_client->succeed(openCalls("listCategories").first(),
                      QList<Category>{{"kids", "Діти", 2}, {"sermons", "Проповіді", 1}});
    const QList<CategoryTile> list = model.categories();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].slug, QStringLiteral("sermons"));
    QCOMPARE(list[0].title, QStringLiteral("Sermons")); // in English
    QCOMPARE(list[0].icon, QStringLiteral("church"));
    QCOMPARE(list[1].link, QStringLiteral("/categories/kids"));
    // The interface language changes the known titles without a request.
    changed.clear();
    m_settings->setUiLanguage(QStringLiteral("uk"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.categories()[0].title, QStringLiteral("Проповіді"));
    QCOMPARE(m_client->calls.size(), 1);
}

void TestPageModels::channelsFilterOnlyWhileItsBoxShows()
{
    ChannelsPageModel model;
    QSignalSpy shown(&model, &ChannelsPageModel::shownChanged);
    model.setFilterText(QStringLiteral("hope"));
    model.attach(services());
    QVERIFY(model.description().isEmpty()); // nothing loaded yet

    QList<Channel> list{channel("h", "Hope Channel", "ru")};
    for (int i = 0; i < 12; ++i)
        list << channel(QString::number(i), QStringLiteral("Channel %1").arg(i));
    m_client->succeed(openCalls("listChannels").first(), list);
    QVERIFY(model.isSearchable());
    QCOMPARE(model.total(), 13);
    QCOMPARE(model.channels().size(), 1);
    QCOMPARE(model.description(), QStringLiteral("Showing 1 of 13"));
    // The same filter with a space after it shows the same channels: nothing to publish.
    shown.clear();
    model.setFilterText(QStringLiteral("hope "));
    QCOMPARE(shown.size(), 0);

    // Russian leaves the video languages: twelve channels, the box hides, and the text
    // the viewer can no longer see or clear stops filtering.
    shown.clear();
    m_settings->toggleContentLanguage(QStringLiteral("ru"));
    QVERIFY(!shown.isEmpty());
    QVERIFY(!model.isSearchable());
    QCOMPARE(model.channels().size(), 12);
    QCOMPARE(model.description(), QStringLiteral("12 channels"));

    // The description follows the interface language.
    m_settings->setUiLanguage(QStringLiteral("uk"));
    QVERIFY(model.description() != QStringLiteral("12 channels"));
    QVERIFY(model.description().contains(u"12"));
}

void TestPageModels::collectionFollowsHistoryAndFilters()
{
    CollectionPageModel model;
    model.attach(services());
    QVERIFY(m_client->calls.isEmpty()); // no slug, no request
    model.setSlug(QStringLiteral("easter"));
    CollectionWithVideos answer;
    answer.collection.slug = QStringLiteral("easter");
    answer.collection.title = QStringLiteral("Easter");
    answer.videos = {video("a"), video("b")};
    m_client->succeed(openCalls("getCollection").first(), std::optional<CollectionWithVideos>(answer));
    QVERIFY(model.isFound());
    QCOMPARE(model.title(), QStringLiteral("Easter"));
    QCOMPARE(model.body(), CollectionPageModel::Body::Grid);
    QCOMPARE(idsOf(model.videos()), (QStringList{"a", "b"}));
    // A watch with "Unwatched only" off leaves the page as it is, and says so by saying nothing.
    QSignalSpy view(&model, &CollectionPageModel::viewChanged);
    m_library->recordWatch(QStringLiteral("elsewhere"));
    QCOMPARE(view.size(), 0);

    // "Unwatched only" follows the history as it changes.
    m_settings->setUnwatchedOnly(true);
    m_library->recordWatch(QStringLiteral("a"));
    QCOMPARE(idsOf(model.videos()), QStringList{"b"});
    m_library->recordWatch(QStringLiteral("b"));
    QCOMPARE(model.body(), CollectionPageModel::Body::AllWatched);
    m_settings->setUnwatchedOnly(false);
    model.setSearchText(QStringLiteral("nothing like it"));
    QCOMPARE(model.body(), CollectionPageModel::Body::NoMatch);
    QVERIFY(model.hasVideos());
}

void TestPageModels::continueRowKeepsItsCardsWhileItReloads()
{
    for (const char* id : {"a", "b", "c"})
        m_library->setProgress(id, 120, 1200);
    HomePageModel model;
    QAbstractItemModelTester sections(model.sections());
    QAbstractItemModelTester collections(model.collections());
    QSignalSpy continueChanged(&model, &HomePageModel::continueVideosChanged);
    model.attach(services());
    QCOMPARE(openCalls("getVideosByIds").size(), 1);
    const int first = openCalls("getVideosByIds").first();
    m_client->succeed(first, QList<Video>{video("a"), video("b"), video("c")});
    QCOMPARE(idsOf(model.continueVideos()).size(), 3);

    // The "x" of a card: the row drops it at once and keeps the others while the new
    // list loads, and still when that answer fails.
    m_library->removeProgress(QStringLiteral("b"));
    const QStringList left = idsOf(model.continueVideos());
    QCOMPARE(left.size(), 2);
    QVERIFY(!left.contains("b"));
    const QList<int> again = openCalls("getVideosByIds");
    QCOMPARE(again.size(), 1);
    m_client->failCall(again.first());
    m_clock->advance(60'000);
    for (int call : openCalls("getVideosByIds"))
        m_client->failCall(call);
    m_clock->advance(60'000);
    for (int call : openCalls("getVideosByIds"))
        m_client->failCall(call);
    QCOMPARE(idsOf(model.continueVideos()), left);

    // Every section answered empty: the continue row alone makes the page show rows.
    for (int call : openCalls("listVideos"))
        m_client->succeed(call, VideoPage{});
    QCOMPARE(model.view(), HomePageModel::View::Rows);
    for (int row = 0; row < model.sections()->rowCount(); ++row)
        QVERIFY(!model.sections()->data(model.sections()->index(row), VideoRowsModel::ShownRole).toBool());
}

void TestPageModels::rowsKnowTheirPlaceAmongThoseThatShow()
{
    // The rows model is tested alone here: it needs no services and no catalogue.
    VideoRowsModel rows;
    QAbstractItemModelTester tester(&rows);
    // The keys are the indexes as text, so a second call brings the same rows in the same order
    // and only the shown flags differ.
    const auto set = [&](const QList<bool>& shown) {
        QList<VideoRowsModel::Row> list;
        for (qsizetype i = 0; i < shown.size(); ++i)
            list.append({QString::number(i), {}, {}, {}, shown.at(i)});
        rows.setRows(list);
    };
    const auto places = [&] {
        QList<int> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.index(r).data(VideoRowsModel::PlaceRole).toInt();
        return out;
    };
    set({false, true, false, true});
    // A hidden row has place -1 and takes up no number: row 3 gets 1 because only row 1 shows
    // before it.
    QCOMPARE(places(), (QList<int>{-1, 0, -1, 1}));
    QCOMPARE(rows.shownCount(), 2);

    // A row that starts to show moves those after it: each moved row is announced.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(&rows, &VideoRowsModel::shownCountChanged);
    set({true, true, false, true});
    QCOMPARE(places(), (QList<int>{0, 1, -1, 2}));
    QCOMPARE(rows.shownCount(), 3);
    // Row 0 goes from -1 to 0, row 1 from 0 to 1 and row 3 from 1 to 2. Row 2 stays at -1 and is
    // not announced, which makes three signals.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(counted.size(), 1);
    set({true, true, false, true});
    // Setting equal rows must stay silent, so both counts are the ones from before.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(counted.size(), 1);
}

void TestPageModels::homeRetryAsksOnlyForSectionsThatRun()
{
    HomePageModel model;
    model.attach(services());
    QList<int> sections = openCalls("listVideos");
    QVERIFY(!sections.isEmpty());
    // No favourite channels: their section never asks, with or without channels.
    for (int call : sections)
        QVERIFY(!m_client->calls[call].args.toObject().contains("channelIds"));
    for (int round = 0; round < 3; ++round) {
        for (int call : openCalls("listVideos"))
            m_client->failCall(call);
        m_clock->advance(60'000);
    }
    QCOMPARE(model.view(), HomePageModel::View::Error);
    const auto before = m_client->calls.size();
    model.retry();
    const QList<int> asked = openCalls("listVideos");
    QCOMPARE(asked.size(), sections.size());
    QCOMPARE(m_client->calls.size(), before + sections.size());
    for (int call : asked)
        QVERIFY(!m_client->calls[call].args.toObject().contains("channelIds"));

    // A favourite channel brings its section; its videos show in its row.
    m_library->toggleFavoriteChannel(QStringLiteral("fav"));
    const QList<int> favourites = [&] {
        QList<int> out;
        for (int call : openCalls("listVideos"))
            if (m_client->calls[call].args.toObject().value("channelIds").toArray()
                == QJsonArray{"fav"})
                out << call;
        return out;
    }();
    QCOMPARE(favourites.size(), 1);
    VideoPage page;
    page.items = {video("f1")};
    m_client->succeed(favourites.first(), page);
    for (int call : openCalls("listVideos"))
        m_client->succeed(call, VideoPage{});
    QCOMPARE(model.view(), HomePageModel::View::Rows);
    bool found = false;
    for (int row = 0; row < model.sections()->rowCount(); ++row) {
        const QModelIndex i = model.sections()->index(row);
        if (i.data(VideoRowsModel::KeyRole).toString() != u"favorites")
            continue;
        found = true;
        QVERIFY(i.data(VideoRowsModel::ShownRole).toBool());
        QCOMPARE(idsOf(i.data(VideoRowsModel::VideosRole).toList()), QStringList{"f1"});
        QCOMPARE(i.data(VideoRowsModel::TitleRole).toString(), m_texts->translate("home.fromFavorites"));
    }
    QVERIFY(found);
}

void TestPageModels::topicsOnlyInOtherLanguagesAreNoMatch()
{
    m_settings->update(QJsonObject{{"contentLanguages", QJsonArray{"uk"}}});
    TopicsPageModel model;
    model.attach(services());
    QCOMPARE(model.sort(), QStringLiteral("name"));
    const auto topic = [](const char* slug, const char* title, QList<TagLanguageCount> counts) {
        Tag t;
        t.kind = QStringLiteral("topic");
        t.slug = slug;
        t.title = title;
        t.byLanguage = counts;
        return t;
    };
    m_client->succeed(openCalls("listTags").first(),
                      QList<Tag>{topic("prayer", "Prayer", {{"en", 3}}),
                                 topic("hope", "Hope", {{"uk", 2}, {"en", 1}}),
                                 topic("faith", "Faith", {{"uk", 5}})});
    QCOMPARE(model.topics().size(), 2);
    QCOMPARE(model.topics().first().title, QStringLiteral("Faith"));
    QCOMPARE(model.topics().first().link, QStringLiteral("/topics/faith"));
    QCOMPARE(model.topics().last().countText, QStringLiteral("2 videos"));

    // By videos, kept for the next visit.
    model.setSort(QStringLiteral("videos"));
    QCOMPARE(model.topics().first().slug, QStringLiteral("faith"));
    TopicsPageModel again;
    again.attach(services());
    QCOMPARE(again.sort(), QStringLiteral("videos"));

    // A search only English topics match: "no match", not "no topics yet".
    model.setSearchText(QStringLiteral("pray"));
    QVERIFY(model.topics().isEmpty());
    QVERIFY(!model.isCatalogueEmpty());
    // English joins the video languages: the topic shows.
    m_settings->toggleContentLanguage(QStringLiteral("en"));
    QCOMPARE(model.topics().size(), 1);
}

void TestPageModels::speakersInGroupsWithTabsAndLinks()
{
    Router router("/people?g=hosts", nullptr);
    PageServices with = services();
    with.router = &router;
    PeoplePageModel model;
    model.attach(with);
    Tag preacher;
    preacher.kind = QStringLiteral("person");
    preacher.slug = QStringLiteral("a b");
    preacher.title = QStringLiteral("Іван Петренко");
    preacher.videos = 10;
    preacher.categories = QList<TagCategoryCount>{{"sermons", 10, {}, {}}};
    Tag choir;
    choir.kind = QStringLiteral("person");
    choir.slug = QStringLiteral("c");
    choir.title = QStringLiteral("Хор");
    choir.videos = 4;
    m_client->succeed(openCalls("listTags").first(), QList<Tag>{preacher, choir});

    QCOMPARE(model.selected(), QString()); // nobody hosts: "All"
    QCOMPARE(model.tabs().size(), 3); // All, Sermons, Other
    QCOMPARE(model.tabs()[0].key, QString());
    QCOMPARE(model.tabs()[0].count, 2);
    QCOMPARE(model.tabs()[1].label, QStringLiteral("Sermons"));
    QCOMPARE(model.groups()[0].count, 1);
    const SpeakerTile first = model.groups()[0].speakers[0];
    QCOMPARE(first.link, QStringLiteral("/people/a%20b?group=sermons"));
    QCOMPARE(first.countText, QStringLiteral("10 videos"));
    const SpeakerTile other = model.groups()[1].speakers[0];
    QCOMPARE(other.link, QStringLiteral("/people/c"));
    QVERIFY(!model.isSearchable()); // two speakers: no search box

    // A group from the tabs goes to the address; the search narrows the counts.
    QSignalSpy list(&model, &PeoplePageModel::listChanged);
    model.selectGroup(QStringLiteral("other"));
    QCOMPARE(router.location(), QStringLiteral("/people?g=other"));
    QCOMPARE(model.selected(), QStringLiteral("other"));
    // (names show in the interface's script: the choir is searched as it reads)
    model.setSearchText(other.title.left(3).toLower());
    QCOMPARE(model.tabs()[0].count, 1);
    QCOMPARE(model.groups().size(), 1);
    QVERIFY(list.size() >= 2);

    // The order is kept per list.
    model.setSort(QStringLiteral("videos"));
    QCOMPARE(m_storage->readStored(QStringLiteral("people.sort"), {}), QJsonValue("videos"));
    m_storage->writeStored(QStringLiteral("topics.sort"), QJsonValue(42));
    TopicsPageModel topics;
    topics.attach(services());
    QCOMPARE(topics.sort(), QStringLiteral("name"));
    // The stored 42 is no order: it stays until the viewer chooses one, and goes aside then.
    QCOMPARE(m_storage->readRaw(QStringLiteral("sv.topics.sort")), std::optional<QString>("42"));
    topics.setSort(QStringLiteral("videos"));
    const QStringList copies = m_storage->damagedCopies(QStringLiteral("sv.topics.sort"));
    QCOMPARE(copies.size(), 1);
    QCOMPARE(m_storage->readRaw(copies.first()), std::optional<QString>("42"));
    model.attach(with); // a second attach changes nothing
}

void TestPageModels::feedPagesMakeTheirQueryFromTheirInputs()
{
    m_storage->writeRaw(QStringLiteral("sv.feed.showUpcoming"), QStringLiteral("0"));
    CategoryPageModel model;
    model.setSlug(QStringLiteral("sermons"));
    model.setUpcomingKey(QStringLiteral("sv.feed.showUpcoming"));
    QSignalSpy query(&model, &FeedPageModel::feedQueryChanged);
    model.attach(services());
    QVERIFY(!model.showUpcoming()); // as stored
    QCOMPARE(query.size(), 1);
    QCOMPARE(model.feedQuery().query.categorySlug, QStringLiteral("sermons"));
    QCOMPARE(model.feedQuery().query.languages,
             (QStringList{"uk", "ru", "en", "und"}));
    QCOMPARE(model.title(), QStringLiteral("\u00a0")); // the feed runs before the categories
    QVERIFY(!model.isUnknown());

    // Each input changes the query once; the same value again changes nothing.
    const FilterState filters = model.filters().withDuration(QStringLiteral("long"));
    model.setFilters(filters);
    model.setFilters(filters);
    QCOMPARE(query.size(), 2);
    QCOMPARE(model.feedQuery().query.duration, QStringLiteral("long"));
    model.setSearchText(QStringLiteral("h"));
    QVERIFY(!model.isSearching());
    model.setSearchText(QStringLiteral("hope"));
    QVERIFY(model.isSearching());
    QCOMPARE(model.feedQuery().query.search, QStringLiteral("hope"));
    // The video languages are an input too: no binding has to remember them.
    query.clear();
    m_settings->toggleContentLanguage(QStringLiteral("ru"));
    QCOMPARE(query.size(), 1);
    QCOMPARE(model.feedQuery().query.languages, (QStringList{"uk", "en", "und"}));

    // The categories arrive: the title, or "unknown" for a slug that is not among them.
    m_client->succeed(openCalls("listCategories").first(), QList<Category>{{"sermons", "Проповіді", 1}});
    QCOMPARE(model.title(), QStringLiteral("Sermons"));
    model.setSlug(QStringLiteral("nowhere"));
    QVERIFY(model.isUnknown());
}

void TestPageModels::newVideosReadTheAddressOnce()
{
    m_storage->writeRaw(QStringLiteral("sv.new.showUpcoming"), QStringLiteral("0"));
    NewVideosPageModel model;
    model.setPeriodParam(QStringLiteral("72"));
    model.setTypeParam(QStringLiteral("upcoming"));
    model.setUpcomingKey(QStringLiteral("sv.new.showUpcoming"));
    model.attach(services());
    QCOMPARE(model.period(), 72);
    QVERIFY(model.showUpcoming()); // the address turns it on over the stored "off"
    QCOMPARE(model.feedQuery().query.withinHours.value_or(-1), 72.0);
    QCOMPARE(model.periods().size(), 4);
    QCOMPARE(model.periods()[0].label, QStringLiteral("24 hours"));
    QCOMPARE(model.periods()[1].key, QStringLiteral("72")); // the tab strip compares keys as text

    // Later address changes do not move the page; a period that is not offered is refused.
    model.setPeriodParam(QStringLiteral("24"));
    QCOMPARE(model.period(), 72);
    model.setPeriod(5);
    QCOMPARE(model.period(), 72);
    model.setPeriod(720);
    QCOMPARE(model.feedQuery().query.withinHours.value_or(-1), 720.0);

    NewVideosPageModel plain;
    plain.setPeriodParam(QStringLiteral("junk"));
    plain.attach(services());
    QCOMPARE(plain.period(), 24);
    QVERIFY(!plain.showUpcoming());
}

// Each page keeps its own stored switch; the address may turn it on for one visit, but
// only the viewer's own choice is written.
void TestPageModels::scheduledSwitchIsStoredOnlyByTheViewer()
{
    const QString newKey = QStringLiteral("sv.new.showUpcoming");
    const QString feedKey = QStringLiteral("sv.feed.showUpcoming");
    m_storage->writeRaw(newKey, QStringLiteral("0"));
    m_storage->writeRaw(feedKey, QStringLiteral("1"));
    {
        NewVideosPageModel forced;
        forced.setTypeParam(QStringLiteral("upcoming"));
        forced.attach(services());
        QVERIFY(forced.showUpcoming());
        forced.setShowUpcoming(false);
        forced.setShowUpcoming(true);
    }
    QCOMPARE(m_storage->readRaw(newKey), QStringLiteral("0"));

    NewVideosPageModel plain;
    plain.attach(services());
    QVERIFY(!plain.showUpcoming()); // as stored
    QSignalSpy query(&plain, &FeedPageModel::feedQueryChanged);
    plain.chooseUpcoming(true);
    QVERIFY(plain.showUpcoming());
    QCOMPARE(query.size(), 1);
    QCOMPARE(m_storage->readRaw(newKey), QStringLiteral("1"));
    QCOMPARE(m_storage->readRaw(feedKey), QStringLiteral("1"));

    // The category and tag pages share the feeds' switch.
    CategoryPageModel category;
    category.attach(services());
    QVERIFY(category.showUpcoming());
    category.chooseUpcoming(false);
    QCOMPARE(m_storage->readRaw(feedKey), QStringLiteral("0"));
    TagPageModel tag;
    tag.attach(services());
    QVERIFY(!tag.showUpcoming());
    QCOMPARE(m_storage->readRaw(newKey), QStringLiteral("1"));
}

// Every chip's list starts with its "any" choice; the catalogue's lists fill in as they
// arrive, a channel's page offers only its own categories, and the texts follow the
// interface language.
void TestPageModels::filterChoicesFollowTheCatalogueAndTheLanguage()
{
    FilterOptionsModel all;
    FilterOptionsModel own;
    own.setCategorySlugs({QStringLiteral("music")});
    own.setNoUpcoming(true);
    own.setKinds({QStringLiteral("category"), QStringLiteral("contentType")});
    QSignalSpy changed(&all, &FilterOptionsModel::optionsChanged);
    all.attach(services());
    own.attach(services());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(fieldOf(all.periods(), &ChoiceRow::value), (QStringList{"0", "168", "720", "8760"}));
    QCOMPARE(fieldOf(all.durations(), &ChoiceRow::value), (QStringList{"", "short", "medium", "long"}));
    QCOMPARE(fieldOf(all.languages(), &ChoiceRow::value), (QStringList{"", "uk", "ru", "en"}));
    QCOMPARE(all.categories().size(), 1); // "any" alone until the categories arrive
    QCOMPARE(all.channels().size(), 1);
    QCOMPARE(openCalls("listCategories").size(), 1); // one request for both bars
    QCOMPARE(openCalls("listChannels").size(), 1); // only the bar with a channel chip asks
    QVERIFY(!all.contentTypes().contains(QStringLiteral("shorts")));

    m_client->succeed(openCalls("listCategories").first(),
                      QList<Category>{{"sermons", "Проповіді", 1}, {"music", "Музика", 2},
                                      {"shorts", "Shorts", 3}});
    QCOMPARE(fieldOf(all.categories(), &ChoiceRow::value), (QStringList{"", "sermons", "music", "shorts"}));
    QCOMPARE(fieldOf(all.categories(), &ChoiceRow::label).first(), QStringLiteral("All categories"));
    QCOMPARE(fieldOf(own.categories(), &ChoiceRow::value), (QStringList{"", "music"}));
    QVERIFY(all.contentTypes().contains(QStringLiteral("shorts")));
    QVERIFY(all.contentTypes().contains(QStringLiteral("upcoming")));
    QVERIFY(!own.contentTypes().contains(QStringLiteral("upcoming")));

    m_client->succeed(openCalls("listChannels").first(),
                      QList<Channel>{channel("c1", "First"), channel("c2", "Second")});
    QCOMPARE(fieldOf(all.channels(), &ChoiceRow::value), (QStringList{"", "c1", "c2"}));
    QCOMPARE(fieldOf(all.channels(), &ChoiceRow::label), (QStringList{"All channels", "First", "Second"}));

    changed.clear();
    m_settings->toggleContentLanguage(QStringLiteral("ru"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(fieldOf(all.languages(), &ChoiceRow::value), (QStringList{"", "uk", "en"}));
    const QString before = fieldOf(all.periods(), &ChoiceRow::label).first();
    m_settings->update(QJsonObject{{"uiLanguage", "uk"}});
    QVERIFY(fieldOf(all.periods(), &ChoiceRow::label).first() != before);
}

namespace {
// Fails the open requests for videos, the cache's own retries included.
void failVideoLists(FakeCatalogueClient& client, ManualScheduler& clock)
{
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < client.calls.size(); ++i)
            if (client.calls[i].op == u"listVideos" && !client.calls[i].answered)
                client.failCall(i);
        clock.advance(60'000);
    }
}

VideoPage pageOf(const QStringList& ids, std::optional<QString> next)
{
    VideoPage page;
    for (const QString& id : ids)
        page.items << video(id);
    page.nextCursor = std::move(next);
    return page;
}

FeedQuery hoursQuery(int hours)
{
    FeedQuery q;
    q.query.withinHours = hours;
    return q;
}
} // namespace

// The feed asks for its next page when a view asks for more: one request at a time, none
// after the last page, and after a failed page only when the viewer retries.
void TestPageModels::feedFetchesItsNextPageItself()
{
    NewVideosPageModel page;
    page.attach(services());
    FeedModel feed;
    QAbstractItemModelTester tester(&feed);
    feed.setQuery(page.feedQuery());
    QVERIFY(!feed.canFetchMore()); // nothing asked yet
    feed.attach(m_queries.get());
    QCOMPARE(openCalls("listVideos").size(), 1);
    QCOMPARE(feed.view(), FeedModel::View::Placeholder);
    QVERIFY(!feed.canFetchMore()); // the first page is loading
    feed.fetchMore();
    QCOMPARE(openCalls("listVideos").size(), 1);

    QSignalSpy inserted(&feed, &QAbstractItemModel::rowsInserted);
    m_client->succeed(openCalls("listVideos").first(), pageOf({"a", "b"}, QStringLiteral("c2")));
    QCOMPARE(feed.view(), FeedModel::View::Grid);
    QCOMPARE(feed.moreButton(), FeedModel::MoreButton::ShowMore);
    QVERIFY(feed.canFetchMore());

    // A view that asks twice while the page loads makes one request.
    feed.fetchMore();
    feed.fetchMore();
    QCOMPARE(openCalls("listVideos").size(), 1);
    QCOMPARE(m_client->calls.last().args.toObject().value("cursor").toString(), "c2");
    QCOMPARE(feed.moreButton(), FeedModel::MoreButton::Loading);
    QVERIFY(!feed.canFetchMore());

    // A failed page waits for the viewer: asking for more sends nothing, "Retry" does.
    failVideoLists(*m_client, *m_clock);
    QCOMPARE(feed.moreButton(), FeedModel::MoreButton::Retry);
    QCOMPARE(feed.view(), FeedModel::View::Grid); // the cards stay
    QVERIFY(!feed.canFetchMore());
    feed.fetchMore();
    QCOMPARE(openCalls("listVideos").size(), 0);
    feed.showMore();
    QCOMPARE(openCalls("listVideos").size(), 1);

    // The last page: the rows are appended and nothing more is asked for.
    m_client->succeed(openCalls("listVideos").first(), pageOf({"c"}, std::nullopt));
    QCOMPARE(inserted.size(), 2); // the first page, then the last one after it
    QCOMPARE(inserted.last().at(1).toInt(), 2);
    QCOMPARE(feed.count(), 3);
    QCOMPARE(feed.moreButton(), FeedModel::MoreButton::NoButton);
    QVERIFY(!feed.canFetchMore());
    feed.fetchMore();
    feed.showMore();
    QCOMPARE(openCalls("listVideos").size(), 0);

    // A disabled feed asks for nothing.
    feed.setQuery(hoursQuery(24));
    m_client->succeed(openCalls("listVideos").first(), pageOf({"d"}, QStringLiteral("n")));
    QVERIFY(feed.canFetchMore());
    feed.setEnabled(false);
    QVERIFY(!feed.canFetchMore());
    feed.fetchMore();
    feed.showMore();
    QCOMPARE(openCalls("listVideos").size(), 0);
}

// With the upcoming block first the pages leave upcoming videos out and the block's
// videos lead the list once it has loaded; a first page that fails shows the error until
// the viewer retries.
void TestPageModels::feedShowsTheUpcomingBlockFirst()
{
    FeedModel feed;
    feed.attach(m_queries.get());
    feed.setUpcomingFirst(true);
    feed.setQuery(hoursQuery(24));
    const QList<int> asked = openCalls("listVideos");
    QCOMPARE(asked.size(), 2);
    int pagesCall = -1;
    int blockCall = -1;
    for (int call : asked) {
        const QJsonObject args = m_client->calls[call].args.toObject();
        if (args.value("contentType").toString() == u"upcoming")
            blockCall = call;
        else if (args.value("excludeUpcoming").toBool())
            pagesCall = call;
    }
    QVERIFY(pagesCall >= 0);
    QVERIFY(blockCall >= 0);
    m_client->succeed(blockCall, pageOf({"u1"}, std::nullopt));
    failVideoLists(*m_client, *m_clock);
    QCOMPARE(feed.view(), FeedModel::View::Error);
    QVERIFY(!feed.canFetchMore());
    feed.reload();
    QCOMPARE(openCalls("listVideos").size(), 1);
    m_client->succeed(openCalls("listVideos").first(), pageOf({"p1"}, std::nullopt));
    QCOMPARE(idsOf(feed.videos()), (QStringList{"u1", "p1"}));
    QCOMPARE(feed.view(), FeedModel::View::Grid);

    // Without the block the list is the pages alone.
    feed.setUpcomingFirst(false);
    for (int call : openCalls("listVideos"))
        m_client->succeed(call, pageOf({"p1", "p2"}, std::nullopt));
    QCOMPARE(idsOf(feed.videos()), (QStringList{"p1", "p2"}));
}

void TestPageModels::channelPageTabsAndState()
{
    ChannelPageModel model;
    model.setTabParam(QStringLiteral("playlists"));
    model.attach(services());
    QVERIFY(m_client->calls.isEmpty()); // no id, no request
    QVERIFY(!model.isLoading());
    model.setChannelId(QStringLiteral("c/1"));
    QVERIFY(model.isLoading());
    QCOMPARE(model.feedQuery().query.channelId, QStringLiteral("c/1"));
    QCOMPARE(model.tabAddress(QStringLiteral("playlists")),
             QStringLiteral("/channels/c%2F1?tab=playlists"));

    Channel record = channel(QStringLiteral("c/1"), QStringLiteral("Hope"));
    record.languages = {QStringLiteral("uk"), QStringLiteral("xx")};
    record.subscriberCount = 12345;
    m_client->succeed(openCalls("getChannel").first(), std::optional<Channel>(record));
    QVERIFY(model.isFound());
    QVERIFY(!model.isLoading());
    QCOMPARE(model.title(), QStringLiteral("Hope"));
    // No playlists: the videos, whatever the address asks for, and one tab.
    m_client->succeed(openCalls("listChannelPlaylists").first(), QList<Playlist>{});
    QCOMPARE(model.tab(), QStringLiteral("videos"));
    QCOMPARE(model.shownTab(), ChannelPageModel::Tab::Videos);
    QCOMPARE(model.tabs().size(), 1);
    QCOMPARE(model.tabs()[0].label, QStringLiteral("Videos"));

    // A channel with playlists: the address's tab holds, the strip counts them, and the
    // answer arrives as one change of the view.
    ChannelPageModel withLists;
    withLists.setTabParam(QStringLiteral("playlists"));
    withLists.attach(services());
    withLists.setChannelId(QStringLiteral("c2"));
    QSignalSpy view(&withLists, &ChannelPageModel::viewChanged);
    Playlist first;
    first.id = QStringLiteral("p1");
    Playlist second;
    second.id = QStringLiteral("p2");
    m_client->succeed(openCalls("listChannelPlaylists").first(), QList<Playlist>{first, second});
    QCOMPARE(view.size(), 1);
    QCOMPARE(withLists.tab(), QStringLiteral("playlists"));
    QCOMPARE(withLists.shownTab(), ChannelPageModel::Tab::Playlists);
    QCOMPARE(withLists.playlists(), (QList<Playlist>{first, second}));
    QCOMPARE(withLists.tabs().size(), 2);
    QCOMPARE(withLists.tabs()[1].label, QStringLiteral("Playlists"));
    QCOMPARE(withLists.tabs()[1].count, 2);
    QVERIFY(withLists.isLoading()); // the record has not come yet: an empty one
    QVERIFY(!withLists.channel().isValid());
    QVERIFY(withLists.title().isEmpty());
    // The record, then the same record asked again: nothing the page shows changes.
    m_client->succeed(openCalls("getChannel").first(),
                      std::optional<Channel>(channel(QStringLiteral("c2"), QStringLiteral("Two"))));
    QCOMPARE(withLists.channel().title, QStringLiteral("Two"));
    view.clear();
    withLists.query()->refetch();
    QCOMPARE(openCalls("getChannel").size(), 1);
    m_client->succeed(openCalls("getChannel").first(),
                      std::optional<Channel>(channel(QStringLiteral("c2"), QStringLiteral("Two"))));
    QCOMPARE(view.size(), 0);

    // The channel as the viewer sees it: an unknown language code shows nothing.
    ChannelState state;
    state.setChannel(model.channel());
    state.attach(services());
    QCOMPARE(state.metaText(), QStringLiteral("Ukrainian · 12.3K subscribers"));
    QSignalSpy marks(&state, &ChannelState::marksChanged);
    m_library->toggleHiddenChannel(QStringLiteral("c/1"));
    QVERIFY(state.isHidden());
    m_library->toggleFavoriteChannel(QStringLiteral("other"));
    QCOMPARE(marks.size(), 1); // another channel's change says nothing
    m_settings->setUiLanguage(QStringLiteral("uk"));
    QCOMPARE(state.metaText(), QStringLiteral("Українська · 12,3\u00a0тис. підписників"));
}

void TestPageModels::subscriberText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("count");
    QTest::addColumn<QString>("text");

    // The short form starts at 10000: 12345 becomes 12.3K, while 9999 is written in full with a
    // separator. The Ukrainian rows cover two plural forms, one for 3 and another for 5.
    QTest::newRow("compact from 10000") << "en" << 12345.0 << "12.3K subscribers";
    QTest::newRow("singular") << "en" << 1.0 << "1 subscriber";
    QTest::newRow("in full below 10000") << "en" << 9999.0 << "9,999 subscribers";
    QTest::newRow("Ukrainian few") << "uk" << 3.0 << "3 підписники";
    QTest::newRow("Ukrainian many") << "uk" << 5.0 << "5 підписників";
}

void TestPageModels::subscriberText()
{
    QFETCH(QString, language);
    QFETCH(double, count);
    QFETCH(QString, text);
    m_settings->setUiLanguage(language);
    // The name has to be qualified: inside the class a plain subscriberText would find this test
    // method and not the function under test.
    QCOMPARE(elmiro::subscriberText(*m_texts, count), text);
    // An unknown count gives no text at all, which is not the same as zero subscribers.
    QCOMPARE(elmiro::subscriberText(*m_texts, std::nullopt), QString());
}

void TestPageModels::speakerPageSeriesAndFollow()
{
    TagPageModel model;
    model.setKind(QStringLiteral("person"));
    model.setSlug(QStringLiteral("ivan"));
    model.setGroupParam(QStringLiteral("cat:kids"));
    model.attach(services());
    QVERIFY(!model.isFeedReady()); // a speaker's feed waits for the series
    QVERIFY(!model.isUnknown());

    Tag speaker;
    speaker.kind = QStringLiteral("person");
    speaker.slug = QStringLiteral("ivan");
    speaker.title = QStringLiteral("Іван");
    speaker.videos = 7;
    speaker.categories = QList<TagCategoryCount>{{"sermons", 5, {}, {}}, {"kids", 2, {}, {}}};
    m_client->succeed(openCalls("listCategories").first(),
                      QList<Category>{{"sermons", "Проповіді", 1}, {"kids", "Діти", 2}});
    m_client->succeed(openCalls("listTags").first(), QList<Tag>{speaker});
    QVERIFY(model.isFound());
    QVERIFY(model.isFeedReady());
    QVERIFY(model.series().size() >= 2);
    const QList<TabRow> series = model.series();
    const auto kids = std::find_if(series.cbegin(), series.cend(),
                                   [](const TabRow& t) { return t.key == u"cat:kids"; });
    QVERIFY(kids != series.cend());
    QCOMPARE(kids->count, 2);
    QVERIFY(!kids->label.isEmpty());
    // The address picked the series; the feed asks for its categories.
    QCOMPARE(model.seriesKey(), QStringLiteral("cat:kids"));
    QCOMPARE(model.feedQuery().query.categorySlug, QStringLiteral("kids"));
    model.setSeriesKey(QStringLiteral("no such series"));
    QCOMPARE(model.seriesKey(), QStringLiteral("cat:kids"));

    // Following changes the button; thirty followed disable it for a new one.
    QSignalSpy follow(&model, &TagPageModel::followChanged);
    QVERIFY(!model.follow().following);
    model.toggleFollow();
    QCOMPARE(follow.size(), 1);
    QVERIFY(model.follow().following);
    QCOMPARE(m_follows->entries().first().title, model.tag().title);
    model.toggleFollow();
    for (int i = 0; i < FollowsStore::kCapacity; ++i)
        m_follows->toggleFollow(QStringLiteral("topic"), QString::number(i), QString::number(i));
    QVERIFY(!model.follow().enabled);
    QVERIFY(!model.follow().tooltip.isEmpty());

    // A slug the answer does not hold is unknown, and its feed does not run.
    model.setSlug(QStringLiteral("nobody"));
    QVERIFY(model.isUnknown());
    QVERIFY(!model.isFeedReady());
}

void TestPageModels::searchSectionsAndSorts()
{
    SearchPageModel model;
    model.setQ(QStringLiteral("  hope "));
    model.attach(services());
    QCOMPARE(model.q(), QStringLiteral("hope"));
    QVERIFY(!model.any());
    QCOMPARE(model.channels().size(), 0);
    QCOMPARE(model.feedQuery().query.search, QStringLiteral("hope"));
    QCOMPARE(model.feedQuery().query.sort, QStringLiteral("relevance"));

    m_client->succeed(openCalls("listChannels").first(),
                      QList<Channel>{channel("h", "Hope Channel"), channel("o", "Other")});
    QCOMPARE(model.channels().size(), 1);
    QVERIFY(model.any());

    model.setSort(QStringLiteral("sideways"));
    QCOMPARE(model.sort(), QStringLiteral("relevance"));
    model.setSort(QStringLiteral("newest"));
    QCOMPARE(model.feedQuery().query.sort, QStringLiteral("newest"));
    QCOMPARE(model.sorts().size(), 5);
    m_settings->setUiLanguage(QStringLiteral("uk"));
    QVERIFY(model.sorts()[0].label != QStringLiteral("Relevance"));
}

void TestPageModels::playlistFollowsTheStoredOrder()
{
    PlaylistWithVideos answer;
    answer.playlist.id = QStringLiteral("pl");
    answer.playlist.title = QStringLiteral("Series");
    for (int i = 1; i <= 3; ++i) {
        Video v = video(QStringLiteral("v%1").arg(i));
        v.publishedAt = QStringLiteral("2024-05-0%1T00:00:00.000Z").arg(i);
        answer.videos << v;
    }
    m_library->recordWatch(QStringLiteral("v1"));
    m_library->setProgress(QStringLiteral("v1"), 100, 100);

    PlaylistPageModel model;
    model.attach(services());
    model.setPlaylistId(QStringLiteral("pl"));
    QVERIFY(!model.isFound()); // no answer yet: an empty record
    QVERIFY(!model.playlist().isValid());
    m_client->succeed(openCalls("getPlaylist").first(), std::optional<PlaylistWithVideos>(answer));
    QVERIFY(model.isFound());
    QCOMPARE(model.playlist().title, QStringLiteral("Series"));
    QCOMPARE(idsOf(model.videos()), (QStringList{"v1", "v2", "v3"}));
    QCOMPARE(model.continueIndex(), 1);
    QCOMPARE(model.watchAddress(1), QStringLiteral("/watch/v2?list=pl"));
    QCOMPARE(model.watchAddress(7), QString());

    // The viewer's order, from the switch's own object.
    PlaylistState order;
    order.setPlaylistId(QStringLiteral("pl"));
    order.attach(services());
    QSignalSpy view(&model, &PlaylistPageModel::viewChanged);
    order.setNewestFirst(true);
    QVERIFY(order.isNewestFirst());
    QCOMPARE(view.size(), 1);
    QCOMPARE(idsOf(model.videos()), (QStringList{"v3", "v2", "v1"}));
    QCOMPARE(model.continueIndex(), -1); // v1 is last now and finished
    // Progress moves "Continue": back in the author's order, v3 begun.
    order.setNewestFirst(false);
    m_library->setProgress(QStringLiteral("v3"), 30, 100);
    QCOMPARE(model.continueIndex(), 2);
}

void TestPageModels::videoStateFollowsTheLibrary()
{
    VideoState state;
    state.setVideoId(QStringLiteral("a"));
    QSignalSpy changed(&state, &VideoState::stateChanged);
    state.attach(services());
    QVERIFY(!state.isSaved());
    m_library->toggleSaved(QStringLiteral("a"));
    m_library->toggleWatchLater(QStringLiteral("a"));
    QVERIFY(state.isSaved());
    QVERIFY(state.isInWatchLater());
    const int before = int(changed.size());
    m_library->toggleSaved(QStringLiteral("b")); // another video: no change signal
    QCOMPARE(int(changed.size()), before);
    m_library->setProgress(QStringLiteral("a"), 300, 1200);
    QCOMPARE(state.progress(), 0.25);
    QVERIFY(state.listProgress().started);
    state.setVideoId(QStringLiteral("b"));
    QVERIFY(state.isSaved());
    QCOMPARE(state.progress(), 0.0);
    QVERIFY(!state.listProgress().hasShare());
}

// Runs on a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestPageModels)
#include "tst_pagemodels.moc"
