/*
 * Presses what the settings page would press on a SettingsController, then checks its answers, the
 * stores behind it and the text left in storage. init() builds a controller without a catalogue;
 * withCatalogue() replaces it with one that has queries over a fake client, whose calls the test
 * answers by their index. Objects are handed around as plain pointers and references, so the order
 * in which they are made and dropped matters.
 */
#include "../catalogue/fakecatalogueclient.h"

#include "cataloguequeries.h"
#include "entities.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "followsstore.h"
#include "manualscheduler.h"
#include "querycache.h"
#include "settingscontroller.h"
#include "storesfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

// The settings page's decisions against real stores on SQLite and a bridge that answers
// the permission questions as the test says.
class TestSettingsController : public QObject, private StoresFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void permissionDecidesTheSwitch_data();
    void permissionDecidesTheSwitch();
    void notesUnderTheSwitches();
    void clearingLocalDataTakesTwoPresses();
    void shortsSwitchFollowsTheCategories_data();
    void shortsSwitchFollowsTheCategories();
    void hiddenChannelsTakeTheirCatalogueTitles();

private:
    // A controller over the test's stores that asks the fake catalogue.
    std::unique_ptr<SettingsController> withCatalogue();
    // Gives the index in m_client->calls of the one call of `op`: -1 when it was not made, -2 when
    // it was made more than once. The tests check for >= 0, so both cases fail there before the
    // number is used as an index.
    int callOf(const QString& op) const;

    // These four stay null until withCatalogue() runs. The cache refers to the clock, and the
    // queries refer to the client and the cache.
    std::unique_ptr<ManualScheduler> m_clock;
    std::unique_ptr<FakeCatalogueClient> m_client;
    std::unique_ptr<QueryCache> m_cache;
    std::unique_ptr<CatalogueQueries> m_queries;
    std::unique_ptr<FollowsStore> m_follows;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<FakeHostBridge> m_bridge;
    std::unique_ptr<SettingsController> m_controller;
};

void TestSettingsController::init()
{
    // The stores come first: FollowsStore takes references to the storage and the texts, and
    // attach() below needs the pointers.
    setUpStores("en_US", systemClock());
    m_follows = std::make_unique<FollowsStore>(*m_storage, *m_texts, nullptr);
    m_bus = std::make_unique<EventBus>();
    m_bridge = std::make_unique<FakeHostBridge>("main", *m_bus);
    m_controller = std::make_unique<SettingsController>();
    // No queries are passed here, so this controller has no catalogue to ask.
    m_controller->attach(m_settings.get(), m_library.get(), m_follows.get(), m_texts.get(),
                         m_bridge.get());
}

void TestSettingsController::cleanup()
{
    // What works on the catalogue goes before it.
    m_controller.reset();
    // Users go before what they use: the queries before the cache and the client, the cache before
    // the clock. In a test without a catalogue these are null and reset() does nothing.
    m_queries.reset();
    m_cache.reset();
    m_client.reset();
    m_clock.reset();
}

void TestSettingsController::permissionDecidesTheSwitch_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("granted");    // allowed already
    QTest::addColumn<QString>("request"); // the answer to the request
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("asked");
    const QString check = "notification.isPermissionGranted";
    const QString request = "notification.requestPermission";
    // The check comes first, and the request follows only because the check said no. The bridge's
    // calls are compared with this list in order.
    QTest::newRow("refused") << "live" << false << "denied" << false << QStringList{check, request};
    QTest::newRow("dismissed") << "newVideos" << false << "default" << false
                               << QStringList{check, request};
    QTest::newRow("granted on request")
        << "tags" << false << "granted" << true << QStringList{check, request};
    // The request would be answered with "denied", so the switch can only come on if the check
    // alone settled it and no request was made.
    QTest::newRow("allowed already") << "live" << true << "denied" << true << QStringList{check};
}

void TestSettingsController::permissionDecidesTheSwitch()
{
    QFETCH(QString, which);
    QFETCH(bool, granted);
    QFETCH(QString, request);
    QFETCH(bool, on);
    QFETCH(QStringList, asked);
    m_bridge->notificationsGranted = granted;
    m_bridge->permissionRequestAnswer = request;
    m_controller->setNotification(which, true);
    // The answer may need the event loop, which QTRY_VERIFY runs while it waits. Reading the
    // switch before the question is closed could see a state in between.
    QTRY_VERIFY(!m_controller->askingPermission());
    QCOMPARE(m_controller->notification(which), on);
    const NotificationSwitches switches = m_controller->notifications();
    // Only the pressed switch may change: "tags" with a grant gives false, false, true, and a
    // refusal gives three times false.
    QCOMPARE((QList<bool>{switches.newVideos, switches.live, switches.tags}),
             (QList<bool>{which == u"newVideos" && on, which == u"live" && on,
                          which == u"tags" && on}));
    // A dismissed question counts as denied here, just as a refused one does.
    QCOMPARE(m_controller->notifyDenied(), !on);
    QCOMPARE(m_bridge->calls, asked);
    // The stored record says the same.
    Settings reread(*m_storage, *m_texts, "en_US");
    // A second Settings on the same storage reads what was written, not what the first one
    // remembers. Only one switch was pressed, so the three joined by "or" must equal `on`.
    QCOMPARE(reread.notifyLive() || reread.notifyNewVideos() || reread.notifyTags(), on);

    // Turning off asks nothing.
    m_bridge->calls.clear();
    m_controller->setNotification(which, false);
    QVERIFY(!m_controller->notification(which));
    QVERIFY(m_bridge->calls.isEmpty());
}

void TestSettingsController::notesUnderTheSwitches()
{
    m_texts->setLanguage("en");
    // With no favorite channel the note says so; a single favorite, c1, is enough to turn it into
    // the hint.
    QCOMPARE(m_controller->notifyNote(), m_texts->translate("settings.notifyNoFavorites"));
    m_library->toggleFavoriteChannel("c1");
    QCOMPARE(m_controller->notifyNote(), m_texts->translate("settings.notifyHint"));

    // A refusal shows over both; a later grant takes it away.
    m_controller->setNotification("newVideos", true);
    // The test has set no answer on the bridge so far, so this refusal comes from the bridge's
    // defaults. The grant below has to be set.
    QTRY_VERIFY(m_controller->notifyDenied());
    QCOMPARE(m_controller->notifyNote(),
             "The system didn't allow notifications. Turn them on for Elmiro in system settings.");
    m_bridge->permissionRequestAnswer = "granted";
    m_controller->setNotification("newVideos", true);
    QTRY_VERIFY(!m_controller->notifyDenied());
    QCOMPARE(m_controller->notifyNote(), m_texts->translate("settings.notifyHint"));

    QCOMPARE(m_controller->notifyTagsHint(), "Press Follow on a speaker or topic page.");
    // Speakers and topics are counted together, and the wording follows the number: person "a"
    // gives 1 and the singular, topic "b" makes it 2 and the plural.
    m_follows->toggleFollow("person", "a", "A");
    QCOMPARE(m_controller->notifyTagsHint(), "You follow 1 speaker or topic.");
    m_follows->toggleFollow("topic", "b", "B");
    QCOMPARE(m_controller->notifyTagsHint(), "You follow 2 speakers or topics.");
}

void TestSettingsController::clearingLocalDataTakesTwoPresses()
{
    m_texts->setLanguage("en");
    // Leaves something in the settings and in the library, so that the clearing can be seen in
    // both. The watched video is what gives the history something to clear.
    m_settings->setTheme("dark");
    m_library->toggleSaved("v1");
    m_library->recordWatch("v2");
    QVERIFY(m_controller->canClearHistory());

    // Armed, then disarmed (a press elsewhere): nothing changes.
    m_controller->pressClearData();
    QVERIFY(m_controller->clearArmed());
    QCOMPARE(m_controller->clearDataLabel(), "Click again to confirm");
    m_controller->disarmClearData();
    QVERIFY(!m_controller->clearArmed());
    QCOMPARE(m_settings->theme(), "dark");
    QCOMPARE(m_library->savedCount(), 1);
    // The raw record is checked as well as the stores, since a single press must not touch the
    // storage either.
    QVERIFY(m_storage->readRaw("sv.settings.v1").has_value());

    QSignalSpy cleared(m_storage.get(), &Storage::storageCleared);
    // disarmClearData() took back the earlier press, so it takes two again: the first arms, the
    // second clears.
    m_controller->pressClearData();
    m_controller->pressClearData();
    QCOMPARE(cleared.size(), 1);
    QVERIFY(!m_controller->clearArmed());
    QVERIFY(m_controller->cleared());
    QCOMPARE(m_controller->clearDataHint(), "Local data cleared");
    QCOMPARE(m_settings->theme(), "system");
    QVERIFY(m_library->state().isEmpty());
    QVERIFY(!m_controller->canClearHistory());
    // The record has to stay gone: going back to the default theme must not write that default
    // into the storage again.
    QVERIFY(!m_storage->readRaw("sv.settings.v1").has_value());
}

// Builds the clock, client, cache and queries in the order they need each other, then attaches a
// new controller to them. The caller owns the result and must drop it before cleanup() destroys
// the queries it was attached to.
std::unique_ptr<SettingsController> TestSettingsController::withCatalogue()
{
    m_clock = std::make_unique<ManualScheduler>();
    m_client = std::make_unique<FakeCatalogueClient>();
    m_cache = std::make_unique<QueryCache>(*m_clock);
    m_queries = std::make_unique<CatalogueQueries>(*m_client, *m_cache, *m_settings, *m_texts);
    // As in a window: the lists leave out the channels the library hides.
    LibraryStore* library = m_library.get();
    // The function keeps a plain pointer, so the library has to outlive the queries; cleanup()
    // drops the queries while the library still stands.
    m_queries->setHiddenChannels([library] { return library->hiddenChannelIds(); });
    // The queries are the context object of this connection, so it ends with them and the captured
    // pointer is not used afterwards.
    QObject::connect(library, &LibraryStore::hiddenChannelsChanged, m_queries.get(),
                     [queries = m_queries.get()] { queries->hiddenChannelsChanged(); });
    // The controller from init() goes first, so that just one is attached to the stores.
    m_controller.reset();
    auto controller = std::make_unique<SettingsController>();
    controller->attach(m_settings.get(), m_library.get(), m_follows.get(), m_texts.get(),
                       m_bridge.get(), m_queries.get());
    return controller;
}

int TestSettingsController::callOf(const QString& op) const
{
    int found = -1;
    for (int i = 0; i < m_client->calls.size(); ++i) {
        if (m_client->calls[i].op == op) {
            // The search goes on after the first hit, because a second call of the same operation
            // has to be noticed.
            if (found >= 0)
                return -2; // asked twice
            found = i;
        }
    }
    return found;
}

void TestSettingsController::shortsSwitchFollowsTheCategories_data()
{
    QTest::addColumn<QString>("answer"); // "fail", "none" (not yet) or slugs with commas
    QTest::addColumn<bool>("shorts");
    QTest::newRow("with shorts") << "sermons,shorts" << true;
    QTest::newRow("without") << "sermons,music" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("failed") << "fail" << false;
    QTest::newRow("not answered") << "none" << false;
}

void TestSettingsController::shortsSwitchFollowsTheCategories()
{
    QFETCH(QString, answer);
    QFETCH(bool, shorts);
    auto controller = withCatalogue();
    const int call = callOf("listCategories");
    // Nothing has been read from the controller yet: attaching it is enough to make it ask for the
    // categories.
    QVERIFY(call >= 0);
    QVERIFY(!controller->hasShortsCategory());
    QSignalSpy changed(controller.get(), &SettingsController::categoriesChanged);
    if (answer == u"fail") {
        m_client->failCall(call);
    } else if (answer != u"none") {
        QList<Category> categories;
        // "sermons,shorts" becomes two categories. SkipEmptyParts drops blank parts, which split()
        // would otherwise return as empty slugs.
        for (const QString& slug : answer.split(',', Qt::SkipEmptyParts)) {
            Category c;
            c.slug = slug;
            categories << c;
        }
        m_client->succeed(call, categories);
    }
    QCOMPARE(controller->hasShortsCategory(), shorts);
    // The signal tells of a change in the switch, not of an answer: a list without shorts or a
    // failed call leaves it false and emits nothing.
    QCOMPARE(changed.size(), shorts ? 1 : 0);
    controller.reset();
}

void TestSettingsController::hiddenChannelsTakeTheirCatalogueTitles()
{
    // Writes each row as id=title, so one comparison covers the order, the ids and the titles.
    const auto rows = [](const SettingsController& c) {
        QStringList out;
        for (const Channel& channel : c.hiddenChannels())
            out << channel.id + "=" + channel.title;
        return out;
    };
    m_library->toggleHiddenChannel("c1");
    m_library->toggleHiddenChannel("c2");
    auto controller = withCatalogue();
    // Newest first, named by their ids until the catalogue answers.
    QCOMPARE(rows(*controller), (QStringList{"c2=c2", "c1=c1"}));
    const int call = callOf("listChannels");
    QVERIFY(call >= 0);

    QSignalSpy changed(controller.get(), &SettingsController::hiddenChannelsChanged);
    Channel light;
    light.id = "c1";
    light.title = "Kyiv church";
    // c3 is not hidden yet. Its title must not show now, but it is needed once c3 is hidden below.
    Channel other;
    other.id = "c3";
    other.title = "Other";
    // The list holds the hidden channel: the query reads the full list, not the filtered one.
    m_client->succeed(call, QList<Channel>{other, light});
    // c2 is missing from the answer and keeps its id as its title; c3 is in the answer but not
    // hidden, so it gets no row.
    QCOMPARE(rows(*controller), (QStringList{"c2=c2", "c1=Kyiv church"}));
    QCOMPARE(changed.size(), 1);

    // Unhiding one takes its row away; hiding another adds it at the top.
    m_library->toggleHiddenChannel("c2");
    QCOMPARE(rows(*controller), (QStringList{"c1=Kyiv church"}));
    m_library->toggleHiddenChannel("c3");
    // c3 has its title at once, from the list that was already answered.
    QCOMPARE(rows(*controller), (QStringList{"c3=Other", "c1=Kyiv church"}));
    // One signal for the titles, one for unhiding c2 and one for hiding c3.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(callOf("listChannels"), call); // asked once
    controller.reset();
}

QTEST_GUILESS_MAIN(TestSettingsController)
#include "tst_settingscontroller.moc"
