// The update note, the review dialog and their focus handling in a real main window,
// with the host's updater checking the update stand-in.

#include "../host/updatefixture.h"
#include "appconfig.h"
#include "shell.h"
#include "storage.h"
#include "theme.h"
#include "updateflow.h"
#include "updater.h"
#include "windowfixture.h"

#include <QQmlComponent>
#include <QSet>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace updatetest;

class TestUpdateViews : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noteOffersAndDialogReviews();
    void settingsRowOffersTheSameUpdate();
    void aPackagedBuildLeavesUpdatesToThePackageManager();

private:
    QTemporaryDir m_files;
    std::unique_ptr<StandIn> m_standIn;
};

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
    const QString pub = makeKey(m_files.filePath("keys"));
    QVERIFY(!pub.isEmpty());
    const QString release = m_files.filePath("release");
    QVERIFY(!makePackage(release, {m_files.filePath("keys/update.key"),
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

    setUp();
    consent();
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"en"})");
    start();
}

void TestUpdateViews::cleanupTestCase()
{
    tearDown();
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
        // Pressed from the keyboard: a mouse press would take the focus from the field
        // before the dialog opens, and the dialog would give it back to the window.
        QVERIFY(QMetaObject::invokeMethod(item("updateNoteButton"), "clicked"));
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

    // Tab and Shift+Tab go round the panel's controls, each of them reached, and the
    // page underneath is never reached; closed, the focus is back in the search field.
    open();
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        QSet<QQuickItem*> reached;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(m_main->view(), Qt::Key_Tab, modifiers);
            QQuickItem* focus = m_main->view()->activeFocusItem();
            QVERIFY2(focus && panel->isAncestorOf(focus),
                     qPrintable(QStringLiteral("Tab %1 left the dialog for %2")
                                    .arg(i)
                                    .arg(focus ? focus->objectName() : QStringLiteral("nothing"))));
            reached.insert(focus);
        }
        QVERIFY(reached.contains(item("updateInstallButton")));
        QVERIFY(reached.contains(item("updateLaterButton")));
        QVERIFY(reached.contains(item("updateDialogClose")));
    }
    QTest::keyClick(m_main->view(), Qt::Key_Escape);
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

    QCOMPARE(row->findChild<QQuickItem*>("rowLabel")->property("text").toString(),
             QStringLiteral("Updates"));
    QCOMPARE(row->findChild<QQuickItem*>("rowHint")->property("text").toString(),
             QStringLiteral("Version 0.1.33 is available"));
    QVERIFY(row->height() >= 56); // as every settings row
    QCOMPARE(item("updateRowButton")->property("text").toString(),
             QStringLiteral("Update and restart"));
    click("updateRowButton");
    QTRY_VERIFY(shown("updateDialog"));
    QTest::keyClick(m_main->view(), Qt::Key_Escape);
    QTRY_VERIFY(!shown("updateDialog"));
}

void TestUpdateViews::aPackagedBuildLeavesUpdatesToThePackageManager()
{
    tearDown();
    AppConfig config = AppConfig::current();
    config.selfUpdate = false;
    AppConfig::setCurrent(config);
    const int asked = m_standIn->log().size();
    setUp();
    consent();
    start();

    // No check, no note, no settings row, no dialog.
    QVERIFY(!m_main->service<UpdateFlow>());
    for (const char* mount : {"updateNote", "settingsUpdateRow", "updateDialog"})
        QVERIFY(m_main->service<Shell>()->mount(QString::fromLatin1(mount)).isEmpty());
    QTest::qWait(500);
    QVERIFY(!shown("updateNote"));
    QCOMPARE(m_standIn->log().size(), asked);
}

QTEST_MAIN(TestUpdateViews)
#include "tst_updateviews.moc"
