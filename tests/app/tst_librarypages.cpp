#include "appconfig.h"
#include "entities.h"
#include "librarybackup.h"
#include "librarypagestate.h"
#include "librarystore.h"
#include "privatebus.h"
#include "requestform.h"
#include "router.h"
#include "settings.h"
#include "standin.h"
#include "storage.h"
#include "texts.h"
#include "windowfixture.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSet>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <csignal>
#include <cstdio>

using namespace elmiro;

namespace {

// The session bus of this test process: a private dbus-daemon, started before anything
// in the process can reach for the session bus, so the application's notifications go
// to the test's server and to no daemon the machine has installed.
struct SessionBus {
    // Stays empty if the daemon could not be started; initTestCase() turns that into a failure.
    QString address;
    // Zero means no daemon to stop. The destructor must not pass it on: kill() with pid 0 signals
    // the caller's whole process group.
    long pid = 0;
    // Every early return leaves the address empty and the environment as it was, without reporting
    // anything itself.
    void start()
    {
        const QString config = privateBusConfigFile();
        if (config.isEmpty())
            return;
        // With --fork the daemon goes to the background, so pclose() returns instead of waiting
        // for it to end. Both print options write to descriptor 1, which popen() reads; the
        // address is read first and the pid second. The quotes keep a path with spaces in one
        // argument.
        const QByteArray command = "dbus-daemon --fork --print-address=1 --print-pid=1 "
                                   "--config-file='" + QFile::encodeName(config) + "'";
        FILE* out = popen(command.constData(), "r");
        if (!out)
            return;
        char line[512];
        // fgets() keeps the newline, and trimmed() takes it off so it does not end up in the
        // environment variable.
        if (fgets(line, sizeof line, out))
            address = QString::fromUtf8(line).trimmed();
        if (fgets(line, sizeof line, out))
            pid = std::atol(line);
        pclose(out);
        // Child processes and every later connection to the session bus in this process take the
        // address from here.
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    // The forked daemon is not tied to this process and would go on running after the tests. As
    // g_bus is a global, this runs after main() has returned and its application object is gone.
    ~SessionBus()
    {
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }
};
SessionBus g_bus;

// Walks the visual tree depth first: a child comes before its own descendants, and siblings keep
// their order. The parent itself is not in the result, and it must not be null.
QList<QQuickItem*> everyItem(QQuickItem* parent)
{
    QList<QQuickItem*> out;
    for (QQuickItem* child : parent->childItems()) {
        out << child;
        out << everyItem(child);
    }
    return out;
}

} // namespace

// The library page, the settings page, the request dialog and the notifications in the
// real windows, against the catalogue stand-in and a notification server on a private bus.
class TestLibraryPages : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order they are declared, but treats three names apart:
    // initTestCase runs once before the others, init and cleanup around each test function.
    void initTestCase();
    void init();
    void cleanup();
    void settingsSectionsInOrder();
    void refusedPermissionLeavesTheSwitchOff();
    void clearingLocalDataArmsThenBringsTheConsentBack();
    void backupThroughTheFileDialogs();
    void libraryTabsInTheAddress();
    void libraryShowsMoreInPagesOf48();
    void libraryLoadErrorAndRetry();
    void requestDialogReachesTheService();
    void notificationsFromTheService();
    void screenshots();

private:
    void start(const QString& location = "/", bool demo = false);
    void navigate(const QString& location);
    void store(const char* key, const char* json);
    // The file dialog open in the main window: its object and the button with the text.
    QObject* fileDialog() const;
    QQuickItem* dialogButton(const QString& text) const;
    void openDialog(const char* button);
    void goToFolder(const QString& folder);
    // The dialog's row of a file in the folder it shows.
    QQuickItem* fileEntry(const QString& name) const;

    // One server for all tests. Its log and its fault carry over from test to test, so init()
    // empties the one and cleanup() lifts the other.
    StandIn m_standin;
};

// A failure here makes Qt Test skip the test functions, so none of them runs against the machine's
// own bus.
void TestLibraryPages::initTestCase()
{
    QVERIFY2(!g_bus.address.isEmpty(), "no private session bus");
    QVERIFY(m_standin.start());
}

// The interface is set to English because the tests compare and look up English texts. A test that
// writes its own settings.v1 has to repeat uiLanguage, as it replaces the whole value. Taking the
// log last discards whatever was requested before the test.
void TestLibraryPages::init()
{
    setUp();
    consent();
    store("settings.v1", R"({"uiLanguage":"en"})");
    m_standin.takeLog();
}

// Runs after a failed test too, so a fault set by a test that stopped halfway does not reach the
// next one. An empty query lifts the fault.
void TestLibraryPages::cleanup()
{
    tearDown();
    m_standin.setFault({});
}

// Takes the key without its "sv." prefix: "library.v1" is written as "sv.library.v1". It goes
// straight to the storage, past the services, so the tests call it before start() for the window
// to come up with the data.
void TestLibraryPages::store(const char* key, const char* json)
{
    Storage(m_db).writeRaw(QString("sv.") + key, QString::fromUtf8(json));
}

void TestLibraryPages::start(const QString& location, bool demo)
{
    AppConfig config;
    config.apiUrl = demo ? QString() : m_standin.baseUrl();
    AppConfig::setCurrent(config);
    // The class name is needed: a bare start() would pick this method with its default arguments
    // and call itself without end.
    WindowFixture::start();
    navigate(location);
}

// Adds an entry to the router's history, then waits until the window reports the page ready, so
// the caller can look for items at once.
void TestLibraryPages::navigate(const QString& location)
{
    m_main->service<Router>()->push(location);
    QTRY_VERIFY(m_main->pageReady());
}

void TestLibraryPages::settingsSectionsInOrder()
{
    // Only "tags" is given; "live" is left out and must read as off further down.
    store("settings.v1", R"({"uiLanguage":"en","notifications":{"tags":true}})");
    store("library.v1", R"({"hiddenChannels":[{"id":"ch-light","at":5}]})");
    start("/settings");
    QTRY_VERIFY(shown("settingsPage"));
    const QStringList order{"sectionAppearance", "sectionLanguage",      "sectionHome",
                            "sectionPlayer",     "sectionNotifications", "sectionHiddenChannels",
                            "sectionData",       "sectionAbout"};
    // Below any position a visible section can have at the top of the page, so the first one
    // passes. After that each must lie strictly lower than the one before, and two side by side
    // would fail.
    double last = -1;
    for (const QString& name : order) {
        QVERIFY2(shown(name), qPrintable(name));
        // Scene coordinates make sections comparable whatever items they are nested in.
        const double y = item(name)->mapToScene(QPointF()).y();
        QVERIFY2(y > last, qPrintable(name));
        last = y;
    }
    // The stand-in's catalogue has a "shorts" category.
    QTRY_VERIFY(shown("showShortsRow"));
    QVERIFY(shown("showRandomFindSwitch"));
    QVERIFY(shown("feedbackOpen"));
    QVERIFY(item("notify_tags")->property("on").toBool());
    QVERIFY(!item("notify_live")->property("on").toBool());
    // The stored row holds only the channel's id, so the title has to come from the catalogue and
    // may arrive late. The macro evaluates this again and again, and the item may not exist yet,
    // hence the empty string in its place.
    QTRY_COMPARE(item("hiddenChannel_ch-light")
                     ? item("hiddenChannel_ch-light")->property("label").toString()
                     : QString(),
                 "Свет");
    QCOMPARE(item("appVersion")->property("text").toString(), "Version " + appVersion());

    click("theme_dark");
    QCOMPARE(m_main->service<Settings>()->theme(), "dark");
    click("showRandomFindSwitch");
    QCOMPARE(m_main->service<Settings>()->homeShowRandomFind(), false);
    // The seeded settings name no content languages, so the defaults apply. The click takes "en"
    // out and leaves the other two in this order.
    click("contentLanguage_en");
    QCOMPARE(m_main->service<Settings>()->contentLanguages(), (QStringList{"uk", "ru"}));

    // Hidden channels show their catalogue titles and come back with one click.
    m_main->service<LibraryStore>()->toggleHiddenChannel("ch-word");
    QTRY_COMPARE(item("hiddenChannel_ch-word")
                     ? item("hiddenChannel_ch-word")->property("label").toString()
                     : QString(),
                 "The Word");
}

void TestLibraryPages::refusedPermissionLeavesTheSwitchOff()
{
    // Nobody serves notifications on the bus: the system says no.
    start("/settings");
    QTRY_VERIFY(shown("notify_live"));
    QCOMPARE(item("notifyNote")->property("text").toString(),
             "Add channels to favourites on their pages: notifications are only about them.");
    // The note was checked before this click, so the changed text below can only come from the
    // refused attempt.
    click("notify_live");
    QTRY_COMPARE(
        item("notifyNote")->property("text").toString(),
        "The system didn't allow notifications. Turn them on for Elmiro in system settings.");
    QVERIFY(!m_main->service<Settings>()->notifyLive());
    QVERIFY(!item("notify_live")->property("on").toBool());

    // With a notification service present, the switch turns on and the note goes.
    NotificationServer server;
    QVERIFY(server.registerOn(QDBusConnection::sessionBus()));
    click("notify_live");
    QTRY_VERIFY(m_main->service<Settings>()->notifyLive());
    QTRY_VERIFY(item("notify_live")->property("on").toBool());
    QCOMPARE(item("notifyNote")->property("text").toString(),
             "Add channels to favourites on their pages: notifications are only about them.");
    // The name is held by the process's shared bus connection, not by the local server object, and
    // would outlive it. Later tests must start with nobody serving notifications.
    QDBusConnection::sessionBus().unregisterService("org.freedesktop.Notifications");
    QDBusConnection::sessionBus().unregisterObject("/org/freedesktop/Notifications");
}

// The button needs two presses in a row. The test first proves that a press elsewhere takes the
// first one back, then measures the button in each language, and only at the end lets both presses
// through.
void TestLibraryPages::clearingLocalDataArmsThenBringsTheConsentBack()
{
    store("settings.v1", R"({"uiLanguage":"en","theme":"dark"})");
    store("library.v1", R"({"saved":[{"id":"v01","at":5}]})");
    start("/settings");
    QTRY_VERIFY(shown("clearData"));
    click("clearData");
    QCOMPARE(item("clearData")->property("text").toString(), "Click again to confirm");
    // A press elsewhere disarms it and nothing changes.
    click("sectionAppearance");
    QTRY_COMPARE(item("clearData")->property("text").toString(), "Clear local data");
    QCOMPARE(m_main->service<Settings>()->theme(), "dark");
    QCOMPARE(m_main->service<LibraryStore>()->savedCount(), 1);

    // Languages switched while the page shows: armed or not, the button holds its whole
    // text and stays inside its panel.
    QQuickItem* button = item("clearData");
    QQuickItem* panel = item("sectionData");
    // (The layout settles on the next frame.)
    const auto fits = [&](const char* when) {
        // Relies on the button's structure: the label is the first child of its content item. The
        // label's implicit width is what the text needs in full, so comparing it with the width on
        // offer finds a cut text. Half a pixel is allowed for rounding.
        auto* content = button->property("contentItem").value<QQuickItem*>();
        QVERIFY2(content && !content->childItems().isEmpty(), when);
        QQuickItem* label = content->childItems().first();
        QTRY_VERIFY2(label->implicitWidth() <= content->width() + 0.5, when);
        // Checks the left and right edges in the panel's own coordinates; height plays no part.
        const auto inside = [&] {
            const QRectF box = button->mapRectToItem(panel, button->boundingRect());
            return box.left() >= 0 && box.right() <= panel->width();
        };
        QTRY_VERIFY2(inside(), when);
    };
    // English comes last so that the steps after the loop find the page in English again.
    for (const char* language : {"ru", "uk", "en"}) {
        m_main->service<Settings>()->setUiLanguage(language);
        // For "ru" and "uk" this waits until the English text is gone. For "en" that would never
        // hold, so the second operand lets it pass at once.
        QTRY_VERIFY(button->property("text").toString() != QStringLiteral("Clear local data")
                    || QLatin1StringView(language) == u"en");
        fits(language);
        click("clearData");
        // restText is the unarmed label in the current language, which lets the loop tell armed
        // from unarmed without knowing the translations.
        QVERIFY(button->property("text") != button->property("restText"));
        fits(language);
        click("sectionAppearance");
        QTRY_COMPARE(button->property("text"), button->property("restText"));
    }

    click("clearData");
    click("clearData");
    QTRY_VERIFY(shown("consentScreen"));
    // Started as "dark", so "system" shows that the running service went back to its default, not
    // only the stored row.
    QCOMPARE(m_main->service<Settings>()->theme(), "system");
    QCOMPARE(m_main->service<LibraryStore>()->savedCount(), 0);
    // The rows must be absent, not rewritten with default values.
    QVERIFY(!Storage(m_db).readRaw("sv.settings.v1").has_value());
    QVERIFY(!Storage(m_db).readRaw("sv.consent.v1").has_value());
}

// Searches the bridge's QObject children by class name, so the dialog's private Qt type need not
// be included. Null means no dialog object exists at all; the tests wait for that to know that a
// dialog is gone and not merely hidden.
QObject* TestLibraryPages::fileDialog() const
{
    for (QObject* o : m_main->bridge()->findChildren<QObject*>())
        if (o->inherits("QQuickFileDialog"))
            return o;
    return nullptr;
}

// Only shown buttons count, so a null result also serves to prove that a button is not offered.
// The text must match exactly, in the language the dialog is drawn in.
QQuickItem* TestLibraryPages::dialogButton(const QString& text) const
{
    // The dialog is drawn in the window's overlay, above the page.
    QList<QQuickItem*> all;
    for (QQuickItem* i : m_main->view()->contentItem()->childItems())
        if (i->inherits("QQuickOverlay"))
            all = everyItem(i);
    for (QQuickItem* i : all)
        if (i->inherits("QQuickAbstractButton") && i->property("text").toString() == text
            && isShown(i))
            return i;
    return nullptr;
}

// The object becomes visible before its contents can be relied on, so the Cancel button is awaited
// as well. That makes this helper usable only while the interface is English.
void TestLibraryPages::openDialog(const char* button)
{
    click(QString::fromLatin1(button));
    QTRY_VERIFY(fileDialog() && fileDialog()->property("visible").toBool());
    QTRY_VERIFY(dialogButton("Cancel"));
}

// Goes through the whole window. Items without a fileName property give an empty string and so
// never match a real name.
QQuickItem* TestLibraryPages::fileEntry(const QString& name) const
{
    for (QQuickItem* i : everyItem(m_main->view()->contentItem()))
        if (i->property("fileName").toString() == name && isShown(i))
            return i;
    return nullptr;
}

// Needs an open dialog, since the pointer is used unchecked. The fixed pause gives the dialog time
// to list the new folder.
void TestLibraryPages::goToFolder(const QString& folder)
{
    // As the breadcrumb bar does when the viewer picks a folder.
    fileDialog()->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    QTest::qWait(300);
}

// Export and import through the host's real file dialogs, as a viewer drives them.
void TestLibraryPages::backupThroughTheFileDialogs()
{
    store("library.v1", R"({"saved":[{"id":"demo-1","at":5},{"id":"demo-2","at":4}]})");
    start("/settings", true);
    auto* backup = m_main->service<LibraryBackup>();
    QTemporaryDir folder;

    // Save: the suggested name survives a change of folder; a typed name is what is written.
    openDialog("backupExport");
    QObject* dialog = fileDialog();
    // Remembered before the folder changes, to be compared with the name afterwards.
    const QString suggested = dialog->property("selectedFile").toUrl().fileName();
    QVERIFY(suggested.endsWith(".json"));
    if (const QString shots = qEnvironmentVariable("ELMIRO_SHOT_DIR"); !shots.isEmpty())
        m_main->view()->grabWindow().save(shots + "/backup-save-dialog.png");
    // Save without Open shows that the dialog is in its saving mode.
    QVERIFY(dialogButton("Save"));
    QVERIFY(!dialogButton("Open"));
    goToFolder(folder.path());
    // Qt's own dialog names the file by a bare path, the system's by a file URL.
    QCOMPARE(dialog->property("selectedFile").toUrl().path(), folder.filePath(suggested));
    QQuickItem* name = item("fileNameTextField");
    QVERIFY(name && isShown(name));
    QCOMPARE(name->property("text").toString(), suggested);
    click(name);
    // Selects the whole suggested name so that the typed one replaces it instead of being added to
    // it.
    QTest::keyClick(m_main->view(), Qt::Key_A, Qt::ControlModifier);
    type("mine.json");
    click(dialogButton("Save"));
    QTRY_VERIFY(QFile::exists(folder.filePath("mine.json")));
    QTRY_COMPARE(backup->messageKey(), QStringLiteral("settings.backupSaved"));
    QVERIFY(!backup->isBusy());
    QTRY_VERIFY(!fileDialog());

    // Cancel: nothing is written, and "Backup saved." goes with the save it spoke of. The
    // dialog has its title and opens in the folder of the last save.
    openDialog("backupExport");
    QCOMPARE(text("dialogTitleBarLabel"), "Save the library to a file");
    QCOMPARE(fileDialog()->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder.path()));
    click(dialogButton("Cancel"));
    QTRY_VERIFY(!fileDialog());
    QTRY_VERIFY(!backup->isBusy());
    // The exact list proves that the cancelled save left no second file behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"mine.json"});
    QCOMPARE(backup->messageKey(), QString());

    // A typed absolute path is that path, not one under the folder the dialog shows.
    QTemporaryDir elsewhere;
    openDialog("backupExport");
    goToFolder(folder.path());
    name = item("fileNameTextField");
    click(name);
    QTest::keyClick(m_main->view(), Qt::Key_A, Qt::ControlModifier);
    // The folder "old" is never created, so the path as typed could not be opened. The file can
    // only appear as typed.json in the outer folder if ".." is resolved in the text of the path
    // first.
    type(elsewhere.path() + "/old/../typed.json");
    click(dialogButton("Save"));
    QTRY_COMPARE(backup->messageKey(), QStringLiteral("settings.backupSaved"));
    QVERIFY(QFile::exists(elsewhere.filePath("typed.json")));
    // Directories are listed too, so a copy of the typed path built under the shown folder would
    // be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"mine.json"});
    QTRY_VERIFY(!fileDialog());

    // Open a good file: its entries come back into an emptied library.
    m_main->service<LibraryStore>()->toggleSaved("demo-1");
    m_main->service<LibraryStore>()->toggleSaved("demo-2");
    // Toggling a saved id removes it. The library has to be empty here, or the two entries counted
    // after the import would prove nothing.
    QVERIFY(m_main->service<LibraryStore>()->state().saved.isEmpty());
    openDialog("backupImport");
    QCOMPARE(text("dialogTitleBarLabel"), "Add a library file");
    // The last save went to the typed path, so the dialog opens in that folder and not in the one
    // the previous dialog was showing.
    QCOMPARE(fileDialog()->property("currentFolder").toUrl(),
             QUrl::fromLocalFile(elsewhere.path()));
    goToFolder(folder.path());
    QTRY_VERIFY(fileEntry("mine.json"));
    click(fileEntry("mine.json"));
    // The click on the row only selects the file; this button confirms it.
    click(dialogButton("Open"));
    QTRY_COMPARE(backup->messageKey(), QStringLiteral("settings.backupImported"));
    QCOMPARE(m_main->service<LibraryStore>()->state().saved.size(), 2);

    // Open a bad file: the message says so and the library is as it was.
    QFile bad(folder.filePath("bad.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Well-formed JSON with the wrong content, so the refusal has to come from checking what the
    // file holds and not from the parser.
    bad.write("{\"not\": \"a library\"}");
    bad.close();
    openDialog("backupImport");
    goToFolder(folder.path());
    QTRY_VERIFY(fileEntry("bad.json"));
    click(fileEntry("bad.json"));
    click(dialogButton("Open"));
    QTRY_COMPARE(backup->messageKey(), QStringLiteral("settings.backupInvalid"));
    QCOMPARE(m_main->service<LibraryStore>()->state().saved.size(), 2);
    QTRY_VERIFY(!fileDialog());

    // In a Ukrainian interface the dialog's own words are Ukrainian too.
    m_main->service<Settings>()->setUiLanguage("uk");
    // Clicked directly because openDialog() waits for the English word "Cancel".
    click("backupExport");
    QTRY_VERIFY(dialogButton(QStringLiteral("Зберегти")));
    QVERIFY(dialogButton(QStringLiteral("Скасувати")));
    click(dialogButton(QStringLiteral("Скасувати")));
    QTRY_VERIFY(!fileDialog());
    m_main->service<Settings>()->setUiLanguage("en");
}

void TestLibraryPages::libraryTabsInTheAddress()
{
    store("library.v1", R"({"watchLater":[{"id":"v04","at":5},{"id":"gone","at":4}],
                            "history":[{"id":"v01","at":5}],
                            "favoriteChannels":[{"id":"ch-word","at":6},{"id":"ch-hope","at":5}]})");
    start("/library?tab=later");
    QTRY_VERIFY(shown("libraryGrid"));
    QList<QQuickItem*> cards;
    // The assignment sits inside the condition so that each attempt refreshes the list. One card
    // is expected from two stored ids, since the catalogue does not know "gone".
    QTRY_VERIFY((cards = findItems(item("libraryGrid"), "videoCard")).size() == 1);
    // The card's menu is as wide as its longest entry: none is cut, in any language.
    QQuickItem* menuButton = findItem(cards.first(), "cardMenuButton");
    QVERIFY(menuButton);
    for (const char* language : {"en", "uk", "ru"}) {
        m_main->service<Settings>()->setUiLanguage(language);
        QTest::mouseMove(m_main->view(), cards.first()->mapToScene(QPointF(20, 20)).toPoint());
        click(menuButton);
        QList<QQuickItem*> texts;
        // The texts are collected anew on each attempt, as a list taken before the menu is up
        // would be empty or stale.
        QTRY_VERIFY(!(texts = items("menuItemText")).isEmpty() && isShown(texts.first()));
        // A text item works out whether it is truncated when it is laid out, so the layout has to
        // finish before the property is read.
        QVERIFY(QQuickTest::qWaitForPolish(m_main->view()));
        for (QQuickItem* text : texts)
            if (isShown(text))
                QVERIFY2(!text->property("truncated").toBool(),
                         qPrintable(text->property("text").toString()));
        // A press at a point away from the menu closes it. The wait below makes sure it is gone
        // before the next language is set.
        QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, QPoint(1200, 780));
        QTRY_VERIFY(!isShown(texts.first()));
    }
    m_main->service<Settings>()->setUiLanguage("en");
    if (const QString dir = qEnvironmentVariable("ELMIRO_SHOTS_DIR"); !dir.isEmpty()) {
        for (const char* theme : {"light", "dark"}) {
            m_main->service<Settings>()->setTheme(theme);
            QTest::mouseMove(m_main->view(), cards.first()->mapToScene(QPointF(20, 20)).toPoint());
            click(menuButton);
            QTest::qWait(500);
            m_main->view()->grabWindow().save(dir + "/card-menu-" + theme + ".png");
            QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, QPoint(1200, 780));
            QTest::qWait(300);
        }
        m_main->service<Settings>()->setTheme("light");
    }

    // An unknown tab name falls back to the saved list, which this test left empty.
    m_main->service<Router>()->replace("/library?tab=nonsense");
    QTRY_VERIFY(shown("libraryEmpty"));
    QVERIFY(shown("tab_saved"));
    // A tab shows its row: the label, and the count of its list beside it.
    QStringList laterTexts;
    // The walk is depth first, so the label is collected before the count. The count is 2 although
    // the grid showed one card: it counts the stored entries, including the one the catalogue
    // lacks.
    for (QQuickItem* i : everyItem(item("tab_later")))
        if (isShown(i) && i->property("text").isValid())
            laterTexts << i->property("text").toString();
    QCOMPARE(laterTexts, (QStringList{"Watch later", "2"}));

    // Switching tabs must replace the current address, not add one, or going back would step
    // through every tab visited. An unchanged history length shows it.
    const int entries = m_main->service<Router>()->length();
    click("tab_history");
    QCOMPARE(m_main->service<Router>()->location(), "/library?tab=history");
    QCOMPARE(m_main->service<Router>()->length(), entries);
    QTRY_VERIFY(shown("libraryClearHistory"));
    // The button follows the tabs; it never pushes one of them onto another line at the
    // window's default size, armed or not, and covers none.
    const auto oneLine = [this] {
        // The row's children include more than tabs, so they are picked by object name. The top of
        // tab_saved marks the line that every visible tab has to share, within half a pixel.
        const QList<QQuickItem*> tabs = items("libraryTabs").first()->childItems();
        QQuickItem* clear = item("libraryClearHistory");
        const QRectF button = clear->mapRectToScene(clear->boundingRect());
        const qreal top = item("tab_saved")->mapToScene(QPointF(0, 0)).y();
        for (QQuickItem* tab : tabs)
            if (tab->objectName().startsWith(u"tab_") && tab->isVisible()) {
                const QRectF r = tab->mapRectToScene(tab->boundingRect());
                if (qAbs(r.y() - top) > 0.5 || r.intersects(button))
                    return false;
            }
        return true;
    };
    // Positions are final only after the layout pass; measured earlier they could belong to the
    // previous state.
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    QVERIFY(oneLine());
    // The first press only arms the button, but its text changes and with it the width, so the
    // line is measured a second time before the press that clears.
    click("libraryClearHistory");
    QCOMPARE(item("libraryClearHistory")->property("text").toString(), "Click again to confirm");
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    QVERIFY(oneLine());
    click("libraryClearHistory");
    QTRY_VERIFY(shown("libraryEmpty"));
    QCOMPARE(m_main->service<LibraryStore>()->historyCount(), 0);
    QVERIFY(m_main->service<LibraryStore>()->hasUndo());

    click("tab_channels");
    QTRY_VERIFY(shown("favoriteChannelsGrid"));
    QTRY_VERIFY((cards = findItems(item("favoriteChannelsGrid"), "channelCard")).size() == 2);
    // ch-word comes first both in the stored order and by its larger "at".
    QCOMPARE(cards[0]->property("channel").value<Channel>().id, "ch-word");
    QCOMPARE(cards[0]->height(), cards[1]->height());
}

// With pages of 48, the 100 ids take three lookups: 48, 48 and the last 4. The known videos are
// all on the first page, so the later pages add no cards, and progress has to be read from the
// button, the page state and the request log.
void TestLibraryPages::libraryShowsMoreInPagesOf48()
{
    // 100 saved ids: ten the catalogue knows at the front, the rest it no longer has.
    QString saved;
    for (int i = 0; i < 100; ++i) {
        // Gives "v01" for 0 and "v10" for 9, padded to two digits, then "x10" to "x99".
        const QString id =
            i < 10 ? QString("v%1").arg(i + 1, 2, 10, QChar('0')) : QString("x%1").arg(i);
        // The "at" values fall from 1000 to 901, so sorting by newest first keeps the ids in the
        // order they are built. The comma is left out before the first entry.
        saved += QString(R"(%1{"id":"%2","at":%3})").arg(i ? "," : "", id).arg(1000 - i);
    }
    store("library.v1", QString(R"({"saved":[%1]})").arg(saved).toUtf8().constData());
    start("/library");
    QList<QQuickItem*> cards;
    QTRY_VERIFY((cards = findItems(item("libraryGrid"), "videoCard")).size() == 10);
    // The button waits while the next page loads; the cards already shown stay.
    QTRY_VERIFY(shown("libraryShowMore") && item("libraryShowMore")->isEnabled());
    click("libraryShowMore");
    QTRY_VERIFY(shown("libraryShowMore") && item("libraryShowMore")->isEnabled());
    cards = findItems(item("libraryGrid"), "videoCard");
    QCOMPARE(cards.size(), 10);
    // The last page: the button goes at once, and the page is asked for after that; the
    // log is read once its answer is in.
    auto* state = item("libraryPage")->findChild<LibraryPageState*>();
    QVERIFY(state);
    // Asks for the last four ids, x96 to x99.
    click("libraryShowMore");
    QTRY_VERIFY(!shown("libraryShowMore"));
    QTRY_VERIFY(!state->isLoadingMore());
    // The log was emptied in init(), so it holds every lookup since the window started, the first
    // page's included.
    const QJsonArray log = m_standin.takeLog();
    int lookups = 0;
    for (const QJsonValue& e : log)
        lookups += e.toObject().value("target").toString().startsWith("/v1/videos?ids=");
    QCOMPARE(lookups, 3);

    // A list whose every video left the catalogue says so.
    m_main->service<Router>()->replace("/library?tab=later");
    // The list is filled while its tab is already open, so the page has to react to the change by
    // itself.
    m_main->service<LibraryStore>()->toggleWatchLater("gone1");
    QTRY_VERIFY(shown("libraryUnavailable"));
}

void TestLibraryPages::libraryLoadErrorAndRetry()
{
    store("library.v1", R"({"saved":[{"id":"v01","at":5}]})");
    // Set before the window starts, so that the very first lookup already fails.
    QVERIFY(m_standin.setFault(QUrlQuery("mode=respond&status=500&path=/v1/videos")));
    start("/library");
    // Allows more than the macro's usual five seconds for the error to appear.
    QTRY_VERIFY_WITH_TIMEOUT(shown("loadError"), 15000);
    QVERIFY(!shown("libraryGrid"));
    // Lifted before the retry, so that the next request is answered normally.
    m_standin.setFault({});
    click("retryButton");
    QList<QQuickItem*> cards;
    QTRY_VERIFY((cards = findItems(item("libraryGrid"), "videoCard")).size() == 1);
    QVERIFY(!shown("loadError"));
}

void TestLibraryPages::requestDialogReachesTheService()
{
    start("/settings");
    QTRY_VERIFY(shown("feedbackOpen"));
    click("feedbackOpen");
    QTRY_VERIFY(shown("requestDialogBox"));
    QTRY_VERIFY(item("requestUrl")->hasActiveFocus());
    // From the form's last control Tab goes back to its first, and Shift+Tab from the first
    // to the last.
    item("requestSend")->forceActiveFocus();
    QTest::keyClick(m_main->view(), Qt::Key_Tab);
    QVERIFY(item("requestClose")->hasActiveFocus());
    QTest::keyClick(m_main->view(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(item("requestSend")->hasActiveFocus());
    // Tab and Shift+Tab go round the form and never reach the page underneath.
    QQuickItem* box = item("requestDialogBox");
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        // Collected anew for each direction, so Tab and Shift+Tab must each reach all four
        // controls by themselves.
        QSet<QQuickItem*> reached;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(m_main->view(), Qt::Key_Tab, modifiers);
            QQuickItem* focus = m_main->view()->activeFocusItem();
            // isAncestorOf() is false for the item itself, so focus resting on the box and not on
            // something inside it fails as well.
            QVERIFY2(focus && box->isAncestorOf(focus),
                     qPrintable(QStringLiteral("Tab %1 left the form for %2")
                                    .arg(i)
                                    .arg(focus ? focus->objectName() : QStringLiteral("nothing"))));
            reached.insert(focus);
        }
        for (const char* name : {"requestClose", "requestUrl", "requestContact", "requestSend"}) {
            QQuickItem* control = item(name);
            QVERIFY2(std::any_of(reached.begin(), reached.end(),
                                 [control](QQuickItem* r) {
                                     // Focus may land on an inner item of a control, such as the
                                     // editor within a field, and that counts as reaching the
                                     // control.
                                     return r == control || control->isAncestorOf(r);
                                 }),
                     name);
        }
    }
    item("requestUrl")->forceActiveFocus();
    // Nothing is filled in yet. For the default kind the address is what is missing; for "other"
    // it is the comment, so the hint moves when the kind changes.
    click("requestSend");
    QTRY_VERIFY(shown("requestUrlHint"));
    click("requestKind_other");
    QVERIFY(!shown("requestUrlHint"));
    QVERIFY(shown("requestCommentHint"));
    // The comment field never shows more than the request carries.
    auto* form = m_main->service<RequestForm>();
    // Fills the comment to exactly 1000 characters. The "b" typed at the end would be the 1001st
    // and must appear neither in the field nor in the form.
    form->setComment(QString(1000, u'a'));
    QTRY_COMPARE(item("requestComment")->property("text").toString().size(), 1000);
    click("requestComment");
    QTest::keyClick(m_main->view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_main->view(), 'b');
    QTRY_COMPARE(item("requestComment")->property("text").toString(), QString(1000, u'a'));
    QCOMPARE(form->comment().size(), 1000);
    // Emptied again, because the request body checked below expects an empty comment.
    form->setComment({});
    click("requestKind_add");
    click("requestUrl");
    for (const char* c = "@newchurch"; *c; ++c)
        QTest::keyClick(m_main->view(), *c);
    QTRY_VERIFY(!shown("requestUrlHint"));
    // Drops the requests made so far, leaving only those that follow the submission.
    m_standin.takeLog();
    QTest::keyClick(m_main->view(), Qt::Key_Return);
    QTRY_VERIFY(shown("requestSuccess"));
    QCOMPARE(item("requestSuccessTitle")->property("text").toString(),
             "Thank you! Your message has been sent");
    QJsonArray log;
    // Other requests may be logged in the meantime, so only those to the request address are kept.
    // Exactly one is expected for the one press of Return.
    for (const QJsonValue& e : m_standin.takeLog()) {
        if (e.toObject().value("target") == "/v1/requests")
            log.append(e);
    }
    QCOMPARE(log.size(), 1);
    // Comparing the whole object also catches fields that are missing or extra.
    QCOMPARE(QJsonDocument::fromJson(log[0].toObject().value("body").toString().toUtf8()).object(),
             (QJsonObject{{"kind", "add"},
                          {"url", "@newchurch"},
                          {"comment", ""},
                          {"contact", ""},
                          {"language", "en"}}));
    QTest::keyClick(m_main->view(), Qt::Key_Escape);
    QTRY_VERIFY(!shown("requestDialogBox"));
}

void TestLibraryPages::notificationsFromTheService()
{
    NotificationServer server;
    // Registered before the window starts, so the application finds a notification service from
    // its first check.
    QVERIFY(server.registerOn(QDBusConnection::sessionBus()));
    // A viewer who switched both favourite notifications on long ago, with two favourite
    // channels and a reminder for a broadcast that has ended.
    store("settings.v1", R"({"uiLanguage":"en","notifications":{"newVideos":true,"live":true}})");
    store("library.v1", R"({"favoriteChannels":[{"id":"ch-word","at":5},{"id":"ch-light","at":4}],
                            "reminders":[{"id":"v05","at":9999999999999}]})");
    // v08 is already marked as seen, and accordingly no notification about it is in the expected
    // list.
    store("notify.v1", R"({"since":0,"seen":["v08"]})");
    start("/");
    QTRY_VERIFY_WITH_TIMEOUT(server.received.size() >= 3, 15000);
    // Three have arrived; the extra half second gives a surplus one time to show up, and the exact
    // comparison would then fail.
    QTest::qWait(500);
    QStringList got;
    for (const ReceivedNotification& n : server.received)
        got << n.summary + " | " + n.body;
    // The order of arrival is not fixed, so the lines are sorted before they are compared.
    got.sort();
    QCOMPARE(got, (QStringList{"Live now: Свет | Відео 6", "New video: The Word | Відео 9",
                               "Stream ended, recording available: Свет | Відео 5"}));
    // The reminder is used up once the ended broadcast has been announced.
    QVERIFY(!m_main->service<LibraryStore>()->hasReminder("v05"));
    const QJsonObject state =
        QJsonDocument::fromJson(Storage(m_db).readRaw("sv.notify.v1").value_or("").toUtf8())
            .object();
    // The raw row is read to show that the announced broadcast was stored, ahead of the id that
    // was there before.
    QCOMPARE(state.value("seen").toArray().first(), "v06");
    QDBusConnection::sessionBus().unregisterService("org.freedesktop.Notifications");
    QDBusConnection::sessionBus().unregisterObject("/org/freedesktop/Notifications");
}

void TestLibraryPages::screenshots()
{
    const QString dir = qEnvironmentVariable("ELMIRO_SHOTS_DIR");
    // Nothing is verified in this function, so an ordinary run skips it.
    if (dir.isEmpty())
        QSKIP("set ELMIRO_SHOTS_DIR to keep screenshots of the pages");
    QDir().mkpath(dir);
    store("library.v1", R"({"saved":[{"id":"v09","at":9},{"id":"v07","at":8},{"id":"v04","at":7},
                            {"id":"v01","at":6}],"history":[{"id":"v02","at":5}],
                            "hiddenChannels":[{"id":"ch-light","at":3}],
                            "favoriteChannels":[{"id":"ch-word","at":5}]})");
    start("/settings");
    for (const char* theme : {"light", "dark"}) {
        m_main->service<Settings>()->setTheme(theme);
        for (const char* location :
             {"/settings", "/library", "/library?tab=channels", "/library?tab=history"}) {
            navigate(location);
            // A plain pause with no condition to wait for, which leaves time for contents and
            // transitions to settle before the picture is taken.
            QTest::qWait(1500);
            // Turns an address into a file name: "/library?tab=channels" becomes
            // "library-tab-channels", and the theme is added to it.
            const QString name =
                QString(location).mid(1).replace('/', '-').replace('?', '-').replace('=', '-');
            m_main->view()->grabWindow().save(dir + "/" + name + "-" + theme + ".png");
            if (QString(location) == "/settings") {
                QQuickItem* scroller = item("appScroller");
                // Content height less visible height is the furthest scroll position, so the
                // picture shows the end of the page.
                scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() -
                                                      scroller->height());
                QTest::qWait(500);
                m_main->view()->grabWindow().save(dir + "/settings-bottom-" + theme + ".png");
                // Back to the top, so that the following pages are not captured scrolled down.
                item("appScroller")->setProperty("contentY", 0);
            }
        }
        // Opened through the service with its fields filled in; the dialog lies over the last page
        // of the inner loop.
        m_main->service<RequestForm>()->openRequest("remove", "https://www.youtube.com/@word",
                                                    "The Word");
        QTest::qWait(800);
        m_main->view()->grabWindow().save(dir + "/request-" + theme + ".png");
        m_main->service<RequestForm>()->submit();
        QTest::qWait(1200);
        m_main->view()->grabWindow().save(dir + "/request-sent-" + theme + ".png");
        // Closed so that it does not cover the pages in the next theme.
        m_main->service<RequestForm>()->closeRequest();
    }
}

// Written out by hand because QTEST_MAIN would create the application before the bus could be
// started, and the platform integration may connect to the session bus while it is being created.
// The return value is the number of failed tests, so zero means success.
int main(int argc, char** argv)
{
    g_bus.start();
    QGuiApplication app(argc, argv);
    TestLibraryPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_librarypages.moc"
