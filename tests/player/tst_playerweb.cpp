#include "appconfig.h"
#include "autoplaysleep.h"
#include "entities.h"
#include "librarystore.h"
#include "floatlink.h"
#include "floatpage.h"
#include "playercontroller.h"
#include "playerinstall.h"
#include "playerstandin.h"
#include "router.h"
#include "sharedglcontext.h"
#include "notificationwatchers.h"
#include "playlistorderstore.h"
#include "settings.h"
#include "standin.h"
#include "storage.h"
#include "texts.h"
#include "theme.h"
#include "watchrules.h"
#include "watchstate.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

using namespace elmiro;
using namespace elmiro::player;

namespace {
double progressOf(LibraryStore* library, const QString& id)
{
    for (const ProgressEntry& p : library->state().progress)
        if (p.id == id)
            return p.time;
    return -1;
}

bool logHas(const QJsonArray& log, const char* kind, const char* name)
{
    for (const QJsonValue& e : log) {
        const QJsonObject o = e.toObject();
        const QJsonObject body = o.value("body").toObject();
        if (o.value("kind").toString() == QLatin1StringView(kind)
            && (body.value("cmd").toString() == QLatin1StringView(name)
                || body.value("type").toString() == QLatin1StringView(name)))
            return true;
    }
    return false;
}
} // namespace

// The whole player for real: the application's windows with the stand-in player page in
// real web views, playing a real video over loopback.
class TestPlayerWeb : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playsDocksFloatsAndReturns();
    void watchPageLayouts();
    void theMiniPlayerCastsTheThemesShadow();
    void textsWithAHalfPixelAreDrawnAtThatSize();
    void anUnreachablePlayerSaysSo();
    void thePlayerPageCannotTakeTheViewAway();
    void hoverReachesCardsSidebarAndButtons();
    void closingTheMainWindowBesideTheFloat();
    void aMovedFloatReopensWhereItWasLeft();
    void theSearchFieldLetsGoOfTheKeyboard();
    void watchPageShowsSpeakersAndTopics();
    void watchPagePlaylistPanel();
    void thePlaylistPanelShowsTheCurrentRowAThirdDown_data();
    void thePlaylistPanelShowsTheCurrentRowAThirdDown();
    void watchPageShowsCatalogueTextAsWritten();
    void watchPageFollowsTheInterfaceLanguage();
    void theSupportPromptShowsWholeInTheFirstWindow_data();
    void theSupportPromptShowsWholeInTheFirstWindow();
    void commentsFollowTheInterfaceLanguage();
    void theCurrentSpeedChosenAgainStaysChosen();
    void sleepAfterThisVideoChosenAgainStaysChosen();
    void aCommentTimestampBringsThePlayerIntoView();
    void watchPageLikesAndSavedState();
    void theTitleIsSelectableAndReachedByTheKeyboard();

public:
    TestPlayerWeb()
        : WindowFixture({.player = installPlayer})
    {}

private:
    QQuickItem* item(WindowSession* window, const char* name) const
    {
        return findItem(window->view()->contentItem(), QString::fromLatin1(name));
    }

    // Starts a catalogue stand-in on the fixture and points the next window at it.
    void useCatalogue(const QString& fixture);
    // Waits until the stand-in has recorded the entry, adding what it took to `seen`. A
    // page records what it receives and sends by a request of its own, which may arrive
    // after the application has acted on the message.
    void waitForLogged(QJsonArray* seen, const char* kind, const char* name);

    PlayerStandin m_standin;
    std::unique_ptr<StandIn> m_catalogue;
    AppConfig m_config; // as each test found it; put back after it
};

void TestPlayerWeb::initTestCase()
{
    QVERIFY(m_standin.start(300));
    AppConfig config = AppConfig::fromBuild(QProcessEnvironment(), false);
    config.playerHost = m_standin.address();
    AppConfig::setCurrent(config);
}

void TestPlayerWeb::init()
{
    setUp();
    consent();
    m_config = AppConfig::current();
}

void TestPlayerWeb::cleanup()
{
    tearDown();
    m_catalogue.reset();
    AppConfig::setCurrent(m_config);
}

void TestPlayerWeb::useCatalogue(const QString& fixture)
{
    m_catalogue = std::make_unique<StandIn>();
    QVERIFY(m_catalogue->start(fixture));
    AppConfig config = AppConfig::current();
    config.apiUrl = m_catalogue->baseUrl();
    AppConfig::setCurrent(config);
}

void TestPlayerWeb::waitForLogged(QJsonArray* seen, const char* kind, const char* name)
{
    // The check is looked at more than once: what it has seen stays seen.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue& e : m_standin.takeLog())
                seen->append(e);
            return logHas(*seen, kind, name);
        }(),
        10000);
}

void TestPlayerWeb::playsDocksFloatsAndReturns()
{
    start();
    WindowSession* main = m_main;
    auto* player = main->service<PlayerController>();
    auto* library = main->service<LibraryStore>();
    auto* router = main->service<Router>();
    main->service<Settings>()->setAutoFloat(false);
    m_standin.takeLog();

    // The web engine is not started before a video is loaded.
    QVERIFY(!item(main, "playerWebView"));

    // Open a video and let it start by itself once the page is ready.
    const QString id = QStringLiteral("demo-1");
    player->requestStart(id);
    router->push("/watch/" + id);
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), PlayerController::Mode::Slot, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(progressOf(library, id) > 1, 15000);
    QVERIFY(library->isInHistory(id));
    QJsonArray log;
    waitForLogged(&log, "event", "ready");
    waitForLogged(&log, "command", "play");
    waitForLogged(&log, "event", "progress");
    const int nonce = player->nonce();

    // Leaving the page docks it without a reload: the page keeps reporting.
    router->push("/");
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Mini);
    QQuickItem* container = item(main, "playerContainer");
    QVERIFY(container);
    QTRY_COMPARE(container->x() + container->width(), main->view()->width() - 16.0);
    QCOMPARE(container->width(), 384.0);
    const double before = progressOf(library, id);
    QTRY_VERIFY_WITH_TIMEOUT(progressOf(library, id) >= before + 1, 30000);
    QCOMPARE(player->nonce(), nonce);
    QVERIFY(!logHas(m_standin.takeLog(), "event", "ready"));

    // Hand over to the floating window; it plays on from the position by itself.
    player->handToFloat(false);
    QTRY_VERIFY_WITH_TIMEOUT(m_host->window("float"), 10000);
    WindowSession* floating = m_host->window("float");
    QTRY_COMPARE(player->floatingVideoId(), id);
    QVERIFY(!player->hasVideo());
    auto* page = floating->service<FloatPage>();
    QVERIFY(page);
    QVERIFY(page->showsFrame());
    QTRY_VERIFY_WITH_TIMEOUT(item(floating, "playerWebView"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(page->hasFrame(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(page->isPlaying(), 60000);
    QJsonArray floatLog;
    waitForLogged(&floatLog, "command", "play");
    const double handed = progressOf(library, id);
    // Positions are kept in whole seconds.
    QTRY_VERIFY_WITH_TIMEOUT(progressOf(library, id) >= handed + 1, 30000);

    // Back to the app: the main window loads it at the returned position and plays.
    QQuickItem* back = item(floating, "floatBack");
    QVERIFY(back);
    QMetaObject::invokeMethod(back, "clicked");
    QTRY_VERIFY_WITH_TIMEOUT(!m_host->window("float"), 10000);
    QTRY_COMPARE(router->location(), "/watch/" + id);
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), PlayerController::Mode::Slot, 10000);
    QVERIFY(player->start() >= handed);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    QCOMPARE(player->floatingVideoId(), QString());

    // From one watch page to another (a related video, autoplay): the new page shows and
    // loads its own video in a new frame.
    router->push("/watch/demo-3");
    QTRY_COMPARE(player->videoId(), QStringLiteral("demo-3"));
    QVERIFY(player->nonce() > nonce);
    QQuickItem* content = item(main, "watchContent");
    QVERIFY(content);
    QCOMPARE(content->property("videoId").toString(), QStringLiteral("demo-3"));
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Slot);
}

// The watch page in both layouts and both themes, the mini player and the floating window.
// With ELMIRO_SHOT_DIR set, the pictures are saved there for a look.
void TestPlayerWeb::watchPageLayouts()
{
    start();
    WindowSession* main = m_main;
    const QString shots = qEnvironmentVariable("ELMIRO_SHOT_DIR");
    auto shoot = [&](QQuickView* view, const char* name) {
        if (!shots.isEmpty())
            view->grabWindow().save(shots + u'/' + QLatin1StringView(name) + ".png");
    };
    auto* player = main->service<PlayerController>();
    auto* settings = main->service<Settings>();
    settings->setAutoFloat(false);
    main->service<LibraryStore>()->setProgress("demo-2", 40, 1000);
    player->requestStart("demo-2");
    main->service<Router>()->push("/watch/demo-2");
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    // The player starts where the viewer left off and says so.
    QCOMPARE(player->start(), 40.0);
    QQuickItem* banner = item(main, "resumeBanner");
    QVERIFY(banner && banner->isVisible());

    // From 1,180 px the page has two columns with the player in the first.
    QQuickItem* slot = item(main, "playerSlot");
    QVERIFY(slot);
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Slot);
    QQuickItem* container = item(main, "playerContainer");
    const QRectF slotRect = slot->mapRectToScene(QRectF(0, 0, slot->width(), slot->height()));
    QTRY_COMPARE(container->mapRectToScene(QRectF(0, 0, container->width(), container->height())),
                 slotRect);
    QTest::qWait(1500);
    shoot(main->view(), "watch-wide-light");
    // Fullscreen lies above every dialog, the update dialog included.
    player->setFullscreen(true);
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Fullscreen);
    QVERIFY(item(main, "playerMount")->z() > item(main, "updateDialogMount")->z());
    QVERIFY(item(main, "playerMount")->z() > item(main, "dialogsMount")->z());
    player->setFullscreen(false);
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Slot);
    settings->setTheme("dark");
    QTest::qWait(500);
    shoot(main->view(), "watch-wide-dark");

    // Below 1,180 px one column: the related videos go under the main column.
    resize(QSize(1000, 800));
    QQuickItem* related = item(main, "relatedVideos");
    QVERIFY(related);
    QTRY_VERIFY(related->mapToScene(QPointF(0, 0)).y() > slotRect.bottom());
    QTRY_COMPARE_WITH_TIMEOUT(container->width(), slot->width(), 15000);
    QTest::qWait(800);
    shoot(main->view(), "watch-narrow-dark");
    settings->setTheme("light");
    QTest::qWait(500);
    shoot(main->view(), "watch-narrow-light");

    main->service<Router>()->push("/");
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Mini);
    QTest::qWait(1500);
    shoot(main->view(), "mini-player");

    player->handToFloat(false);
    QTRY_VERIFY_WITH_TIMEOUT(m_host->window("float"), 10000);
    WindowSession* floating = m_host->window("float");
    QVERIFY(QTest::qWaitForWindowExposed(floating->view()));
    QCOMPARE(floating->view()->size(), QSize(356, 236));
    QTRY_VERIFY_WITH_TIMEOUT(floating->service<FloatPage>()->isPlaying(), 60000);
    QTest::qWait(1000);
    shoot(floating->view(), "float-window");

    // Its edges resize it, never below its first size; the picture follows.
    QCOMPARE(floating->view()->minimumSize(), QSize(356, 236));
    const QByteArray cornerGrip = "floatGrip" + QByteArray::number(int(Qt::BottomEdge | Qt::RightEdge));
    QPointer<QQuickItem> grip = item(floating, cornerGrip.constData());
    QVERIFY(grip);
    // The grips stand while the video plays on: its position's reports do not make them again
    // (and so draw no frame of their own).
    auto* floatPage = floating->service<FloatPage>();
    const double reportedAt = floatPage->time();
    QTRY_VERIFY_WITH_TIMEOUT(floatPage->time() > reportedAt + 1.2, 10000);
    QVERIFY(grip);
    floating->view()->resize(640, 396);
    QQuickItem* frame = item(floating, "playerWebView");
    QVERIFY(frame);
    QTRY_COMPARE(frame->width(), 640.0);
    QTRY_COMPARE(frame->height(), 360.0); // under the 36 px title strip
    QTest::qWait(800);
    shoot(floating->view(), "float-window-resized");
}

// Docked in the corner, the player floats over the page: below and beside it the page is
// darker by its shadow, most under its bottom edge (the shadow falls 8 px down), and the
// shadow follows the theme.
void TestPlayerWeb::theMiniPlayerCastsTheThemesShadow()
{
    start();
    auto* player = m_main->service<PlayerController>();
    m_main->service<Settings>()->setAutoFloat(false);
    player->requestStart("demo-1");
    m_main->service<Router>()->push("/watch/demo-1");
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    m_main->service<Router>()->push("/legal");
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Mini);
    QQuickItem* shadow = item(m_main, "miniShadow");
    QQuickItem* mini = item(m_main, "playerContainer");
    QVERIFY(shadow && mini);
    QTRY_VERIFY(shadow->isVisible());
    player->pause();
    QTRY_VERIFY(!player->isPlaying());
    QTest::qWait(500);
    const QRectF box = mini->mapRectToScene(QRectF(0, 0, mini->width(), mini->height()));
    const QPoint below(int(box.center().x()), int(box.bottom()) + 6);
    const QPoint beside(int(box.left()) - 6, int(box.center().y()));
    const QPoint above(int(box.center().x()), int(box.top()) - 6);
    auto lightness = [&](const QImage& frame, QPoint at) {
        const qreal ratio = frame.devicePixelRatio();
        return qGray(frame.pixel(int(at.x() * ratio), int(at.y() * ratio)));
    };
    const QImage with = m_main->view()->grabWindow();
    shadow->setVisible(false);
    const QImage without = m_main->view()->grabWindow();
    shadow->setVisible(true);
    const QString seen = QStringLiteral("below %1/%2 beside %3/%4 above %5/%6")
                             .arg(lightness(with, below)).arg(lightness(without, below))
                             .arg(lightness(with, beside)).arg(lightness(without, beside))
                             .arg(lightness(with, above)).arg(lightness(without, above));
    QVERIFY2(lightness(with, below) <= lightness(without, below) - 8, qPrintable(seen));
    QVERIFY2(lightness(with, beside) < lightness(without, beside), qPrintable(seen));
    QVERIFY2(lightness(without, below) - lightness(with, below)
                 > lightness(without, above) - lightness(with, above), qPrintable(seen));

    // Its blur and offset are the theme's.
    QCOMPARE(shadow->property("sigma").toDouble(), 14.0);
    QCOMPARE(shadow->mapRectToScene(QRectF(0, 0, shadow->width(), shadow->height())).center().y(),
             box.center().y() + 8);
    m_main->service<Settings>()->setTheme("dark");
    QTRY_COMPARE(shadow->property("sigma").toDouble(), 16.0);
    QCOMPARE(shadow->mapRectToScene(QRectF(0, 0, shadow->width(), shadow->height())).center().y(),
             box.center().y() + 10);
}

// The mini player's and the floating window's titles are 12.5 px, a comment's text
// 13.5 px: sizes a pixel size cannot give.
void TestPlayerWeb::textsWithAHalfPixelAreDrawnAtThatSize()
{
    useCatalogue("catalogue/basic.json");
    start();
    auto drawn = [](const QQuickItem* text) {
        const QFont font = text->property("font").value<QFont>();
        return font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF() / Theme::pointsPerPixel();
    };
    auto* player = m_main->service<PlayerController>();
    m_main->service<Settings>()->setAutoFloat(false);
    player->requestStart("v01");
    m_main->service<Router>()->push("/watch/v01");
    QTRY_COMPARE_WITH_TIMEOUT(player->videoId(), QStringLiteral("v01"), 15000);
    click("showComments");
    QTRY_VERIFY_WITH_TIMEOUT(shown("commentText"), 15000);
    QCOMPARE(drawn(WindowFixture::item("commentText")), 13.5);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    m_main->service<Router>()->push("/");
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Mini);
    QQuickItem* title = item(m_main, "miniTitleText");
    QVERIFY(title);
    QCOMPARE(drawn(title), 12.5);
    QVERIFY(!title->property("text").toString().isEmpty());

    player->handToFloat(false);
    QTRY_VERIFY_WITH_TIMEOUT(m_host->window("float"), 10000);
    QQuickItem* floatTitle = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(floatTitle = item(m_host->window("float"), "floatTitle"), 10000);
    QCOMPARE(drawn(floatTitle), 12.5);
}

// A player service on which nothing listens: the page says the video takes long, offers it
// on YouTube, keeps waiting, and tries again on request.
void TestPlayerWeb::anUnreachablePlayerSaysSo()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    AppConfig config = AppConfig::current();
    config.playerHost = QStringLiteral("http://127.0.0.1:%1").arg(port);
    AppConfig::setCurrent(config);
    start();
    auto* player = m_main->service<PlayerController>();
    player->setReadyTimeout(3000);
    m_main->service<Router>()->push("/watch/demo-1");
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), PlayerController::Mode::Slot, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(shown("slowNotice"), 15000);
    QTest::qWait(300);
    if (const QString shots = qEnvironmentVariable("ELMIRO_SHOT_DIR"); !shots.isEmpty())
        m_main->view()->grabWindow().save(shots + "/watch-slow.png");
    QTRY_VERIFY(shown("slowWatchOnYouTube"));
    QVERIFY(shown("slowRetry"));
    // Taking long is no verdict: the player stays in its page and waits on.
    QVERIFY(!player->isFailed());
    QCOMPARE(player->mode(), PlayerController::Mode::Slot);
    QVERIFY(!shown("unavailableMessage"));
    const int nonce = player->nonce();
    click("slowRetry");
    QTRY_VERIFY(player->nonce() > nonce);
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Slot);
    QVERIFY(!shown("slowNotice"));
    QTRY_VERIFY_WITH_TIMEOUT(shown("slowNotice"), 15000);
    QVERIFY(!player->isFailed());
    // Still loading when its page is left: the player closes with it.
    m_main->service<Router>()->push("/");
    QTRY_VERIFY(!player->hasVideo());
    QTRY_VERIFY(!player->hasFrame());
}

// The pointer alone, no button and no wheel: what is under it shows that it is there,
// although the player's layer lies over the whole page.
// The player page in its frame tries to take the whole web view to another of our pages
// (`top.location = …`, no click): the view stays on the host page and the video plays.
void TestPlayerWeb::thePlayerPageCannotTakeTheViewAway()
{
    const QUrl hostPage(QStringLiteral("elmiro://app/player.html"));
    QVERIFY(m_standin.setEscape(QStringLiteral("elmiro://app/live.html")));
    const auto stopEscaping = qScopeGuard([this] { m_standin.setEscape({}); });
    start();
    auto* player = m_main->service<PlayerController>();
    m_main->service<Settings>()->setAutoFloat(false);
    m_standin.takeLog();

    const QString id = QStringLiteral("demo-1");
    player->requestStart(id);
    m_main->service<Router>()->push("/watch/" + id);
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), PlayerController::Mode::Slot, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    bool tried = false;
    for (const QJsonValue& e : m_standin.takeLog())
        tried = tried || e.toObject().value("kind").toString() == "escape";
    QVERIFY(tried);
    QQuickItem* view = item(m_main, "playerWebView");
    QVERIFY(view);
    QCOMPARE(view->property("url").toUrl(), hostPage);
    QVERIFY(!player->isFailed());

    // Should the host page leave the view all the same (here its own script changes the
    // address), the player notices: it gives the video up and says so, and the view gets
    // the host page back for the next load.
    QVERIFY(QMetaObject::invokeMethod(view, "runJavaScript",
                                      Q_ARG(QString, "history.pushState(null, '', 'live.html')")));
    QTRY_VERIFY_WITH_TIMEOUT(player->isFailed(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shown("unavailableMessage"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(view->property("url").toUrl(), hostPage, 10000);
    m_standin.takeLog();
    click("retryPlayer");
    QTRY_VERIFY_WITH_TIMEOUT(player->hasFrame(), 20000);
    bool ready = false; // each take empties the log: the check keeps what it saw
    QTRY_VERIFY_WITH_TIMEOUT(ready = ready || logHas(m_standin.takeLog(), "event", "ready"), 60000);
    QVERIFY(!player->isFailed());
    QCOMPARE(view->property("url").toUrl(), hostPage);

    // Given up again, then its page is left: the player closes, and the page opened again
    // plays the video instead of saying it can't be watched.
    QVERIFY(QMetaObject::invokeMethod(view, "runJavaScript",
                                      Q_ARG(QString, "history.pushState(null, '', 'live.html')")));
    QTRY_VERIFY_WITH_TIMEOUT(player->isFailed(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shown("unavailableMessage"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(view->property("url").toUrl(), hostPage, 10000);
    m_main->service<Router>()->push("/");
    QTRY_VERIFY(!player->hasVideo());
    QVERIFY(!player->isFailed());
    m_standin.takeLog();
    m_main->service<Router>()->push("/watch/" + id);
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), PlayerController::Mode::Slot, 15000);
    QVERIFY(!shown("unavailableMessage"));
    ready = false;
    QTRY_VERIFY_WITH_TIMEOUT(ready = ready || logHas(m_standin.takeLog(), "event", "ready"), 60000);
    QVERIFY(!player->isFailed());
}

void TestPlayerWeb::hoverReachesCardsSidebarAndButtons()
{
    start();
    QTRY_VERIFY(m_main->pageReady());
    QQuickView* view = m_main->view();
    auto moveOnto = [&](QQuickItem* target) {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseMove(view, centre.toPoint());
    };
    // Start away from everything that reacts.
    QTest::mouseMove(view, QPoint(620, 790));

    QQuickItem* navItem = WindowFixture::item("nav_new");
    moveOnto(navItem);
    QTRY_VERIFY(navItem->property("hovered").toBool());

    QQuickItem* card = WindowFixture::item("videoCard");
    moveOnto(card);
    QTRY_VERIFY(card->property("active").toBool());
    QQuickItem* menu = findItem(card, "cardMenuButton");
    QVERIFY(menu);
    QTRY_VERIFY(menu->opacity() > 0.5);
    QVERIFY(!navItem->property("hovered").toBool());

    QQuickItem* back = WindowFixture::item("backButton");
    moveOnto(back);
    QTRY_VERIFY(back->property("hovered").toBool());
    QVERIFY(!card->property("active").toBool());

    // Leaving lets go again.
    QTest::mouseMove(view, QPoint(620, 790));
    QTRY_VERIFY(!back->property("hovered").toBool());
}

// The main window closed while the floating window plays on, with the catalogue service
// configured so the background watchers run; then everything ends. Run under the
// sanitizers, nothing may touch what has gone.
void TestPlayerWeb::closingTheMainWindowBesideTheFloat()
{
    useCatalogue("catalogue/basic.json");
    Storage(m_db).writeRaw("sv.settings.v1",
                           R"({"uiLanguage":"en","notifications":{"newVideos":true,"live":true,"tags":true}})");
    start();
    QVERIFY(m_main->service<NotificationWatchers>());
    auto* player = m_main->service<PlayerController>();
    player->requestStart("v01");
    m_main->service<Router>()->push("/watch/v01");
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), PlayerController::Mode::Slot, 15000);
    player->handToFloat(false);
    QTRY_VERIFY_WITH_TIMEOUT(m_host->window("float"), 10000);
    WindowSession* floating = m_host->window("float");
    QVERIFY(QTest::qWaitForWindowExposed(floating->view()));

    // The viewer closes the main window; the floating one stays.
    QPointer<WindowSession> main = m_main;
    main->view()->close();
    QTRY_VERIFY(!main);
    m_main = nullptr;
    QVERIFY(!m_host->window("main"));
    QCOMPARE(m_host->window("float"), floating);
    QTest::qWait(500);

    // The process ends with the floating window still open.
    tearDown();
    setUp();
}

// The viewer moves and sizes the floating window, closes it by its own button: the next
// one opens there, also when it was left partly off the screen. No video is framed.
void TestPlayerWeb::aMovedFloatReopensWhereItWasLeft()
{
    start();
    auto* player = m_main->service<PlayerController>();
    FloatLink* link = player->floatLink();
    const PlayerVideo video{"a", {}, "Title", "Channel", {}};
    const QRect area = m_main->view()->screen()->availableGeometry();
    const auto open = [&]() -> QQuickView* {
        QSignalSpy finished(link, &FloatLink::openFinished);
        link->openFloat(video, 0, false, false);
        if (!finished.wait(10000) || !finished.first().first().toBool() || !m_host->window("float"))
            return nullptr;
        QQuickView* view = m_host->window("float")->view();
        return QTest::qWaitForWindowExposed(view) ? view : nullptr;
    };
    const auto closeByItsButton = [&](QQuickView* view) {
        QQuickItem* close = findItem(view->contentItem(), "floatClose");
        QVERIFY(close);
        QMetaObject::invokeMethod(close, "clicked");
        QTRY_VERIFY(!m_host->window("float"));
    };

    // The first time: the corner of the work area.
    QQuickView* view = open();
    QVERIFY(view);
    QTRY_COMPARE(view->geometry(), QRect(area.right() + 1 - 356 - 16, area.bottom() + 1 - 236 - 16, 356, 236));
    view->setGeometry(area.x() + 40, area.y() + 60, 420, 270);
    QTRY_COMPARE(view->geometry(), QRect(area.x() + 40, area.y() + 60, 420, 270));
    closeByItsButton(view);

    view = open();
    QVERIFY(view);
    QTRY_COMPARE(view->geometry(), QRect(area.x() + 40, area.y() + 60, 420, 270));
    // Dragged half off the screen's far corner: it comes back inside, at its size.
    view->setPosition(area.right() - 100, area.bottom() - 50);
    QTRY_COMPARE(view->position(), QPoint(area.right() - 100, area.bottom() - 50));
    closeByItsButton(view);

    view = open();
    QVERIFY(view);
    QTRY_COMPARE(view->geometry(), QRect(area.right() + 1 - 420, area.bottom() + 1 - 270, 420, 270));
}

// After a search, and after a click outside it, the search field no longer has the
// keyboard: the player's keys reach the player.
void TestPlayerWeb::theSearchFieldLetsGoOfTheKeyboard()
{
    start();
    QQuickView* view = m_main->view();
    auto* player = m_main->service<PlayerController>();
    auto* router = m_main->service<Router>();
    auto inField = [&] { return view->activeFocusItem() == WindowFixture::item("globalSearch"); };

    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(inField());
    type("demo");
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(router->location().startsWith("/search"));
    QVERIFY(!inField());

    // A video from the results plays; Space reaches it.
    player->requestStart("demo-1");
    router->push("/watch/demo-1");
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    m_standin.takeLog();
    // What the check has seen stays seen: the check is looked at more than once.
    bool toggled = false;
    auto sawToggle = [&] {
        toggled = toggled || logHas(m_standin.takeLog(), "command", "toggle");
        return toggled;
    };
    QTest::keyClick(view, Qt::Key_Space);
    QTRY_VERIFY(sawToggle());

    // Back in the field, then a click on the page: K is the player's again.
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(inField());
    click(WindowFixture::item("watchContent"));
    QVERIFY(!inField());
    toggled = false;
    QTest::keyClick(view, Qt::Key_K);
    QTRY_VERIFY(sawToggle());
}

// A video with a speaker and a topic in the catalogue shows both under the player.
void TestPlayerWeb::watchPageShowsSpeakersAndTopics()
{
    useCatalogue("catalogue/browse.json");
    start();
    m_main->service<Router>()->push("/watch/b02");
    QTRY_VERIFY_WITH_TIMEOUT(shown("speakerLink"), 15000);
    QTRY_VERIFY(shown("topicChip"));
    QCOMPARE(items("speakerLink").size(), 1);
    // Once the page has settled (the rows above it load and grow).
    QQuickItem* link = WindowFixture::item("speakerLink");
    QPointF last(-1, -1);
    QTRY_VERIFY([&] {
        scrollIntoView(link);
        const QPointF at = link->mapToScene(QPointF());
        const bool still = at == last;
        last = at;
        return still;
    }());
    if (const QString shots = qEnvironmentVariable("ELMIRO_SHOT_DIR"); !shots.isEmpty())
        m_main->view()->grabWindow().save(shots + "/watch-tags.png");
    click("speakerLink");
    QTRY_VERIFY(m_main->service<Router>()->location().startsWith("/people/"));
}

// A language switch in the top bar reaches the open watch page: the meta line and the
// topic chip, whose title is the one its own page shows.
void TestPlayerWeb::watchPageFollowsTheInterfaceLanguage()
{
    useCatalogue("catalogue/browse.json");
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"en"})");
    start();
    m_main->service<Router>()->push("/watch/b05");
    QTRY_VERIFY_WITH_TIMEOUT(shown("topicChip"), 15000);
    QTRY_COMPARE(text("topicChip"), QStringLiteral("Hope"));
    // Published in May 2024: a date, with the month's name in the language.
    QTRY_VERIFY(text("publishedText").contains(QStringLiteral("May")));
    m_main->service<Texts>()->setLanguage("uk");
    QTRY_COMPARE(text("topicChip"), QStringLiteral("Надія"));
    QVERIFY2(text("publishedText").contains(QStringLiteral("трав")), qPrintable(text("publishedText")));
}

void TestPlayerWeb::theSupportPromptShowsWholeInTheFirstWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("uk") << "uk";
    QTest::newRow("ru") << "ru";
    QTest::newRow("en") << "en";
}

// In the window as it first opens, the support prompt's sentence is whole, inside its box.
void TestPlayerWeb::theSupportPromptShowsWholeInTheFirstWindow()
{
    QFETCH(QString, language);
    useCatalogue("catalogue/basic.json");
    Storage(m_db).writeRaw("sv.settings.v1", QStringLiteral(R"({"uiLanguage":"%1"})").arg(language));
    start();
    QCOMPARE(m_main->view()->size(), QSize(1240, 800));
    m_main->service<Router>()->push("/watch/v01");
    QTRY_VERIFY_WITH_TIMEOUT(shown("supportText"), 15000);
    QQuickItem* box = WindowFixture::item("supportPrompt");
    QQuickItem* sentence = WindowFixture::item("supportText");
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    QVERIFY(!sentence->property("truncated").toBool());
    const QRectF inBox = sentence->mapRectToItem(
        box, QRectF(0, 0, sentence->width(), sentence->property("contentHeight").toDouble()));
    QVERIFY2(QRectF(0, 0, box->width(), box->height()).contains(inBox),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(inBox.x()).arg(inBox.y()).arg(inBox.width()).arg(inBox.height())));
}

// The comments' times (an old one is a date) follow the language chosen after they showed.
void TestPlayerWeb::commentsFollowTheInterfaceLanguage()
{
    useCatalogue("catalogue/basic.json");
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"en"})");
    start();
    m_main->service<Router>()->push("/watch/v01");
    QTRY_VERIFY_WITH_TIMEOUT(shown("showComments"), 15000);
    click("showComments");
    QTRY_VERIFY_WITH_TIMEOUT(shown("commentTime"), 15000);
    const QString english = text("commentTime");
    QVERIFY2(english.contains(QStringLiteral("May")), qPrintable(english));
    m_main->service<Texts>()->setLanguage("uk");
    QTRY_VERIFY2(text("commentTime").contains(QStringLiteral("трав")), qPrintable(text("commentTime")));
}

// Choosing the speed that is already set keeps it set and marked.
void TestPlayerWeb::theCurrentSpeedChosenAgainStaysChosen()
{
    start();
    auto* player = m_main->service<PlayerController>();
    m_main->service<Router>()->push("/watch/demo-1");
    QTRY_VERIFY_WITH_TIMEOUT(shown("speedMenu"), 15000);
    auto choose = [&](int index) {
        click("speedMenu");
        QTRY_COMPARE(items("speedChoice").size(), player->rateChoices().size());
        QQuickItem* entry = items("speedChoice").at(index);
        QTRY_VERIFY(isShown(entry));
        click(entry);
        QTRY_VERIFY(!isShown(entry));
    };
    const int fast = int(player->rateChoices().indexOf(1.5));
    QVERIFY(fast >= 0);
    for (int round = 0; round < 2; ++round) {
        choose(fast);
        QCOMPARE(player->rate(), 1.5);
        // Opened again, the menu marks the speed set and no other.
        click("speedMenu");
        QTRY_VERIFY(isShown(items("speedChoice").value(fast)));
        const QList<QQuickItem*> entries = items("speedChoice");
        QCOMPARE(entries.size(), player->rateChoices().size());
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(entries.at(i)->property("marked").toBool(), i == fast);
        QTest::keyClick(m_main->view(), Qt::Key_Escape);
        QTRY_VERIFY(!isShown(entries.at(fast)));
    }
}

// "After this video", chosen while it is already set, keeps the timer and its mark.
void TestPlayerWeb::sleepAfterThisVideoChosenAgainStaysChosen()
{
    start();
    auto* sleep = m_main->service<AutoplaySleep>();
    m_main->service<Router>()->push("/watch/demo-1");
    QTRY_VERIFY_WITH_TIMEOUT(shown("sleepMenu"), 15000);
    for (int round = 0; round < 2; ++round) {
        click("sleepMenu");
        QQuickItem* entry = nullptr;
        QTRY_VERIFY((entry = WindowFixture::item("sleepAtEnd")) && isShown(entry));
        QCOMPARE(entry->property("marked").toBool(), round > 0);
        click(entry);
        QTRY_VERIFY(!isShown(entry));
        QVERIFY(sleep->isSleepAtEnd());
        click("sleepMenu");
        QTRY_VERIFY(isShown(entry));
        QVERIFY(entry->property("marked").toBool());
        QTest::keyClick(m_main->view(), Qt::Key_Escape);
        QTRY_VERIFY(!isShown(entry));
    }
}

// A timestamp in a comment, clicked far down the page, seeks and scrolls the page back up
// until the whole player shows below the top bar.
void TestPlayerWeb::aCommentTimestampBringsThePlayerIntoView()
{
    useCatalogue("catalogue/basic.json");
    start();
    auto* player = m_main->service<PlayerController>();
    m_main->service<Router>()->push("/watch/v01");
    QTRY_COMPARE_WITH_TIMEOUT(player->videoId(), QStringLiteral("v01"), 15000);
    QTRY_VERIFY(shown("showComments"));
    click("showComments");
    QTRY_VERIFY_WITH_TIMEOUT(shown("commentText"), 15000);
    QQuickItem* content = item(m_main, "watchContent");
    auto* watch = content ? content->findChild<WatchState*>() : nullptr;
    QVERIFY(watch);
    QQuickItem* scroller = item(m_main, "appScroller");
    QQuickItem* slot = item(m_main, "playerSlot");
    QVERIFY(scroller && slot);
    auto slotTop = [&] { return slot->mapToItem(scroller, QPointF(0, 0)).y(); };
    // Down at the comments, the player out of sight.
    QTRY_VERIFY(scroller->property("contentHeight").toDouble() > scroller->height() + slot->height());
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    QVERIFY(slotTop() + slot->height() <= 0);
    QVERIFY(watch->openCommentLink("t:75"));
    QCOMPARE(player->currentTime(), 75.0);
    QTRY_VERIFY(slotTop() >= 52 - 0.5 && slotTop() + slot->height() <= scroller->height() + 0.5);
    // Anything else in a comment moves nothing.
    const double at = scroller->property("contentY").toDouble();
    QVERIFY(!watch->openCommentLink("https://example.invalid/"));
    QCOMPARE(scroller->property("contentY").toDouble(), at);
}

// The like count says what it counts to a screen reader and on hover; a saved video's
// bookmark is filled.
void TestPlayerWeb::watchPageLikesAndSavedState()
{
    useCatalogue("catalogue/basic.json");
    Storage(m_db).writeRaw("sv.settings.v1", R"({"uiLanguage":"en"})");
    start();
    m_main->service<Router>()->push("/watch/v01");
    QTRY_VERIFY_WITH_TIMEOUT(shown("likesRow"), 15000);
    QQuickItem* likes = item(m_main, "likesRow");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(likes);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("56 likes"));
    QTest::mouseMove(m_main->view(), likes->mapToScene(QPointF(likes->width() / 2, likes->height() / 2)).toPoint());
    QTRY_COMPARE(text("toolTipText"), QStringLiteral("56 likes"));

    QQuickItem* save = item(m_main, "saveButton");
    QVERIFY(save);
    QVERIFY(!save->property("iconFilled").toBool());
    click(save);
    QTRY_VERIFY(save->property("iconFilled").toBool());
    QCOMPARE(save->property("iconName").toString(), QStringLiteral("bookmark"));
}

// The watch page's title is a heading the viewer can reach with Tab and select with the
// keyboard or the mouse, shown as written.
void TestPlayerWeb::theTitleIsSelectableAndReachedByTheKeyboard()
{
    useCatalogue("catalogue/hostile/markup-catalogue.json");
    start();
    m_main->service<Router>()->push("/watch/vm1");
    QTRY_VERIFY_WITH_TIMEOUT(shown("watchTitle"), 15000);
    QQuickItem* title = WindowFixture::item("watchTitle");
    QTRY_VERIFY(title->property("text").toString().contains("<u>under</u>"));
    QCOMPARE(title->property("textFormat").toInt(), 0); // plain text
    QVERIFY(title->property("readOnly").toBool());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(title);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Heading);
    QCOMPARE(face->text(QAccessible::Name), title->property("text").toString());

    // Tab goes on from the controls above it to the title.
    QQuickItem* before = WindowFixture::item("fullscreenButton");
    QVERIFY(before);
    before->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12 && !title->hasActiveFocus(); ++i)
        QTest::keyClick(m_main->view(), Qt::Key_Tab);
    QVERIFY(title->hasActiveFocus());
    QTest::keyClick(m_main->view(), Qt::Key_Home);
    QTest::keyClick(m_main->view(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(title->property("selectedText").toString(), title->property("text").toString());
    // Typing changes nothing.
    QTest::keyClick(m_main->view(), Qt::Key_X);
    QVERIFY(title->property("text").toString().contains("<u>under</u>"));

    // And the mouse selects it too: a drag across its first line.
    title->setProperty("cursorPosition", 0);
    QCOMPARE(title->property("selectedText").toString(), QString());
    const QPointF from = title->mapToScene(QPointF(1, 12));
    const QPointF to = title->mapToScene(QPointF(std::min(200.0, title->width() - 1), 12));
    QTest::mousePress(m_main->view(), Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(m_main->view(), ((from + to) / 2).toPoint());
    QTest::mouseMove(m_main->view(), to.toPoint());
    QTest::mouseRelease(m_main->view(), Qt::LeftButton, {}, to.toPoint());
    QTRY_VERIFY(!title->property("selectedText").toString().isEmpty());
}

// The playlist beside the video: the shared rows, the current one marked, in the
// viewer's order of the list.
void TestPlayerWeb::watchPagePlaylistPanel()
{
    useCatalogue("catalogue/browse.json");
    start();
    m_main->service<Router>()->push("/watch/b01?list=pl-hope-1");
    QTRY_VERIFY_WITH_TIMEOUT(shown("playlistPanel"), 15000);
    QQuickItem* panel = WindowFixture::item("playlistPanel");
    QTRY_COMPARE(findItems(panel, "playlistRow").size(), 5);
    QVERIFY(findItem(panel, "orderSwitch"));
    auto idOf = [](QQuickItem* row) {
        return row->property("video").value<Video>().id;
    };
    auto rowIds = [&] {
        QStringList ids;
        QList<QQuickItem*> rows = findItems(panel, "playlistRow");
        std::sort(rows.begin(), rows.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        for (QQuickItem* r : rows)
            ids << idOf(r);
        return ids;
    };
    QCOMPARE(rowIds(), (QStringList{"b05", "b01", "b09", "b03", "b07"}));
    for (QQuickItem* r : findItems(panel, "playlistRow"))
        QCOMPARE(r->property("current").toBool(), idOf(r) == u"b01");
    QTest::qWait(800);
    const QString shots = qEnvironmentVariable("ELMIRO_SHOT_DIR");
    if (!shots.isEmpty())
        m_main->view()->grabWindow().save(shots + "/watch-playlist-wide.png");

    // Newest first, as the viewer chose it for this list.
    m_main->service<PlaylistOrderStore>()->setNewestFirst("pl-hope-1", true);
    QTRY_VERIFY(rowIds() != (QStringList{"b05", "b01", "b09", "b03", "b07"}));
    QCOMPARE(rowIds().size(), 5);
    resize(QSize(1000, 800));
    QTest::qWait(800);
    if (!shots.isEmpty())
        m_main->view()->grabWindow().save(shots + "/watch-playlist-narrow.png");
}

void TestPlayerWeb::thePlaylistPanelShowsTheCurrentRowAThirdDown_data()
{
    QTest::addColumn<QString>("videoId");
    QTest::addColumn<QString>("where"); // "third", "top" or "end" of the rows
    // The list holds f39 to f00, oldest first.
    QTest::newRow("in the middle: a third down") << "f19" << "third";
    QTest::newRow("second: the rows start at the top") << "f38" << "top";
    QTest::newRow("last: the rows end at the bottom") << "f00" << "end";
}

// In a long playlist the box of rows scrolls so that the current row's top is one third
// of the box's height below the box's top, as far as the rows go; and again when the
// order of the list changes the position.
void TestPlayerWeb::thePlaylistPanelShowsTheCurrentRowAThirdDown()
{
    QFETCH(QString, videoId);
    QFETCH(QString, where);
    useCatalogue("catalogue/longfeed.json");
    start();
    m_main->service<Router>()->push("/watch/" + videoId + "?list=pl-long");
    QTRY_VERIFY_WITH_TIMEOUT(shown("playlistPanelRows"), 15000);
    QQuickItem* rows = WindowFixture::item("playlistPanelRows");
    auto currentRow = [&]() -> QQuickItem* {
        for (QQuickItem* r : findItems(rows, "playlistRow"))
            if (r->property("current").toBool() && isShown(r))
                return r;
        return nullptr;
    };
    auto checkPlace = [&](const QString& place) {
        QTRY_VERIFY(currentRow());
        QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
        const double height = rows->height();
        const double contentY = rows->property("contentY").toDouble();
        const double originY = rows->property("originY").toDouble();
        const double contentHeight = rows->property("contentHeight").toDouble();
        QVERIFY2(contentHeight > 2 * height, qPrintable(QString::number(contentHeight)));
        const double top = currentRow()->mapToItem(rows, QPointF(0, 0)).y();
        const QString seen = QStringLiteral("row top %1 in a box %2 high, contentY %3 of %4")
                                 .arg(top).arg(height).arg(contentY - originY).arg(contentHeight);
        if (place == u"third")
            QVERIFY2(std::abs(top - std::round(height / 3)) <= 1, qPrintable(seen));
        else if (place == u"top")
            QVERIFY2(std::abs(contentY - originY) <= 0.5 && top < height / 3, qPrintable(seen));
        else
            QVERIFY2(std::abs(contentY - originY - (contentHeight - height)) <= 1 && top > height / 3,
                     qPrintable(seen));
    };
    checkPlace(where);
    // Newest first: the list turns round, the current row moves, the box follows it.
    auto* watch = WindowFixture::item("watchContent")->findChild<WatchState*>();
    QVERIFY(watch);
    const int position = watch->position();
    m_main->service<PlaylistOrderStore>()->setNewestFirst("pl-long", true);
    QTRY_COMPARE(watch->position(), 39 - position);
    checkPlace(where == u"third" ? QStringLiteral("third") : where == u"top" ? QStringLiteral("end") : QStringLiteral("top"));
}

// Titles that are markup show as written on the watch page: the video's, and a chapter's
// in its row and in its tooltip.
void TestPlayerWeb::watchPageShowsCatalogueTextAsWritten()
{
    useCatalogue("catalogue/hostile/markup-catalogue.json");
    start();
    m_main->service<Router>()->push("/watch/vm1");
    QTRY_VERIFY_WITH_TIMEOUT(shown("chapterEntry"), 15000);
    QTRY_VERIFY(plainTextsShowing("<u>under</u><img src=") >= 1);
    const QString chapter = QStringLiteral("<b>bold</b><img src=");
    QTRY_VERIFY(plainTextsShowing(chapter) >= 1);
    const int before = plainTextsShowing(chapter);
    // Once the page has its width, the chapter row is hovered where it shows.
    QTRY_VERIFY(WindowFixture::item("chapters")->width() > 300);
    QQuickItem* entry = WindowFixture::item("chapterEntry");
    scrollIntoView(entry);
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
    QVERIFY(centre.y() < m_main->view()->height());
    QTest::mouseMove(m_main->view(), centre.toPoint());
    QTRY_COMPARE(plainTextsShowing(chapter), before + 1);
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    elmiro::startSharedGlContext();
    QTEST_SET_MAIN_SOURCE_PATH
    TestPlayerWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playerweb.moc"
