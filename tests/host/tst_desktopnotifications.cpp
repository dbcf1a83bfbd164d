/*
 * Runs the notification client against a real bus: with no server, with a server of either kind,
 * and with no bus at all. initTestCase starts one daemon that the tests share, and servers and
 * clients each get a connection of their own name. The server objects live in the test's thread,
 * so the checks wait by running the event loop, without which the server could not answer.
 */
#include "desktopnotifications.h"
#include "privatebus.h"

#include <QTest>

using namespace elmiro;

namespace {

// Waits for a future without blocking the event loop the bus needs.
std::optional<HostResult> await(QFuture<HostResult> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        return std::nullopt;
    // Reading an unfinished future would block, so this is reached only once the wait has
    // succeeded. A timeout comes back as nullopt, which callers check before they look at the
    // answer.
    return future.result();
}

} // namespace

// Notifications over a real D-Bus: a private session bus with a notification server of the
// test on it.
class TestDesktopNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void availableOnlyWhileTheServiceAnswers();
    void sentTitlesAndBodiesArrive_data();
    void sentTitlesAndBodiesArrive();
    void noBusMeansNo();

private:
    // Created in initTestCase and not with the object, so that a daemon that fails to start is
    // reported as a test failure.
    std::unique_ptr<PrivateBus> m_bus;
};

void TestDesktopNotifications::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
}

void TestDesktopNotifications::availableOnlyWhileTheServiceAnswers()
{
    DesktopNotifications notifications(m_bus->connect("client-a"), nullptr);
    auto before = await(notifications.isAvailable());
    QVERIFY(before && before->isOk());
    QCOMPARE(before->value.toBool(), false);
    // A send with nobody to receive it is dropped without an error.
    QVERIFY(notifications.send("Title", "Body").isOk());

    NotificationServer server;
    QDBusConnection serverBus = m_bus->connect("server-a");
    QVERIFY(server.registerOn(serverBus));
    // Asks the same client again: its earlier "no" must not be remembered.
    auto after = await(notifications.isAvailable());
    QVERIFY(after && after->isOk());
    QCOMPARE(after->value.toBool(), true);
    serverBus.unregisterService("org.freedesktop.Notifications");
    serverBus.unregisterObject("/org/freedesktop/Notifications");
    QTest::qWait(50);
    // The message sent before the server existed was dropped, not kept for the next server.
    QVERIFY(server.received.isEmpty());
}

void TestDesktopNotifications::sentTitlesAndBodiesArrive_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("received");
    const QString title = "Rock & <Roll> \"live\"";
    QTest::newRow("plain-text server") << QStringList{"body"} << title << title;
    // The "body-markup" capability alone makes the difference to the row above. The ampersand and
    // angle brackets are replaced, the quotes stay.
    QTest::newRow("markup server gets the text escaped")
        << QStringList{"body", "body-markup"} << title << "Rock &amp; &lt;Roll&gt; \"live\"";
}

void TestDesktopNotifications::sentTitlesAndBodiesArrive()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    QFETCH(QString, received);
    // The function runs once for each row, and PrivateBus keeps its connections open until it
    // ends. Qt would hand back the old connection for a repeated name, so the rows use server-b1
    // and then server-b2.
    static int round = 0;
    ++round;
    NotificationServer server;
    server.capabilities = capabilities;
    QDBusConnection serverBus = m_bus->connect(QString("server-b%1").arg(round));
    QVERIFY(server.registerOn(serverBus));

    DesktopNotifications notifications(m_bus->connect(QString("client-b%1").arg(round)), nullptr);
    QVERIFY(notifications.send("Live now: Kyiv <church>", body).isOk());
    QVERIFY(notifications.send("Starting soon: Lviv", "Evening service").isOk());
    QTRY_COMPARE(server.received.size(), 2);
    const ReceivedNotification& first = server.received[0];
    QCOMPARE(first.app, "Elmiro");
    // The summary stays unescaped on both servers, as only the body may hold markup.
    QCOMPARE(first.summary, "Live now: Kyiv <church>");
    QCOMPARE(first.body, received);
    QVERIFY(first.actions.isEmpty());
    // The desktop shows our launcher's name and icon beside the notification.
    QCOMPARE(first.hints, (QVariantMap{{"desktop-entry", "org.elmiro.desktop"}}));
    QCOMPARE(server.received[1].summary, "Starting soon: Lviv");
    QCOMPARE(server.received[1].body, "Evening service");

    // Frees the service name, which has one owner at a time, so the next row's server can take it.
    serverBus.unregisterService("org.freedesktop.Notifications");
    serverBus.unregisterObject("/org/freedesktop/Notifications");
}

void TestDesktopNotifications::noBusMeansNo()
{
    DesktopNotifications notifications(
        QDBusConnection::connectToBus("unix:path=/nonexistent/elmiro-bus", "nowhere"), nullptr);
    auto answer = await(notifications.isAvailable());
    QVERIFY(answer && answer->isOk());
    QCOMPARE(answer->value.toBool(), false);
    // Without a bus the send reports an error, unlike a send on a working bus that merely has no
    // server.
    QVERIFY(!notifications.send("Title", "Body").isOk());
    // This connection was not made through PrivateBus, so it has to be closed here.
    QDBusConnection::disconnectFromBus("nowhere");
}

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "tst_desktopnotifications.moc"
