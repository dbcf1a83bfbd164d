/*
 * Drives the settings controller from outside, as the page would, and compares its answers with
 * what the stores and the stored records say. Before a test function runs, init() builds new
 * stores, a new bridge and a new controller and connects them with attach(), so no test depends on
 * another's data. A call goes to the controller or straight to a store. The test then reads the
 * result from the controller's getters, and in places from the raw record or a second Settings
 * object. Notification answers arrive through the event loop, so those checks wait instead of
 * comparing at once.
 */
#include "entities.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "followsstore.h"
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
    void permissionDecidesTheSwitch_data();
    void permissionDecidesTheSwitch();
    void notesUnderTheSwitches();
    void clearingLocalDataTakesTwoPresses();
    void hiddenChannelRowsAndCategories();

private:
    // The stores used below but not declared here come from the StoresFixture base, which is
    // destroyed after these members. Among these, destruction runs from the bottom up: the
    // controller goes before the objects attach() gave it, and the bridge before the bus it was
    // built on. Keep that order when adding a member.
    std::unique_ptr<FollowsStore> m_follows;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<FakeHostBridge> m_bridge;
    std::unique_ptr<SettingsController> m_controller;
};

void TestSettingsController::init()
{
    setUpStores("en_US", systemClock());
    m_follows = std::make_unique<FollowsStore>(*m_storage, *m_texts, nullptr);
    m_bus = std::make_unique<EventBus>();
    m_bridge = std::make_unique<FakeHostBridge>("main", *m_bus);
    m_controller = std::make_unique<SettingsController>();
    m_controller->attach(m_settings.get(), m_library.get(), m_follows.get(), m_texts.get(),
                         m_bridge.get());
}

// A row gives the system's state beforehand, its answer to a request, and the calls expected on
// the bridge in order. The check comes first, and a request follows if permission isn't there yet.
void TestSettingsController::permissionDecidesTheSwitch_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("granted");    // allowed already
    QTest::addColumn<QString>("request"); // the answer to the request
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("asked");
    const QString check = "notification.isPermissionGranted";
    const QString request = "notification.requestPermission";
    QTest::newRow("refused") << "live" << false << "denied" << false << QStringList{check, request};
    // "default" is the answer when the prompt is closed without a choice. It has to count as a
    // refusal, though it isn't "denied".
    QTest::newRow("dismissed") << "newVideos" << false << "default" << false
                               << QStringList{check, request};
    QTest::newRow("granted on request")
        << "tags" << false << "granted" << true << QStringList{check, request};
    // The prepared answer is "denied" on purpose: had the controller asked despite the existing
    // permission, the switch would end up off and the row would fail.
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
    // The switch settles after the bridge has answered, so this runs the event loop until the
    // question is over. Comparing earlier would read an unfinished state.
    QTRY_VERIFY(!m_controller->askingPermission());
    QCOMPARE(m_controller->notification(which), on);
    QCOMPARE(m_controller->notifications().value(which).toBool(), on);
    QCOMPARE(m_controller->notifyDenied(), !on);
    QCOMPARE(m_bridge->calls, asked);
    // The stored record says the same.
    Settings reread(*m_storage, *m_texts, "en_US");
    // A second Settings on the same storage sees what was written, not what the first one holds in
    // memory. One switch was touched, so the three joined by "or" give that switch's value as long
    // as the other two start off.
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
    QCOMPARE(m_controller->notifyNote(), m_texts->translate("settings.notifyNoFavorites"));
    m_library->toggleFavoriteChannel("c1");
    QCOMPARE(m_controller->notifyNote(), m_texts->translate("settings.notifyHint"));

    // A refusal shows over both; a later grant takes it away.
    m_controller->setNotification("newVideos", true);
    // No answer was set here, so this step relies on the fake bridge refusing by default.
    QTRY_VERIFY(m_controller->notifyDenied());
    QCOMPARE(m_controller->notifyNote(),
             "The system didn't allow notifications. Turn them on for Elmiro in system settings.");
    m_bridge->permissionRequestAnswer = "granted";
    // An earlier refusal isn't final: pressing the switch again asks the bridge again, and the new
    // answer replaces the old one.
    m_controller->setNotification("newVideos", true);
    QTRY_VERIFY(!m_controller->notifyDenied());
    QCOMPARE(m_controller->notifyNote(), m_texts->translate("settings.notifyHint"));

    QCOMPARE(m_controller->notifyTagsHint(), "Press Follow on a speaker or topic page.");
    m_follows->toggleFollow("person", "a", "A");
    QCOMPARE(m_controller->notifyTagsHint(), "You follow 1 speaker or topic.");
    // Speakers and topics are counted together: one of each gives 2, and the text changes from
    // singular to plural.
    m_follows->toggleFollow("topic", "b", "B");
    QCOMPARE(m_controller->notifyTagsHint(), "You follow 2 speakers or topics.");
}

void TestSettingsController::clearingLocalDataTakesTwoPresses()
{
    m_texts->setLanguage("en");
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
    // setTheme() has written this record. Seeing it here gives its absence at the end of the test
    // a meaning.
    QVERIFY(m_storage->readRaw("sv.settings.v1").has_value());

    QSignalSpy cleared(m_storage.get(), &Storage::storageCleared);
    m_controller->pressClearData();
    // The first press arms and the second clears. Had the disarming above not worked, the first
    // press would clear and the second would arm again, and the clearArmed() check below would
    // fail.
    m_controller->pressClearData();
    QCOMPARE(cleared.size(), 1);
    QVERIFY(!m_controller->clearArmed());
    QVERIFY(m_controller->cleared());
    QCOMPARE(m_controller->clearDataHint(), "Local data cleared");
    QCOMPARE(m_settings->theme(), "system");
    QVERIFY(m_library->state().isEmpty());
    QVERIFY(!m_controller->canClearHistory());
    // The theme is back at its default, yet no record exists: the reset in memory must not write
    // the defaults back to storage.
    QVERIFY(!m_storage->readRaw("sv.settings.v1").has_value());
}

void TestSettingsController::hiddenChannelRowsAndCategories()
{
    m_library->toggleHiddenChannel("c1");
    m_library->toggleHiddenChannel("c2");
    Channel known;
    known.id = "c1";
    known.title = "Kyiv church";
    const QVariantList channels{QVariant::fromValue(known)};
    // The channel hidden last comes first. No channels are known yet, so the id stands in for the
    // title.
    QCOMPARE(m_controller->hiddenChannels(),
             (QVariantList{QVariantMap{{"id", "c2"}, {"title", "c2"}},
                           QVariantMap{{"id", "c1"}, {"title", "c1"}}}));
    QSignalSpy rows(m_controller.get(), &SettingsController::hiddenChannelsChanged);
    m_controller->setChannels(channels);
    QCOMPARE(m_controller->hiddenChannels(),
             (QVariantList{QVariantMap{{"id", "c2"}, {"title", "c2"}},
                           QVariantMap{{"id", "c1"}, {"title", "Kyiv church"}}}));
    // Unhiding one takes its row away.
    m_library->toggleHiddenChannel("c2");
    // One change at least for the titles arriving and one for the row going. More signals than
    // that are allowed.
    QVERIFY(rows.count() >= 2);
    QCOMPARE(m_controller->hiddenChannels(),
             (QVariantList{QVariantMap{{"id", "c1"}, {"title", "Kyiv church"}}}));

    Category sermons;
    sermons.slug = "sermons";
    Category shorts;
    shorts.slug = "shorts";
    QVERIFY(!SettingsController::hasCategory(QVariantList{QVariant::fromValue(sermons)}, "shorts"));
    QVERIFY(SettingsController::hasCategory(
        QVariantList{QVariant::fromValue(sermons), QVariant::fromValue(shorts)}, "shorts"));
    // An invalid QVariant, as before any categories are loaded, counts as an empty list.
    QVERIFY(!SettingsController::hasCategory(QVariant(), "shorts"));
}

QTEST_GUILESS_MAIN(TestSettingsController)
#include "tst_settingscontroller.moc"
