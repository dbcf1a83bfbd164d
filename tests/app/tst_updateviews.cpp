// The update note, the review dialog and their focus handling in a real main window,
// with the host's updater checking the update stand-in.

#include "../host/updatefixture.h"
#include "appconfig.h"
#include "appinstall.h"
#include "browseinstall.h"
#include "catalogueinstall.h"
#include "eventbus.h"
#include "frameinstall.h"
#include "keyvaluedatabase.h"
#include "libraryinstall.h"
#include "shell.h"
#include "storage.h"
#include "systempreferences.h"
#include "theme.h"
#include "updateflow.h"
#include "updater.h"
#include "windowhost.h"
#include "windowsession.h"

#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Elmiro_HostPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_FramePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_CataloguePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_AppPlugin)

using namespace elmiro;
using namespace updatetest;

class TestUpdateViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noteOffersAndDialogReviews();
    void settingsRowOffersTheSameUpdate();

private:
    QQuickItem* item(const char* name) const;
    bool shown(const char* name) const;
    void click(const char* name);

    QTemporaryDir m_dir;
    std::unique_ptr<StandIn> m_standIn;
    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<SystemPreferences> m_system;
    std::unique_ptr<FrameRuntime> m_frame;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<WindowHost> m_host;
    WindowSession* m_main = nullptr;
};

namespace {
QQuickItem* findItem(QQuickItem* parent, const QString& name)
{
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

QQuickItem* TestUpdateViews::item(const char* name) const
{
    return findItem(m_main->view()->contentItem(), QString::fromLatin1(name));
}

bool TestUpdateViews::shown(const char* name) const
{
    QQuickItem* found = item(name);
    return found && found->isVisible() && found->width() > 0;
}

void TestUpdateViews::click(const char* name)
{
    QQuickItem* target = item(name);
    QVERIFY2(target, name);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, centre.toPoint());
}

namespace {
// More notes than the window can show at once.
QString longNotes()
{
    QJsonArray items;
    for (int i = 1; i <= 60; ++i)
        items.append(QStringLiteral("Improvement %1").arg(i));
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"en", items}}).toJson());
}
} // namespace

void TestUpdateViews::initTestCase()
{
    const QString pub = makeKey(m_dir.filePath("keys"));
    QVERIFY(!pub.isEmpty());
    const QString release = m_dir.filePath("release");
    QVERIFY(!makePackage(release, {m_dir.filePath("keys/update.key"),
                                   "0.1.33",
                                   "new build",
                                   longNotes(),
                                   false,
                                   {},
                                   updateTarget()})
                 .isEmpty());
    m_standIn = std::make_unique<StandIn>(release);
    QVERIFY(m_standIn->isRunning());

    // The application's updater reads the process configuration on first use. This test
    // never installs: the executable it would replace is the test itself.
    AppConfig config = AppConfig::current();
    config.updateUrl = m_standIn->base();
    config.updatePublicKey = pub;
    AppConfig::setCurrent(config);

    m_db = KeyValueDatabase::open(m_dir.filePath("storage.sqlite3"));
    Storage(m_db).writeRaw("sv.consent.v1", R"({"version":"2026-11-25","acceptedAt":1})");
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"en"})");
    m_system = std::make_unique<SystemPreferences>(false, false);
    m_frame = std::make_unique<FrameRuntime>(m_db, m_system.get());
    m_bus = std::make_unique<EventBus>();
    m_host = std::make_unique<WindowHost>(*m_bus, FrameRuntime::rootComponent(),
                                          [this](WindowSession& s) {
                                              m_frame->install(s);
                                              installCatalogue(s);
                                              installLibrary(s);
                                              installBrowse(s);
                                              installApp(s);
                                          });
    QString error;
    m_main = m_host->createMainWindow(&error);
    QVERIFY2(m_main, qPrintable(error));
    QVERIFY(QTest::qWaitForWindowExposed(m_main->view()));
}

void TestUpdateViews::cleanupTestCase()
{
    m_host.reset();
    m_bus.reset();
    m_frame.reset();
    m_system.reset();
    m_db.reset();
}

void TestUpdateViews::noteOffersAndDialogReviews()
{
    // The layout's mount asked once, without any press.
    QTRY_VERIFY(shown("updateNote"));
    QCOMPARE(m_standIn->log(), QStringList{"/updates/latest-" + updateTarget() + ".json"});
    QCOMPARE(item("updateNoteText")->property("text").toString(),
             QStringLiteral("Version 0.1.33 is available"));
    QCOMPARE(item("updateNoteButton")->property("text").toString(),
             QStringLiteral("Update and restart"));
    QVERIFY(!shown("updateDialog"));

    // The focus sits in the search field; the dialog takes it and gives it back.
    QQuickItem* search = item("globalSearch");
    QVERIFY(search);
    search->forceActiveFocus();
    QTRY_COMPARE(m_main->view()->activeFocusItem(), search);

    auto* flow = m_main->service<UpdateFlow>();
    QVERIFY(flow);
    const auto open = [&] {
        click("updateNoteButton");
        QTRY_VERIFY(shown("updateDialog"));
        QCOMPARE(m_main->view()->activeFocusItem(), item("updateInstallButton"));
    };
    const auto closed = [&] {
        QTRY_VERIFY(!shown("updateDialog"));
        QVERIFY(!flow->isReviewing());
        QCOMPARE(flow->status(), QStringLiteral("available"));
        QCOMPARE(m_main->view()->activeFocusItem(), search);
    };

    open();
    QCOMPARE(item("updateDialogVersion")->property("text").toString(),
             QStringLiteral("Version 0.1.33"));
    // A long list scrolls inside a dialog that fits the window.
    QQuickItem* notes = item("updateNotes");
    QCOMPARE(notes->property("count").toInt(), 60);
    QVERIFY(notes->property("contentHeight").toReal() > notes->height());
    QVERIFY(notes->property("interactive").toBool());
    QQuickItem* panel = item("updateDialogPanel");
    QVERIFY(panel->width() <= 460);
    QVERIFY(panel->height() <= m_main->view()->height() - 32);
    QVERIFY(item("updateInstallButton")->mapToScene(QPointF(0, 0)).y() + 32 <
            m_main->view()->height());
    // The backdrop: 40 % black over the page.
    const QColor page = ThemeTokens::light().bg;
    const QColor dimmed = m_main->view()->grabWindow().pixelColor(1230, 790);
    QVERIFY2(qAbs(dimmed.red() - page.red() * 0.6) <= 3, qPrintable(dimmed.name()));
    // A press inside the panel keeps it open.
    click("updateRestartHint");
    QVERIFY(shown("updateDialog"));
    QTest::keyClick(m_main->view(), Qt::Key_Escape);
    closed();

    open();
    QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, QPoint(30, 400)); // the backdrop
    closed();

    open();
    click("updateLaterButton");
    closed();

    open();
    click("updateDialogClose");
    closed();
}

void TestUpdateViews::settingsRowOffersTheSameUpdate()
{
    // The settings page loads the row from this mount.
    QQmlComponent component(m_main->engine(), m_main->service<Shell>()->mount("settingsUpdateRow"));
    std::unique_ptr<QObject> object(component.create());
    auto* row = qobject_cast<QQuickItem*>(object.get());
    QVERIFY2(row, qPrintable(component.errorString()));
    row->setParentItem(m_main->view()->rootObject());
    row->setZ(65);
    row->setPosition(QPointF(300, 100));
    row->setWidth(500);
    QTRY_VERIFY(row->height() > 0);

    QCOMPARE(item("updateRowLabel")->property("text").toString(), QStringLiteral("Updates"));
    QCOMPARE(item("updateRowHint")->property("text").toString(),
             QStringLiteral("Version 0.1.33 is available"));
    QCOMPARE(item("updateRowButton")->property("text").toString(),
             QStringLiteral("Update and restart"));
    click("updateRowButton");
    QTRY_VERIFY(shown("updateDialog"));
    QTest::keyClick(m_main->view(), Qt::Key_Escape);
    QTRY_VERIFY(!shown("updateDialog"));
}

QTEST_MAIN(TestUpdateViews)
#include "tst_updateviews.moc"
