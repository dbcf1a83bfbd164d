#include "appconfig.h"
#include "cataloguequeries.h"
#include "queryelement.h"
#include "entities.h"
#include "requestform.h"
#include "feedmodel.h"
#include "../catalogue/standin.h"
#include "librarystore.h"
#include "router.h"
#include "settings.h"
#include "storagehealth.h"
#include "storage.h"
#include "texts.h"
#include "textscale.h"
#include "theme.h"
#include "layoutstate.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QWheelEvent>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

// The real windows with the real frame, driven in-process.
class TestApp : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowShowsTheStartPage();
    void languageAndThemeChangeAtOnce();
    void garbageSettingsStartWithDefaults();
    void floatingWindowKeepsItsStartSnapshot();
    void processStartsWithAnUnusableDataDirectory();
    void firstStartShowsOnlyTheConsentScreen();
    void olderConsentAsksAgain();
    void consentLanguageSwitchesTheDocument();
    void clearingLocalDataBringsTheConsentBack();
    void sidebarCollapsesBelow860();
    void sidebarTipsOnlyACutLabel();
    void searchFieldAndShortcuts();
    void undoShortcutAndNotice();
    void overlaysComeAfterTheFirstFrameAndTakeOverTheirState();
    void unknownAddressShowsNotFound();
    void legalPageInRussian();
    void windowTitleFollowsThePage();
    void textSizeScalesTheWholeWindowAndIsKept();
    void lastVideoLanguageCannotBeUnchecked();
    void hidingAChannelReachesTheCatalogueViews();
    void homePageShowsTheDemoRows();
    void continueCardKeepsItsButtonForTheKeyboard();
    void newVideosFeedLoadsTheNextPageOnceAtTheEnd();
    void scheduledSwitchForcedByTheAddressWritesNothing();
    void feedOnTheServiceLoadsEachPageOnce();
    void unwatchedFeedWhosePageIsAllWatched();
    void thumbnailCropsRoundsAndForgetsAnOldFailure();
    void rowTakesSidewaysWheelAndSnaps();
    void damagedStorageIsToldOnceAboveTheConsentScreen();
    void unwritableStorageShowsOneLastingNotice();

private:
    // Opens the storage again at `path`, after the test has put its file there.
    void reopenStorage(const QString& path);
    void start(bool consented = true);
    // A floating window of 480 × 300 for video "x", opened without taking the focus.
    WindowSession* openFloating();
};

// Qt Test calls init() before each test and cleanup() after it, also when the test failed, so no
// test inherits the window or the database of the one before.
void TestApp::init()
{
    setUp();
}

void TestApp::cleanup()
{
    tearDown();
}

void TestApp::start(bool consented)
{
    if (consented)
        consent();
    // The qualified name is needed: a bare start() would find this class's own method, with its
    // default argument, and call itself without end.
    WindowFixture::start();
}

WindowSession* TestApp::openFloating()
{
    const QJsonObject args{{"label", "float"},   {"url", "index.html#/float?v=x"},
                           {"title", "Elmiro"},  {"width", 480},
                           {"height", 300},      {"minWidth", 320},
                           {"minHeight", 200},   {"focus", false}};
    return m_host->openFloatWindowNow(args).isOk() ? m_host->window("float") : nullptr;
}

void TestApp::reopenStorage(const QString& path)
{
    m_frame.reset();
    m_db = KeyValueDatabase::open(path);
    m_frame = std::make_unique<FrameRuntime>(m_db, m_system.get());
}

namespace {
QString accessibleName(QQuickItem* item)
{
    QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}
} // namespace

void TestApp::mainWindowShowsTheStartPage()
{
    start();
    QQuickView* view = m_main->view();
    QCOMPARE(view->title(), QStringLiteral("Elmiro"));
    QCOMPARE(view->size(), QSize(1240, 800));
    QCOMPARE(view->minimumSize(), QSize(720, 520));
    // The root item must fill the window, or the page would leave a bare strip at the edge.
    QCOMPARE(view->rootObject()->size(), QSizeF(1240, 800));
    // The home page holds the window back until its rows have loaded.
    QTRY_VERIFY(m_main->pageReady());
    QCOMPARE(text("brandName"), QStringLiteral("Elmiro"));
    auto* texts = m_main->service<Texts>();
    QCOMPARE(text("tagline"), texts->translate("app.tagline"));
    QCOMPARE(view->color(), m_main->service<Theme>()->bg());
    // What the viewer sees: the window is cleared in the theme's background.
    const QImage frame = view->grabWindow();
    // The point lies 40 px from the right edge and 20 px from the bottom of the 1240 by 800
    // window, where the home page is expected to draw nothing. Image coordinates match window
    // coordinates at a scale factor of 1.
    QCOMPARE(frame.pixelColor(1200, 780), ThemeTokens::light().bg);
}

void TestApp::languageAndThemeChangeAtOnce()
{
    start();
    auto* settings = m_main->service<Settings>();
    // The tagline is compared right after the setter, without waiting: the texts on screen must
    // follow the language within the call itself.
    settings->setUiLanguage("uk");
    QCOMPARE(text("tagline"), QStringLiteral("Сельвантські медіа"));
    settings->setUiLanguage("en");
    QCOMPARE(text("tagline"), QStringLiteral("Selvant media"));
    QCOMPARE(text("demoBadge"), m_main->service<Texts>()->translate("app.demoBadge"));

    settings->setTheme("dark");
    QCOMPARE(m_main->view()->color(), ThemeTokens::dark().bg);
    QCOMPARE(m_main->view()->rootObject()->property("color").value<QColor>(),
             ThemeTokens::dark().bg);
    // The colour properties above change at once, but the picture needs a new frame, so this check
    // grabs the window again on each try until the pixel follows.
    QTRY_COMPARE(m_main->view()->grabWindow().pixelColor(1200, 780), ThemeTokens::dark().bg);
}

void TestApp::garbageSettingsStartWithDefaults()
{
    // A list with its closing bracket missing, so it does not parse as JSON, and it would not be
    // the expected object even if it did. The start must fall back to defaults and not stop.
    Storage(m_db).writeRaw("sv.settings.v1", "[\"dark\"");
    start();
    auto* settings = m_main->service<Settings>();
    // The default record depends on the system's language, so the expected value is worked out on
    // the same machine and not written down here.
    QCOMPARE(settings->settings(), SettingsRecord::defaults(detectSystemLanguage()));
    QCOMPARE(m_main->service<Theme>()->name(), QStringLiteral("light"));
}

void TestApp::floatingWindowKeepsItsStartSnapshot()
{
    Storage(m_db).writeRaw("sv.settings.v1", R"({"theme":"light","uiLanguage":"ru"})");
    start();
    WindowSession* floating = openFloating();
    QVERIFY(floating);
    QCOMPARE(floating->service<Texts>()->language(), QStringLiteral("ru"));

    m_main->service<Settings>()->update(QJsonObject{{"theme", "dark"}, {"uiLanguage", "en"}});
    QCOMPARE(floating->service<Settings>()->theme(), QStringLiteral("light"));
    QCOMPARE(floating->service<Texts>()->language(), QStringLiteral("ru"));
    QCOMPARE(floating->view()->color(), ThemeTokens::light().bg);
}

void TestApp::processStartsWithAnUnusableDataDirectory()
{
    // The data directory's parent is a regular file: nothing can be stored, the
    // application still starts and reaches its first ready frame.
    QFile blocker(m_dir->filePath("file"));
    // Opening for writing creates the file; its content does not matter, just that the name is
    // taken by something that is not a directory.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess app;
    // The child gets the whole environment of the test plus two variables, so it still finds its
    // display and its libraries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The path runs through the regular file, as in "file/data", so the directory cannot be
    // created whatever the user's rights are.
    env.insert("ELMIRO_DATA_DIR", m_dir->filePath("file/data"));
    env.insert("ELMIRO_QUIT_WHEN_READY", "1");
    app.setProcessEnvironment(env);
    // ELMIRO_BINARY has to be a string literal supplied by the build, since QStringLiteral accepts
    // nothing else.
    app.start(QStringLiteral(ELMIRO_BINARY), {});
    QVERIFY(app.waitForFinished(30000));
    // The exit status is checked before the exit code, because the code means something just after
    // a normal exit and not after a crash.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

void TestApp::firstStartShowsOnlyTheConsentScreen()
{
    start(false);
    QVERIFY(m_main->pageReady());
    QVERIFY(shown("consentScreen"));
    // Asking for the item itself is stricter than asking whether it is shown: the layout must not
    // exist behind the consent screen, not even hidden.
    QVERIFY(!item("sidebar"));
    QVERIFY(!item("topBar"));
    QCOMPARE(text("acceptButton"), m_main->service<Texts>()->translate("legal.accept"));
    // Shortcuts belong to the layout, not to the consent screen.
    QTest::keyClick(m_main->view(), Qt::Key_Comma, Qt::ControlModifier);
    // The same keys open the settings once the layout is there, as searchFieldAndShortcuts()
    // checks; here the address has to stay where it was.
    QCOMPARE(m_main->service<Router>()->location(), QStringLiteral("/"));

    click("acceptButton");
    // Accepting builds the layout, so the sidebar is waited for; once it is there, the consent
    // screen must already be gone.
    QTRY_VERIFY(shown("sidebar"));
    QVERIFY(!item("consentScreen"));
    QVERIFY(shown("topBar"));
    auto* router = m_main->service<Router>();
    QCOMPARE(router->routeName(), QStringLiteral("home"));
    // The two buttons do not mirror each other: with a single entry in the history, back is
    // disabled while forward stays enabled.
    QVERIFY(!item("backButton")->isEnabled());
    QVERIFY(item("forwardButton")->isEnabled());
    QVERIFY(item("nav_home")->property("active").toBool());
    // A new Storage on the same database reads the record back, which shows that it was written
    // and not just kept in memory. It names the accepted version of the document, which
    // olderConsentAsksAgain() depends on.
    QVERIFY(Storage(m_db).readRaw("sv.consent.v1")->contains("2026-11-25"));
}

void TestApp::olderConsentAsksAgain()
{
    // The record is well formed and was accepted, but for an earlier version of the document.
    // Having some consent is therefore not enough: the version decides.
    Storage(m_db).writeRaw("sv.consent.v1", R"({"version":"2025-01-10","acceptedAt":1})");
    start(false);
    QVERIFY(shown("consentScreen"));
    QVERIFY(!item("sidebar"));
}

void TestApp::consentLanguageSwitchesTheDocument()
{
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"uk"})");
    start(false);
    QCOMPARE(text("consentTitle"), QStringLiteral("Перш ніж почати"));
    QVERIFY(item("uiLanguage_uk")->property("pressedLook").toBool());
    // The heading is looked up inside the first section, since the name legalHeading does not tell
    // which section it belongs to.
    QCOMPARE(findItem(item("legalSection_0"), "legalHeading")->property("text"),
             QVariant("Про застосунок"));

    click("uiLanguage_en");
    QCOMPARE(text("consentTitle"), QStringLiteral("Before you start"));
    QVERIFY(item("uiLanguage_en")->property("pressedLook").toBool());
    QVERIFY(!item("uiLanguage_uk")->property("pressedLook").toBool());
    QCOMPARE(findItem(item("legalSection_0"), "legalHeading")->property("text"),
             QVariant("About the app"));
    QCOMPARE(text("legalUpdated"), QStringLiteral("Updated 25 November 2026"));

    click("acceptButton");
    QTRY_VERIFY(shown("sidebar"));
    // The language picked on the consent screen is a real setting: it outlives the screen and the
    // layout built afterwards uses it.
    QCOMPARE(m_main->service<Settings>()->uiLanguage(), QStringLiteral("en"));
    QCOMPARE(item("nav_home")->property("label"), QVariant("Home"));
}

void TestApp::clearingLocalDataBringsTheConsentBack()
{
    start();
    QVERIFY(shown("sidebar"));
    // The consent screen must be there as soon as the reset returns, while the old layout may take
    // a moment to be destroyed, hence the waiting check for the sidebar.
    m_main->service<Settings>()->resetAll();
    QVERIFY(shown("consentScreen"));
    QTRY_VERIFY(!item("sidebar"));
}

void TestApp::sidebarCollapsesBelow860()
{
    start();
    QVERIFY(shown("sidebar"));
    QVERIFY(!shown("collapsedFooter"));
    QVERIFY(!shown("topBarCollapseToggle"));

    resize(QSize(859, 700));
    QVERIFY(!shown("sidebar"));
    QVERIFY(shown("collapsedFooter"));
    QVERIFY(shown("topBarCollapseToggle"));
    QCOMPARE(item("topBarCollapseToggle")->property("label"), QVariant("Show sidebar"));

    resize(QSize(860, 700));
    QVERIFY(shown("sidebar"));
    QCOMPARE(item("sidebar")->width(), 240.0);
    QCOMPARE(item("topBar")->height(), 52.0);
    // Page area: 28 px at the sides, 24 px below the top bar.
    QQuickItem* area = item("pageArea");
    QCOMPARE(area->width(), 860.0 - 240 - 2 * 28);
    QCOMPARE(item("page")->mapToItem(item("appScroller"), QPointF()).y(), 52.0 + 24);

    click("sidebarCollapseToggle");
    QVERIFY(!shown("sidebar"));
    QCOMPARE(Storage(m_db).readRaw("sv.sidebar.collapsed"), std::optional<QString>("true"));
}

void TestApp::sidebarTipsOnlyACutLabel()
{
    // A label that shows whole needs no tip repeating it; a cut one has its whole text
    // as the tip.
    start();
    QQuickItem* entry = item("nav_channels");
    QVERIFY(entry);
    QQuickItem* tip = findItem(entry, "sidebarItemTip");
    QVERIFY(tip);
    const QPoint centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint();
    QTest::mouseMove(m_main->view(), centre);
    QTRY_VERIFY(entry->property("hovered").toBool());
    QVERIFY(!tip->property("active").toBool());

    const QString longLabel = QString(80, u'w');
    entry->setProperty("label", longLabel);
    QTRY_VERIFY(tip->property("active").toBool());
    QCOMPARE(tip->property("text").toString(), longLabel);
    QTest::mouseMove(m_main->view(), QPoint(700, 400));
    QTRY_VERIFY(!tip->property("active").toBool());
}

void TestApp::searchFieldAndShortcuts()
{
    start();
    auto* router = m_main->service<Router>();
    QQuickView* view = m_main->view();
    QQuickItem* field = item("globalSearch");

    // The slash moves the focus without being typed: the text checked below starts with the two
    // spaces. Once the field has the focus, a slash is an ordinary character, as in "a/b".
    QTest::keyClick(view, Qt::Key_Slash);
    QVERIFY(field->hasActiveFocus());
    type("  a/b ");
    QCOMPARE(field->property("text"), QVariant("  a/b "));
    QTest::keyClick(view, Qt::Key_Return);
    // The query is trimmed, and its slash becomes %2F so that it cannot be read as part of the
    // path. The field then shows the trimmed text too.
    QCOMPARE(router->location(), QStringLiteral("/search?q=a%2Fb"));
    QCOMPARE(field->property("text"), QVariant("a/b"));

    // Ctrl+K selects the text; a second search replaces the entry.
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(field->property("selectedText"), QVariant("a/b"));
    type("grace");
    QTest::keyClick(view, Qt::Key_Return);
    // Two entries and not three: a search made from the results page takes the place of the
    // previous one, so a single step back leaves the search.
    QCOMPARE(router->entries(), (QStringList{"/", "/search?q=grace"}));
    QVERIFY(shown("searchClear"));

    QTest::keyClick(view, Qt::Key_Comma, Qt::ControlModifier);
    QCOMPARE(router->routeName(), QStringLiteral("settings"));
    // The field mirrors the query of the current address, so it empties on a page without one.
    QCOMPARE(field->property("text"), QVariant(QString()));
    QVERIFY(item("nav_settings")->property("active").toBool());
    QCOMPARE(m_main->address(), QUrl("elmiro://app/index.html#/settings"));

    click("backButton");
    QCOMPARE(router->location(), QStringLiteral("/search?q=grace"));
    click("backButton");
    QCOMPARE(router->location(), QStringLiteral("/"));
    QVERIFY(!item("backButton")->isEnabled());
}

void TestApp::undoShortcutAndNotice()
{
    start();
    auto* library = m_main->service<LibraryStore>();
    // The first call adds the video and the second removes it. The removal is what offers an undo.
    library->toggleWatchLater("v1");
    library->toggleWatchLater("v1");
    QVERIFY(shown("undoNotice"));
    QCOMPARE(text("undoMessage"),
             m_main->service<Texts>()->translate("undo.removedWatchLater"));

    // Ctrl+Z inside the search field is the field's own undo.
    QTest::keyClick(m_main->view(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(m_main->view(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!library->isInWatchLater("v1"));

    // The focus has to leave the field first and go to the window's content. Otherwise the keys
    // would again be taken as an undo of the typing.
    item("globalSearch")->setFocus(false);
    m_main->view()->contentItem()->forceActiveFocus();
    QTest::keyClick(m_main->view(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(library->isInWatchLater("v1"));
    // Undoing uses up the offer, so the notice must go together with it.
    QVERIFY(!shown("undoNotice"));
}

void TestApp::overlaysComeAfterTheFirstFrameAndTakeOverTheirState()
{
    // Consent and window are made separately here, without start(), so that the test can act while
    // the window has not drawn its first frame.
    consent();
    QString error;
    QVERIFY2(createMain(&error), qPrintable(error));
    // The spy is attached before the event loop gets a turn, or the signal could be missed and the
    // count at the end would be wrong.
    QSignalSpy pageShown(m_main, &WindowSession::pageShownChanged);
    // Nothing of the dialogs or the undo notice before the window's first frame...
    QVERIFY(!m_main->isShown());
    QVERIFY(!item("requestDialog"));
    QVERIFY(!item("undoNotice"));
    // ... yet what opens meanwhile shows once they are built: the form with the focus in
    // its first field, and the notice of a removal.
    m_main->service<RequestForm>()->openRequest();
    auto* library = m_main->service<LibraryStore>();
    library->toggleWatchLater("v1");
    library->toggleWatchLater("v1");
    QTRY_VERIFY(m_main->isShown());
    QTRY_VERIFY(shown("requestDialogBox"));
    QTRY_VERIFY(item("requestUrl")->hasActiveFocus());
    QTRY_VERIFY(shown("undoNotice"));
    // The home page is on screen once, with its rows.
    QTRY_COMPARE(pageShown.size(), 1);
    QVERIFY(m_main->pageShown());
    QVERIFY(shown("row_recent"));
}

void TestApp::unknownAddressShowsNotFound()
{
    start();
    auto* router = m_main->service<Router>();
    router->push("/no/such/page");
    QTRY_VERIFY(shown("notFoundPage"));
    QCOMPARE(text("emptyTitle"), m_main->service<Texts>()->translate("common.notFound"));
    click("goHomeButton");
    QCOMPARE(router->location(), QStringLiteral("/"));
    // Going home must destroy the page, not just hide it, so the item itself is asked for.
    QVERIFY(!item("notFoundPage"));

    click("nav_channels");
    QCOMPARE(router->location(), QStringLiteral("/channels"));
    QCOMPARE(text("pageTitle"), m_main->service<Texts>()->translate("nav.channels"));
    // A channel's own page lies below the channels address, and the navigation entry has to stay
    // marked there; home must not be marked merely because its address "/" begins every other one.
    router->push("/channels/UC1");
    QVERIFY(item("nav_channels")->property("active").toBool());
    QVERIFY(!item("nav_home")->property("active").toBool());
}

void TestApp::legalPageInRussian()
{
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"ru"})");
    start();
    // Consent is already stored, so the document opens as an ordinary page through the link and
    // not as the consent screen.
    click("legalLink");
    QCOMPARE(m_main->service<Router>()->routeName(), QStringLiteral("legal"));
    QTRY_VERIFY(shown("legalPage"));
    QCOMPARE(text("pageTitle"), QStringLiteral("Конфиденциальность и условия"));
    QCOMPARE(text("legalUpdated"), QStringLiteral("Обновлено 25 ноября 2026 года"));
}

void TestApp::windowTitleFollowsThePage()
{
    start();
    QQuickView* view = m_main->view();
    auto* router = m_main->service<Router>();
    // The start page: the application's name alone.
    QCOMPARE(view->title(), QStringLiteral("Elmiro"));
    router->push("/channels");
    QTRY_COMPARE(view->title(), QStringLiteral("Channels — Elmiro"));

    router->push("/settings");
    QTRY_COMPARE(view->title(), QStringLiteral("Settings — Elmiro"));
    // In the interface language, at once.
    m_main->service<Settings>()->setUiLanguage("uk");
    QCOMPARE(view->title(), QStringLiteral("Налаштування — Elmiro"));

    router->push("/legal");
    QTRY_COMPARE(view->title(), QStringLiteral("Приватність та умови — Elmiro"));
    // Back: the page made anew names the window again.
    router->back();
    QTRY_COMPARE(view->title(), QStringLiteral("Налаштування — Elmiro"));
}

void TestApp::textSizeScalesTheWholeWindowAndIsKept()
{
    // Before the consent too: the first thing a viewer with poor sight reads.
    start(false);
    QQuickView* view = m_main->view();
    auto* scale = m_main->service<TextScale>();
    auto* layout = m_main->service<LayoutState>();
    QCOMPARE(scale->percent(), 100);
    const QSizeF full = view->rootObject()->size();
    QCOMPARE(full, QSizeF(view->size()));
    QVERIFY(!layout->isNarrow());

    QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(scale->percent(), 110);
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(scale->percent(), 150);
    // Laid out for two thirds of the window, drawn over all of it: the sidebar goes as in
    // a narrow window.
    QCOMPARE(view->rootObject()->size(), full / 1.5);
    QCOMPARE(view->contentItem()->scale(), 1.5);
    QVERIFY(layout->isNarrow());
    QCOMPARE(Storage(m_db).readRaw("sv.ui.scale"), QStringLiteral("150"));

    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(scale->percent(), 100);
    QCOMPARE(view->rootObject()->size(), full);
    QVERIFY(!layout->isNarrow());
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(scale->percent(), 90);

    // The settings page's row, and the next start.
    tearDown();
    setUp();
    Storage(m_db).writeRaw("sv.ui.scale", "175");
    start();
    QCOMPARE(m_main->service<TextScale>()->percent(), 175);
    QTRY_COMPARE(m_main->view()->rootObject()->size(), QSizeF(m_main->view()->size()) / 1.75);
    QCOMPARE(m_main->view()->contentItem()->scale(), 1.75);
    // The floating page measures its own window (it moves it and stores its size): it is
    // not scaled.
    WindowSession* floating = openFloating();
    QVERIFY(floating);
    QTRY_COMPARE(floating->view()->rootObject()->size(), QSizeF(480, 300));
    QCOMPARE(floating->view()->contentItem()->scale(), 1.0);
    QTest::keyClick(floating->view(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(m_main->service<TextScale>()->percent(), 175);
    QCOMPARE(floating->view()->rootObject()->size(), QSizeF(480, 300));
    floating->destroyWindow();
    m_main->service<Router>()->push("/settings");
    QTRY_VERIFY(shown("textSizeRow"));
    QCOMPARE(text("textSizeValue"), QStringLiteral("175%"));
    click("textSizeLarger");
    QCOMPARE(m_main->service<TextScale>()->percent(), 200);
    QCOMPARE(text("textSizeValue"), QStringLiteral("200%"));
    QVERIFY(!item("textSizeLarger")->isEnabled());
    click("textSizeReset");
    QCOMPARE(m_main->service<TextScale>()->percent(), 100);
    QTRY_VERIFY(!shown("textSizeReset"));
}

void TestApp::lastVideoLanguageCannotBeUnchecked()
{
    Storage(m_db).writeRaw("sv.settings.v1",
                           R"({"uiLanguage":"en","contentLanguages":["uk","en"]})");
    start();
    QCOMPARE(text("languageSummary"), QStringLiteral("UKR · ENG"));
    click("languagePicker");
    QTRY_VERIFY(shown("contentLanguage_en"));
    click("contentLanguage_en");
    // Removing English leaves a list of one. From here the last language is guarded in two ways:
    // its entry is disabled, and clicking it changes nothing.
    QCOMPARE(m_main->service<Settings>()->contentLanguages(), QStringList{"uk"});
    QVERIFY(shown("contentLanguage_en")); // the menu stays open
    QVERIFY(!item("contentLanguage_uk")->isEnabled());
    click("contentLanguage_uk");
    QCOMPARE(m_main->service<Settings>()->contentLanguages(), QStringList{"uk"});
    // A newly checked language goes to the end of the list, and the summary follows the same
    // order.
    click("contentLanguage_ru");
    QCOMPARE(m_main->service<Settings>()->contentLanguages(), (QStringList{"uk", "ru"}));
    QCOMPARE(text("languageSummary"), QStringLiteral("UKR · RUS"));
}

void TestApp::hidingAChannelReachesTheCatalogueViews()
{
    start();
    auto* queries = m_main->service<CatalogueQueries>();
    auto* library = m_main->service<LibraryStore>();
    QVERIFY(queries && library);
    QSignalSpy transforms(&queries->cache(), &QueryCache::transformsChanged);
    library->toggleHiddenChannel("demo-channel-2");
    QCOMPARE(queries->hiddenChannels(), QSet<QString>{"demo-channel-2"});
    QVERIFY(transforms.size() >= 1);

    // The demo catalogue's feed then leaves that channel out, without a new request.
    CatalogueQuery feed;
    feed.setName("videos");
    feed.setParams(QVariantMap{{"limit", 84}});
    feed.attach(queries);
    QTRY_COMPARE(feed.status(), QueryStatus::Success);
    for (const QVariant& v : feed.data().toList())
        QVERIFY(v.value<Video>().channelId != u"demo-channel-2");
    library->toggleHiddenChannel("demo-channel-2");
    QCOMPARE(queries->hiddenChannels().size(), 0);
}

void TestApp::continueCardKeepsItsButtonForTheKeyboard()
{
    start();
    auto* library = m_main->service<LibraryStore>();
    // 100 of 1000 is a tenth: started but far from finished, so the video belongs in the row of
    // videos to continue.
    library->setProgress("demo-1", 100, 1000);
    QTRY_VERIFY(shown("row_continue"));
    QQuickItem* row = item("row_continue");
    QTRY_VERIFY(findItem(row, "cardLink"));
    QQuickItem* card = findItem(row, "videoCard");
    QVERIFY(!findItem(card, "reminderButton")); // not upcoming: no reminder button is made
    // The focus reason says that the focus came from the keyboard, the case in which the card has
    // to offer its button without a mouse over it.
    findItem(card, "cardLink")->forceActiveFocus(Qt::TabFocusReason);

    // Tab from the picture reaches the card's remove button, which stays while it has
    // the focus, and Space removes the video from the row.
    QTest::keyClick(m_main->view(), Qt::Key_Tab);
    QQuickItem* drop = findItem(card, "dropContinueButton");
    QVERIFY(drop);
    QTRY_VERIFY(drop->hasActiveFocus());
    QVERIFY(isShown(drop));
    // The short wait gives a late reaction to the focus change time to hide the button or take its
    // focus away; the same two checks then run again.
    QTest::qWait(50);
    QVERIFY(drop->hasActiveFocus());
    QVERIFY(isShown(drop));
    QTest::keyClick(m_main->view(), Qt::Key_Space);
    QTRY_VERIFY(!shown("row_continue"));
    // The progress itself must be gone from the library, not just the card from the screen.
    QVERIFY(library->progressFraction("demo-1").isNull());
}

void TestApp::homePageShowsTheDemoRows()
{
    start();
    QTRY_VERIFY(shown("homePage"));
    QTRY_VERIFY(shown("row_recent"));
    QVERIFY(m_main->pageReady());
    QVERIFY(!shown("loadError"));
    QVERIFY(!shown("homeEmpty"));
    // Nobody has favourites or started videos yet.
    QVERIFY(!shown("row_favorites"));
    QVERIFY(!shown("row_continue"));
    QVERIFY(item("videoCard"));

    // The rows of the first screen came with their cards; rows far below build theirs on
    // the way down, and keep them.
    QTRY_VERIFY(m_main->pageShown());
    QList<QQuickItem*> lines;
    // Several rows share this object name, so they are collected and the hidden ones left out; the
    // first and the last of the list stand for the top and the bottom of the page.
    for (QQuickItem* line : items("rowLine"))
        if (isShown(line))
            lines << line;
    QVERIFY(lines.size() >= 6);
    const auto cards = [](QQuickItem* line) { return line->property("count").toInt(); };
    QVERIFY(cards(lines.at(0)) > 0);
    QVERIFY(cards(lines.at(1)) > 0);
    QCOMPARE(cards(lines.last()), 0);
    QQuickItem* scroller = item("appScroller");
    // The furthest scroll position is the content's height less the visible height. Getting there
    // brings the last row into view, and that is what makes it build its cards.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    QTRY_VERIFY(cards(lines.last()) > 0);
    scroller->setProperty("contentY", 0);
    QTest::qWait(50);
    QVERIFY(cards(lines.last()) > 0);
    QTRY_VERIFY(shown("randomFindCard"));
    QVERIFY(item("anotherFind")->isEnabled());

    // The find stays while the viewer comes and goes; "Another find" draws again.
    const QString first = item("randomFindCard")->property("video").value<Video>().id;
    auto* router = m_main->service<Router>();
    router->push("/new");
    QTRY_VERIFY(shown("newVideosPage"));
    router->back();
    QTRY_VERIFY(shown("randomFindCard"));
    QCOMPARE(item("randomFindCard")->property("video").value<Video>().id, first);
    QMetaObject::invokeMethod(item("anotherFind"), "clicked"); // below the visible part
    // The button is disabled at once while a new find is being drawn, which keeps a second draw
    // from starting, and comes back when the draw is over.
    QVERIFY(!item("anotherFind")->isEnabled());
    QTRY_VERIFY(item("anotherFind")->isEnabled());

    m_main->service<Settings>()->setHomeShowRandomFind(false);
    QVERIFY(!shown("randomFindCard"));
}

void TestApp::newVideosFeedLoadsTheNextPageOnceAtTheEnd()
{
    start();
    auto* settings = m_main->service<Settings>();
    settings->update(QJsonObject{{"contentLanguages", QJsonArray{"uk", "ru", "en"}}});
    m_main->service<Router>()->push("/new?period=720");
    QTRY_VERIFY(shown("newVideosPage"));
    QTRY_VERIFY(shown("feedGrid"));
    QCOMPARE(item("tab_720")->property("isSelected").toBool(), true);

    QQuickItem* feed = item("feed");
    QVERIFY(feed);
    auto* model = feed->property("model").value<FeedModel*>();
    QVERIFY(model);
    const int firstPage = model->count();
    QVERIFY(firstPage > 0);
    QCOMPARE(text("showMoreButton"), m_main->service<Texts>()->translate("common.showMore"));

    // Scrolling to the end twice while the page loads fetches it once; the demo catalogue
    // has two pages for this period.
    auto* scroller = qobject_cast<QQuickItem*>(item("appScroller"));
    QVERIFY(scroller);
    const auto toEnd = [scroller] {
        scroller->setProperty("contentY", scroller->property("contentHeight").toDouble()
                                              - scroller->height());
    };
    toEnd();
    toEnd();
    QTRY_VERIFY(!shown("showMoreButton"));
    const QList<Video> all = model->videos();
    QVERIFY(all.size() > firstPage);
    QSet<QString> ids;
    for (const Video& v : all)
        ids.insert(v.id);
    QCOMPARE(ids.size(), all.size());
    QVERIFY(!shown("showMoreButton"));
}

void TestApp::scheduledSwitchForcedByTheAddressWritesNothing()
{
    Storage(m_db).writeRaw("sv.new.showUpcoming", "0");
    start();
    auto* router = m_main->service<Router>();
    // The type in the address turns the switch on over the stored "0", and the period of 48 ends
    // up on the tab tab_24. Neither may be written back, as the stored value checked below shows.
    router->push("/new?type=upcoming&period=48");
    QTRY_VERIFY(shown("newVideosPage"));
    QVERIFY(item("upcomingSwitch")->property("checked").toBool());
    QVERIFY(item("tab_24")->property("isSelected").toBool());
    QCOMPARE(Storage(m_db).readRaw("sv.new.showUpcoming"), QStringLiteral("0"));

    // The stored value rules the next plain visit; the viewer's own choice is written.
    router->push("/");
    router->push("/new");
    QTRY_VERIFY(shown("newVideosPage"));
    QVERIFY(!item("upcomingSwitch")->property("checked").toBool());
    // The click is the viewer's own choice, so unlike the address it does change the stored value,
    // from "0" to "1".
    click("upcomingSwitch");
    QVERIFY(item("upcomingSwitch")->property("checked").toBool());
    QCOMPARE(Storage(m_db).readRaw("sv.new.showUpcoming"), QStringLiteral("1"));
}

namespace {
// The video-list requests of a feed in the stand-in's log: their cursors, in order.
QStringList feedCursors(const QJsonArray& log)
{
    QStringList out;
    for (const QJsonValue& entry : log) {
        const QUrl target(entry.toObject().value("target").toString());
        const QUrlQuery query(target);
        // Other requests use the same path, so the withinHours parameter picks out the feed's own.
        // A request for a first page has no cursor and adds an empty string, which keeps the count
        // of requests right.
        if (target.path() == u"/v1/videos" && query.hasQueryItem("withinHours"))
            out << query.queryItemValue("cursor");
    }
    return out;
}
} // namespace

void TestApp::feedOnTheServiceLoadsEachPageOnce()
{
    StandIn service;
    QVERIFY(service.start("catalogue/longfeed.json"));
    ServiceConfig config(service.baseUrl());
    Storage(m_db).writeRaw("sv.new.showUpcoming", "0");
    start();
    m_main->service<Router>()->push("/new?period=720");
    QTRY_VERIFY(shown("feedGrid"));
    auto* model = item("feed")->property("model").value<FeedModel*>();
    QVERIFY(model);
    QTRY_VERIFY(model->count() > 0);
    QVERIFY(model->count() < 60);
    // The next page may already be on its way (a short first page under load): the log
    // is read once at the end, where every page must appear exactly once.
    QStringList cursors = feedCursors(service.takeLog());

    // Scrolling to the end, again and again while the page loads, asks for it once.
    auto* scroller = item("appScroller");
    const auto toEnd = [scroller] {
        scroller->setProperty("contentY", scroller->property("contentHeight").toDouble()
                                              - scroller->height());
    };
    for (int i = 0; i < 5; ++i)
        toEnd();
    QTRY_COMPARE(model->count(), 60);
    QTRY_VERIFY(!shown("showMoreButton"));
    toEnd();
    QTest::qWait(200);
    cursors += feedCursors(service.takeLog());
    QCOMPARE(cursors.size(), 2);
    QCOMPARE(cursors.first(), QString());
    QVERIFY(!cursors.last().isEmpty());
    QSet<QString> ids;
    for (const Video& v : model->videos())
        ids.insert(v.id);
    QCOMPARE(ids.size(), 60);
}

void TestApp::unwatchedFeedWhosePageIsAllWatched()
{
    StandIn service;
    QVERIFY(service.start("catalogue/longfeed.json"));
    ServiceConfig config(service.baseUrl());
    Storage(m_db).writeRaw("sv.new.showUpcoming", "0");
    start();
    m_main->service<Settings>()->setUnwatchedOnly(true);
    // Every video of the first page (the newest ones) has been watched.
    auto* library = m_main->service<LibraryStore>();
    // Pads the number to two digits, so the ids run from f00 to f35, for example f07 for 7. These
    // 36 videos make up the first page.
    for (int i = 0; i < 36; ++i)
        library->recordWatch(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
    m_main->service<Router>()->push("/new?period=720");
    QTRY_VERIFY(shown("newVideosPage"));
    auto* model = item("feed")->property("model").value<FeedModel*>();
    QVERIFY(model);

    // An empty first page still leads to the next one, and only unwatched videos show.
    QTRY_COMPARE(model->listCount(), 60);
    // 60 videos are loaded and 36 of them are watched, which leaves 60 - 36 = 24 to show. The list
    // count includes the watched ones, while the plain count does not.
    QTRY_COMPARE(model->count(), 24);
    QVERIFY(shown("feedGrid"));
    QVERIFY(!shown("allWatched"));

    // Once the rest is watched too, the panel says so instead of an empty grid.
    for (int i = 36; i < 60; ++i)
        library->recordWatch(QStringLiteral("f%1").arg(i));
    // Now the remaining 24, f36 to f59, are watched as well, so nothing passes the filter although
    // the 60 loaded videos are still in the list.
    QTRY_VERIFY(shown("allWatched"));
    QCOMPARE(model->count(), 0);
}

void TestApp::thumbnailCropsRoundsAndForgetsAnOldFailure()
{
    // A 4:3 picture with black bands above and below a red 16:9 middle, as video sites send.
    QImage picture(480, 360, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The red part is 270 px high, which is 16:9 at a width of 480, and starts at (360 - 270) / 2
    // = 45. The painter is a temporary that ends with this statement, so the picture is finished
    // before it is saved.
    QPainter(&picture).fillRect(0, 45, 480, 270, Qt::red);
    const QString file = m_dir->filePath("thumb.png");
    QVERIFY(picture.save(file));

    start();
    m_main->service<Router>()->push("/new");
    QTRY_VERIFY(shown("thumbnail"));
    QQuickItem* box = item("thumbnail");
    // Takes a point in the box's own coordinates and grabs a new frame on each call, so a waiting
    // check sees the picture change.
    const auto colourAt = [&](qreal x, qreal y) {
        const QPointF p = box->mapToScene({x, y});
        return m_main->view()->grabWindow().pixelColor(p.toPoint());
    };
    const QColor page = colourAt(-4, 4); // just left of the box

    box->setProperty("source", QUrl::fromLocalFile(file).toString());
    QTRY_COMPARE(colourAt(box->width() / 2, 2), QColor(Qt::red)); // no band: cropped
    QCOMPARE(colourAt(box->width() / 2, box->height() - 2), QColor(Qt::red));
    QCOMPARE(colourAt(1, 1), page);                                // a rounded corner
    QCOMPARE(colourAt(box->width() - 1, box->height() - 1), page);

    // A broken address shows the play icon; the next address (a recycled card) is tried.
    box->setProperty("source", QUrl::fromLocalFile(m_dir->filePath("missing.png")).toString());
    QTRY_VERIFY(!box->property("showsPicture").toBool());
    box->setProperty("source", QUrl::fromLocalFile(file).toString());
    // Checked without waiting: the earlier failure must be forgotten as soon as the address
    // changes, before the new picture has loaded.
    QVERIFY(box->property("showsPicture").toBool());
    QTRY_COMPARE(colourAt(box->width() / 2, box->height() / 2), QColor(Qt::red));
}

void TestApp::rowTakesSidewaysWheelAndSnaps()
{
    start();
    QTRY_VERIFY(shown("row_recent"));
    QQuickItem* line = findItem(item("row_recent"), "rowLine");
    QVERIFY(line);
    // Until the cards make the content wider than the line, there is nothing to scroll sideways
    // and the swipe below would prove nothing.
    QTRY_VERIFY(line->property("contentWidth").toReal() > line->width());
    auto* scroller = item("appScroller");
    const auto wheel = [&](QPoint pixels) {
        // Over the middle of the line, wherever the page has moved it.
        const QPointF at = line->mapToScene({line->width() / 2, line->height() / 2});
        // The event carries pixels as a touchpad sends them, with an angle of twice that value
        // beside them, and no scroll phase, so the row cannot count on being told when the swipe
        // ends.
        QWheelEvent event(at, at, pixels, pixels * 2, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_main->view(), &event);
    };

    // Upright turns over a row scroll the page, not the row.
    const qreal lineX = line->property("contentX").toReal();
    wheel({0, -120});
    QTRY_VERIFY(scroller->property("contentY").toReal() > 0);
    QCOMPARE(line->property("contentX").toReal(), lineX);

    // A sideways swipe moves the row; at rest a card's start edge sits at the line's start.
    wheel({-100, 0});
    wheel({-45, 0});
    QTRY_VERIFY(line->property("contentX").toReal() > lineX);
    // Gives the row time to notice that no more movement comes and to slide to its resting place.
    QTest::qWait(600);
    const qreal x = line->property("contentX").toReal();
    // Cards repeat every 260 px and the line starts 8 px before a card, so a resting position plus
    // 8 is a multiple of 260.
    QCOMPARE(std::fmod(x + 8, 260.0), 0.0);
    // The two swipes add up to 145 px, more than half a step, so the row settles one card further:
    // 260 - 8 = 252.
    QCOMPARE(x, 260.0 - 8);
}

void TestApp::damagedStorageIsToldOnceAboveTheConsentScreen()
{
    const QString path = m_dir->filePath("storage.sqlite3");
    m_frame.reset();
    m_db.reset();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("not a database ").repeated(200));
    }
    reopenStorage(path);
    QVERIFY(!m_db->movedAside().isEmpty());
    start(false);

    // The library starts empty, the consent screen asks again, and the banner says where
    // the old file is.
    QVERIFY(shown("consentScreen"));
    QVERIFY(shown("storageMovedAside"));
    QVERIFY(!shown("storageProblem"));
    const QString message = text("storageMovedAsideText");
    QVERIFY(message.contains(QDir::toNativeSeparators(m_db->movedAside())));
    QCOMPARE(message, m_main->service<StorageHealth>()->movedAsideText());
    QCOMPARE(accessibleName(item("storageMovedAside")), message);
    QCOMPARE(accessibleName(item("storageMovedAsideClose")),
             m_main->service<Texts>()->translate("storage.close"));
    // The consent screen lies below the banner, not under it.
    const QQuickItem* banner = item("storageNotice");
    QVERIFY(banner->height() >= 40);
    QCOMPARE(item("gateMount")->y(), banner->height());

    click("storageMovedAsideClose");
    QTRY_VERIFY(!item("storageNotice"));
    QCOMPARE(item("gateMount")->y(), 0.0);
    click("acceptButton");
    QTRY_VERIFY(shown("sidebar"));
    QVERIFY(!item("storageNotice")); // told once
}

void TestApp::unwritableStorageShowsOneLastingNotice()
{
    // The data directory's parent is a regular file: nothing can be stored.
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reopenStorage(m_dir->filePath("file/data/storage.sqlite3"));
    start(true); // the consent is held in memory, so the layout opens
    QVERIFY(shown("sidebar"));
    auto* texts = m_main->service<Texts>();
    QVERIFY(shown("storageProblem"));
    QCOMPARE(text("storageProblemText"), texts->translate("storage.unavailable"));
    QCOMPARE(accessibleName(item("storageProblem")), texts->translate("storage.unavailable"));
    QVERIFY(!shown("storageProblemClose")); // it lasts while the problem does
    QVERIFY(!shown("storageMovedAside"));
    QCOMPARE(item("layoutMount")->y(), item("storageNotice")->height());

    // A change holds in memory while the notice stays, in the viewer's language.
    m_main->service<LibraryStore>()->toggleSaved("v1");
    QVERIFY(m_main->service<LibraryStore>()->isSaved("v1"));
    m_main->service<Settings>()->setUiLanguage("ru");
    QCOMPARE(text("storageProblemText"), texts->translate("storage.unavailable"));
    QVERIFY(text("storageProblemText").startsWith(QStringLiteral("Изменения не удаётся сохранить")));
    QVERIFY(shown("storageProblem"));
}

// Makes the application object and runs the private slots in the order of their declaration. The
// moc include below is needed because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestApp)
#include "tst_app.moc"
