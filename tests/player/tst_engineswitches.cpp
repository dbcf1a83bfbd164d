// The web engine's switches: ours added to what the environment gives, and the
// renderer's accessibility while assistive technology is running (a private bus stands
// in for the desktop's accessibility bus).

#include "engineswitches.h"
#include "privatebus.h"

#include <QDBusAbstractAdaptor>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

using namespace elmiro;
using namespace elmiro::player;

namespace {

// The accessibility bus's status object, as at-spi-bus-launcher serves it.
class A11yStatus : public QObject {
    Q_OBJECT
public:
    // Both values are set before the object moves to its thread and are not changed after that, so
    // the adaptor can read them there without a lock.
    bool isEnabled = false;
    bool screenReaderEnabled = false;
};

// Puts the two values on the bus as properties of org.a11y.Status. QtDBus finds the adaptor
// because it is a child of the registered object, which also deletes it.
class A11yStatusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)
public:
    explicit A11yStatusAdaptor(A11yStatus* status)
        : QDBusAbstractAdaptor(status)
        , m_status(status)
    {}
    bool isEnabled() const { return m_status->isEnabled; }
    bool screenReaderEnabled() const { return m_status->screenReaderEnabled; }

private:
    A11yStatus* m_status;
};

// A status object that answers with other types than booleans.
class OddA11yStatusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(QString IsEnabled READ isEnabled)
    Q_PROPERTY(int ScreenReaderEnabled READ screenReaderEnabled)
public:
    explicit OddA11yStatusAdaptor(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {}
    // QVariant would convert this text, and the 1 below, to true. The check therefore has to look
    // at the type of the answer and not just convert it.
    QString isEnabled() const { return QStringLiteral("true"); }
    int screenReaderEnabled() const { return 1; }
};

} // namespace

class TestEngineSwitches : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void switches_data();
    void switches();
    void assistiveTechnology_data();
    void assistiveTechnology();
    void aBusWithoutTheAccessibilityServiceIsNotAsked();
};

void TestEngineSwitches::initTestCase()
{
    // The rule reads it first; a desktop's test run may have it set.
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
}

void TestEngineSwitches::switches_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("accessibility");
    QTest::addColumn<QByteArray>("expected");

    // The result holds both features in every row, either in this switch or joined to a given
    // list.
    const QByteArray off = "--disable-features=MediaSessionService,HardwareMediaKeyHandling";
    QTest::newRow("nothing given") << QByteArray() << false << off;
    // The two blanks between the given switches come back as one.
    QTest::newRow("given switches are kept in order")
        << QByteArray("--disable-gpu  --lang=uk") << false << "--disable-gpu --lang=uk " + off;
    QTest::newRow("renderer accessibility")
        << QByteArray("--disable-gpu") << true
        << "--disable-gpu " + off + " --force-renderer-accessibility";
    // Wanted by both the environment and the flag, the switch still stands there once.
    QTest::newRow("already asked for accessibility")
        << QByteArray("--force-renderer-accessibility") << true
        << "--force-renderer-accessibility " + off;
    // A second --disable-features would make the engine forget Translate, so our features go into
    // the given list, which keeps its place.
    QTest::newRow("features joined to the given list")
        << QByteArray("--disable-features=Translate --disable-gpu") << false
        << QByteArray("--disable-features=Translate,MediaSessionService,HardwareMediaKeyHandling"
                      " --disable-gpu");
    // MediaSessionService is in the last list already and is not repeated; only the missing
    // feature is added. The first list stays as it was.
    QTest::newRow("only the last list counts, and is the one joined")
        << QByteArray("--disable-features=A --disable-features=B,MediaSessionService") << false
        << QByteArray("--disable-features=A"
                      " --disable-features=B,MediaSessionService,HardwareMediaKeyHandling");
    // No comma may come before the first feature here.
    QTest::newRow("an empty list")
        << QByteArray("--disable-features=") << false << off;
    // Feeding the result back in must not double anything.
    QTest::newRow("applied twice, the same") << off << false << off;
}

void TestEngineSwitches::switches()
{
    QFETCH(QByteArray, given);
    QFETCH(bool, accessibility);
    QFETCH(QByteArray, expected);
    QCOMPARE(engineSwitches(given, accessibility), expected);
}

void TestEngineSwitches::assistiveTechnology_data()
{
    QTest::addColumn<bool>("odd");
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<bool>("screenReaderEnabled");
    QTest::addColumn<bool>("active");

    QTest::newRow("nothing running") << false << false << false << false;
    QTest::newRow("a screen reader") << false << false << true << true;
    QTest::newRow("another client") << false << true << false << true;
    // The odd adaptor has fixed answers, so the two flags of this row play no part.
    QTest::newRow("answers that are no booleans") << true << false << false << false;
}

void TestEngineSwitches::assistiveTechnology()
{
    QFETCH(bool, odd);
    QFETCH(bool, isEnabled);
    QFETCH(bool, screenReaderEnabled);
    QFETCH(bool, active);

    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "no private bus");
    // Two connections to the same bus: this one plays the accessibility service, and "app" below
    // plays the application.
    QDBusConnection server = bus.connect("a11y");
    auto* status = new A11yStatus;
    status->isEnabled = isEnabled;
    status->screenReaderEnabled = screenReaderEnabled;
    // The adaptor is a child of `status`, so nobody keeps its pointer: it moves to the thread and
    // is deleted along with it. It has to be made before the move, as a child must be created in
    // its parent's thread.
    if (odd)
        new OddA11yStatusAdaptor(status);
    else
        new A11yStatusAdaptor(status);
    // The check blocks the thread it runs on, as it does in the application: the status
    // answers from a thread of its own, as the bus launcher answers from its process.
    QThread thread;
    thread.start();
    status->moveToThread(&thread);
    // Runs on every way out, including a failed QVERIFY, which returns early. The object leaves
    // the bus first, then is deleted in its own thread, and only then does the thread stop. With
    // the event loop already stopped, the blocking call would wait forever.
    const auto stop = qScopeGuard([&] {
        server.unregisterObject("/org/a11y/bus");
        QMetaObject::invokeMethod(status, [status] { delete status; },
                                  Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    });
    QVERIFY(server.registerObject("/org/a11y/bus", status));
    // The name comes after the object, so whoever finds the service finds its status too.
    QVERIFY(server.registerService("org.a11y.Bus"));

    QCOMPARE(assistiveTechnologyActive(bus.connect("app")), active);
}

void TestEngineSwitches::aBusWithoutTheAccessibilityServiceIsNotAsked()
{
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "no private bus");
    // Nobody owns org.a11y.Bus on this bus, so the answer has to be no.
    QVERIFY(!assistiveTechnologyActive(bus.connect("app")));
    // Not connected at all.
    QVERIFY(!assistiveTechnologyActive(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nobus"))));
    // The bus still has no such service, so a yes can only come from this variable.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    const bool alwaysOn = assistiveTechnologyActive(bus.connect("app2"));
    // The variable is taken away before the result is checked: a failed QVERIFY returns at once
    // and would leave it set.
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    QVERIFY(alwaysOn);
}

QTEST_GUILESS_MAIN(TestEngineSwitches)
#include "tst_engineswitches.moc"
