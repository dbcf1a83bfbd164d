#include "eventbus.h"
#include "queryelement.h"
#include "windowobject.h"
#include "windowsession.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using namespace elmiro;

namespace {

// A service of the window, as a store or the texts are.
class Marker : public QObject {
    Q_OBJECT
};

// An object QML creates in a window: it records when it took its services and started,
// and which input it saw then.
class Probe : public WindowObject {
    Q_OBJECT
    Q_PROPERTY(QString input MEMBER input FINAL)

public:
    explicit Probe(QObject* parent = nullptr)
        : WindowObject(parent)
    {
        query = addQuery(QStringLiteral("channels"));
    }

    void attach(Marker* given, CatalogueQueries* queries = nullptr)
    {
        if (isAttached())
            return;
        marker = given;
        begin(queries);
    }

    QString input;
    Marker* marker = nullptr;
    CatalogueQuery* query = nullptr;
    int takes = 0;
    int starts = 0;
    QString inputWhenTaken = QStringLiteral("unset");
    QString inputWhenStarted = QStringLiteral("unset");
    CatalogueQueries* queriesWhenStarted = nullptr;

private:
    void takeServices(const WindowSession& session) override
    {
        ++takes;
        marker = session.service<Marker>();
        inputWhenTaken = input;
    }
    void start() override
    {
        ++starts;
        inputWhenStarted = input;
        queriesWhenStarted = catalogueQueries();
    }
};

const char* const kProbeQml = "import Probes\nProbe { input: \"set\" }";

} // namespace

// The base of the objects QML creates: how it finds its window's services, how a test
// gives them, and what it does without a window.
class TestWindowObject : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void madeInAWindowTakesItsServicesBeforeItsInputsAndStartsAfter();
    void aTestGivesTheCollaboratorsOnce();
    void withoutAWindowItStaysIdle();
};

void TestWindowObject::initTestCase()
{
    qmlRegisterType<Probe>("Probes", 1, 0, "Probe");
}

void TestWindowObject::madeInAWindowTakesItsServicesBeforeItsInputsAndStartsAfter()
{
    EventBus bus;
    WindowSession session(QStringLiteral("main"), QUrl(QStringLiteral("elmiro://app/index.html#/")), bus);
    auto* marker = session.addService(new Marker);

    QQmlComponent component(session.engine());
    component.setData(kProbeQml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* probe = qobject_cast<Probe*>(root.get());
    QVERIFY(probe);

    QCOMPARE(probe->marker, marker);
    QCOMPARE(probe->takes, 1);
    QCOMPARE(probe->inputWhenTaken, QString()); // before QML set the inputs
    QCOMPARE(probe->starts, 1);
    QCOMPARE(probe->inputWhenStarted, QStringLiteral("set")); // after
    QVERIFY(probe->isAttached());

    // Given collaborators later change nothing: the window's stay.
    Marker other;
    probe->attach(&other);
    QCOMPARE(probe->marker, marker);
    QCOMPARE(probe->starts, 1);
}

void TestWindowObject::aTestGivesTheCollaboratorsOnce()
{
    Marker marker;
    Probe probe;
    QVERIFY(!probe.isAttached());
    probe.attach(&marker);
    QVERIFY(probe.isAttached());
    QCOMPARE(probe.marker, &marker);
    QCOMPARE(probe.takes, 0);
    QCOMPARE(probe.starts, 1);
    QCOMPARE(probe.queriesWhenStarted, nullptr);

    Marker second;
    probe.attach(&second);
    QCOMPARE(probe.marker, &marker);
    QCOMPARE(probe.starts, 1);
    // Its own query exists and, without catalogue queries, never leaves Pending.
    QCOMPARE(probe.query->parent(), &probe);
    QCOMPARE(probe.query->status(), QueryStatus::Pending);
}

void TestWindowObject::withoutAWindowItStaysIdle()
{
    QQmlEngine engine; // made by no window
    QQmlComponent component(&engine);
    component.setData(kProbeQml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* probe = qobject_cast<Probe*>(root.get());
    QVERIFY(probe);
    QVERIFY(!probe->isAttached());
    QCOMPARE(probe->takes, 0);
    QCOMPARE(probe->starts, 0);
    QCOMPARE(probe->marker, nullptr);
    QCOMPARE(probe->query->status(), QueryStatus::Pending);

    // Collaborators given afterwards start it.
    Marker marker;
    probe->attach(&marker);
    QCOMPARE(probe->starts, 1);
    QCOMPARE(probe->inputWhenStarted, QStringLiteral("set"));
}

QTEST_MAIN(TestWindowObject)
#include "tst_windowobject.moc"
