/*
 * Checks what a window may ask of its host and how windows talk to each other. A bridge is made
 * for one window label on a shared EventBus; the label decides which operations go through, and
 * the bus carries events from one bridge to the listeners of another. Delivery is queued, so a
 * listener runs only once the event loop does, and the tests use that gap to unsubscribe or
 * destroy a listener's owner while an event waits. A separate table covers turning a typed name
 * into a file path.
 */
#include "eventbus.h"
#include "fakehostbridge.h"
#include "qthostbridge.h"

#include <QDir>

#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

class TestHostBridge : public QObject {
    Q_OBJECT
private slots:
    void permissions_data();
    void permissions();
    void floatBridgeRefusesMainOnlyOperations();
    void eventsAreQueuedAndReachTheirWindows();
    void unsubscribeAndContextEndStopDelivery();
    void listenerMayUnsubscribeWhileRunning();
    void typedFileNames_data();
    void typedFileNames();
};

void TestHostBridge::permissions_data()
{
    QTest::addColumn<HostOperation>("op");
    QTest::addColumn<bool>("floatMay");
    // The flag says whether the floating window may do the operation; the main window must be
    // allowed every one listed. An operation left out of this table is not checked by the
    // permissions test.
    const QList<QPair<HostOperation, bool>> table{
        {HostOperation::InvokeCommand, true},   {HostOperation::SetFullscreen, true},
        {HostOperation::IsFullscreen, true},    {HostOperation::IsFocused, true},
        {HostOperation::WindowEvents, true},    {HostOperation::DestroyWindow, true},
        {HostOperation::StartDragging, true},   {HostOperation::CurrentMonitor, true},
        {HostOperation::WindowByLabel, true},   {HostOperation::EmitEvent, true},
        {HostOperation::EmitTo, true},          {HostOperation::Listen, true},
        {HostOperation::AppVersion, true},      {HostOperation::Unminimize, false},
        {HostOperation::Show, false},           {HostOperation::Focus, false},
        {HostOperation::OpenExternal, false},   {HostOperation::UpdateCheck, false},
        {HostOperation::UpdateInstall, false},  {HostOperation::Restart, false},
        {HostOperation::SaveFileDialog, false}, {HostOperation::OpenFileDialog, false}, {HostOperation::WriteTextFile, false},
        {HostOperation::NotificationPermission, false},
        {HostOperation::RequestNotificationPermission, false},
        {HostOperation::SendNotification, false},
    };
    for (const auto& [op, floatMay] : table)
        QTest::newRow(qPrintable(operationName(op))) << op << floatMay;
}

void TestHostBridge::permissions()
{
    QFETCH(HostOperation, op);
    QFETCH(bool, floatMay);
    QVERIFY(isPermitted(QStringLiteral("main"), op));
    QCOMPARE(isPermitted(QStringLiteral("float"), op), floatMay);
    // An unknown window gets no more than the floating one.
    QCOMPARE(isPermitted(QStringLiteral("other"), op), floatMay);
}

void TestHostBridge::floatBridgeRefusesMainOnlyOperations()
{
    // Declared before the bridges and so destroyed after them, as they are built on it.
    EventBus bus;
    FakeHostBridge floatBridge(QStringLiteral("float"), bus);
    FakeHostBridge mainBridge(QStringLiteral("main"), bus);

    const HostResult refused = floatBridge.openExternal(QUrl("https://www.youtube.com/"));
    QVERIFY(!refused.isOk());
    QVERIFY(refused.error.contains(u"float"));
    // An error alone is not enough: the address must not have been opened either.
    QVERIFY(floatBridge.openedAddresses.isEmpty());
    QVERIFY(!floatBridge.focus().isOk());
    QVERIFY(!floatBridge.restart().isOk());
    QVERIFY(!floatBridge.sendNotification("t", "b").isOk());
    // The answer comes through result(), and the empty list of written files checked next shows
    // that the refusal stopped the write itself.
    QVERIFY(!floatBridge.writeTextFile("/tmp/x", "y").result().isOk());
    QVERIFY(floatBridge.writtenFiles.isEmpty());
    QVERIFY(floatBridge.calls.isEmpty()); // nothing happened

    QVERIFY(mainBridge.openExternal(QUrl("https://www.youtube.com/")).isOk());
    QCOMPARE(mainBridge.openedAddresses.size(), 1);
    // Shared operations work from the floating window.
    floatBridge.setFullscreen(true);
    QVERIFY(floatBridge.isFullscreen());
}

void TestHostBridge::eventsAreQueuedAndReachTheirWindows()
{
    EventBus bus;
    FakeHostBridge mainBridge(QStringLiteral("main"), bus);
    FakeHostBridge floatBridge(QStringLiteral("float"), bus);
    QObject context;
    QStringList received;
    // Both listeners share one context and one event name; only the bridge they listen through
    // tells the windows apart.
    mainBridge.listen("float:progress", &context, [&](const QJsonValue& p) {
        received << "main:" + p.toObject().value("t").toString();
    });
    floatBridge.listen("float:progress", &context, [&](const QJsonValue& p) {
        received << "float:" + p.toObject().value("t").toString();
    });

    // Reaches both windows, the sender's own included: two deliveries. The next call adds one for
    // main alone, and float:other has no listener, which makes three.
    floatBridge.emitEvent("float:progress", QJsonObject{{"t", "all"}});
    floatBridge.emitTo("main", "float:progress", QJsonObject{{"t", "one"}});
    floatBridge.emitTo("main", "float:other", QJsonObject{{"t", "unheard"}});
    QVERIFY(received.isEmpty()); // nothing runs inside the emitter's call
    QTRY_COMPARE(received.size(), 3);
    // Sorted because the order of delivery between windows is not under test.
    received.sort();
    QCOMPARE(received, (QStringList{"float:all", "main:all", "main:one"}));
}

void TestHostBridge::unsubscribeAndContextEndStopDelivery()
{
    EventBus bus;
    FakeHostBridge bridge(QStringLiteral("main"), bus);
    int calls = 0;
    // Held by a pointer so the owner can be destroyed midway, while an event for its listener is
    // queued.
    auto context = std::make_unique<QObject>();
    Unsubscribe stop = bridge.listen("a", context.get(), [&](const QJsonValue&) { ++calls; });
    bridge.listen("b", context.get(), [&](const QJsonValue&) { ++calls; });

    bridge.emitEvent("a", {});
    stop(); // before delivery: the queued event is dropped too
    // Lets the event loop run for a moment, since a call that must not happen gives nothing to
    // wait for.
    QTest::qWait(10);
    QCOMPARE(calls, 0);

    bridge.emitEvent("b", {});
    context.reset(); // the listener's owner goes before delivery
    QTest::qWait(10);
    QCOMPARE(calls, 0);
    stop(); // calling it again is harmless
}

void TestHostBridge::listenerMayUnsubscribeWhileRunning()
{
    EventBus bus;
    FakeHostBridge bridge(QStringLiteral("main"), bus);
    QObject context;
    int calls = 0;
    // Declared first so the lambda can capture it by reference. It is assigned when listen
    // returns, before the queued events run, so it is set by the time the listener calls it.
    Unsubscribe stop;
    stop = bridge.listen("once", &context, [&](const QJsonValue&) {
        ++calls;
        stop();
    });
    bridge.emitEvent("once", {});
    // Already queued when the first delivery unsubscribes, and still dropped: the count stays 1.
    bridge.emitEvent("once", {});
    QTest::qWait(10);
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(TestHostBridge)
void TestHostBridge::typedFileNames_data()
{
    // What a viewer types in the save dialog's name field while it shows /home/v/Documents.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    // Taken from the running user, as a leading ~ must mean the real home folder and not the
    // /home/v of the other rows.
    const QString home = QDir::homePath();
    QTest::newRow("a name") << "library.json" << "/home/v/Documents/library.json";
    QTest::newRow("a name with spaces") << "my library.json" << "/home/v/Documents/my library.json";
    QTest::newRow("absolute") << "/srv/backups/library.json" << "/srv/backups/library.json";
    // The doubled slash and ./ drop out, and old/../ cancels itself.
    QTest::newRow("absolute, untidy") << "/srv//backups/./old/../library.json"
                                      << "/srv/backups/library.json";
    QTest::newRow("relative folder") << "backups/library.json"
                                     << "/home/v/Documents/backups/library.json";
    QTest::newRow("up a folder") << "../library.json" << "/home/v/library.json";
    QTest::newRow("home") << "~/library.json" << home + "/library.json";
    QTest::newRow("home alone") << "~" << home;
    // Only a leading "~/" means home: "~name" is an ordinary name here.
    QTest::newRow("tilde in a name") << "~draft.json" << "/home/v/Documents/~draft.json";
    QTest::newRow("inner tilde") << "a/~/b.json" << "/home/v/Documents/a/~/b.json";
    // Read as an address, so %20 becomes a space.
    QTest::newRow("file address") << "file:///srv/backups/library%20old.json"
                                  << "/srv/backups/library old.json";
    // A colon is part of a name; only a whole file address is read as one.
    QTest::newRow("colon in a name") << "file:notes.json" << "/home/v/Documents/file:notes.json";
    // An empty name stays empty and does not become the folder itself.
    QTest::newRow("nothing") << "" << "";
}

void TestHostBridge::typedFileNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QCOMPARE(resolveTypedPath("/home/v/Documents", typed), path);
}

#include "tst_hostbridge.moc"
