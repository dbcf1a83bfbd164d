#include "appconfig.h"
#include "librarystore.h"
#include "playercontroller.h"
#include "playerinstall.h"
#include "playerprotocol.h"
#include "playerstandin.h"
#include "router.h"
#include "settings.h"
#include "sharedglcontext.h"
#include "shell.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)

using namespace elmiro;
using namespace elmiro::player;

namespace {

// The running animations of the window whose item, or an item above it, is hidden, by
// the item's object name or class.
QStringList animationsRunningUnseen(QQuickItem* root)
{
    QStringList found;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        // Inside the web view are the engine's own items, none of ours.
        if (item->objectName() != u"playerWebView")
            pending << item->childItems();
        for (QObject* child : item->children()) {
            if (child->inherits("QQuickAbstractAnimation") && child->property("running").toBool()
                && !isShown(item))
                found << (item->objectName().isEmpty()
                              ? QString::fromLatin1(item->metaObject()->className())
                              : item->objectName());
        }
    }
    return found;
}

// Counts the frames a window swaps.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow* window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, &m_context, [this] { ++m_frames; },
                         Qt::DirectConnection);
    }
    int frames() const { return m_frames; }
    // True once a span of `ms` went by without a frame; the span starts again with each
    // frame. A window that keeps drawing never gets there.
    bool stillFor(int ms)
    {
        const int seen = m_frames;
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < ms) {
            QTest::qWait(20);
            if (m_frames != seen)
                return false;
        }
        return true;
    }

private:
    QObject m_context;
    std::atomic<int> m_frames{0};
};

} // namespace

// A window of ours draws a frame only when something in it changed: nothing animates out
// of sight, and the player's cover of the page's slot moves with the slot and is left
// alone while the slot stands still.
class TestStillWindow : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aStillWindowDrawsNothing_data();
    void aStillWindowDrawsNothing();
    void theCoverFollowsTheSlotAsItMoves();
    void theVideoIsDrawnAsItComes();

public:
    TestStillWindow()
        : WindowFixture({.player = installPlayer})
    {}

private:
    // The watch page of a demo video, loaded and paused in its slot.
    void openPausedVideo();

    PlayerStandin m_standin;
    AppConfig m_config;
};

void TestStillWindow::initTestCase()
{
    QVERIFY(m_standin.start(300));
    m_config = AppConfig::current();
    AppConfig config = AppConfig::fromBuild(QProcessEnvironment(), false);
    config.playerHost = m_standin.address();
    AppConfig::setCurrent(config);
}

void TestStillWindow::init()
{
    setUp();
    consent();
}

void TestStillWindow::cleanup()
{
    tearDown();
}

void TestStillWindow::openPausedVideo()
{
    auto* player = m_main->service<PlayerController>();
    m_main->service<Settings>()->setAutoFloat(false);
    player->requestStart(QStringLiteral("demo-2"));
    m_main->service<Router>()->push(QStringLiteral("/watch/demo-2"));
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Slot);
    player->pause();
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 10000);
}

void TestStillWindow::aStillWindowDrawsNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("home page") << "home";
    QTest::newRow("watch page, video paused in its slot") << "watch";
}

void TestStillWindow::aStillWindowDrawsNothing()
{
    QFETCH(QString, state);
    start();
    if (state != u"home")
        openPausedVideo();
    // What is out of sight does not animate.
    QTRY_COMPARE(animationsRunningUnseen(m_main->view()->contentItem()), QStringList());

    // Once pictures and the page's own short transitions are done, no frame at all.
    FrameCounter counter(m_main->view());
    QTRY_VERIFY_WITH_TIMEOUT(counter.stillFor(700), 15000);
    // A change of ours is drawn: the window is not simply stopped.
    const int before = counter.frames();
    m_main->view()->contentItem()->setOpacity(0.99);
    QTRY_VERIFY(counter.frames() > before);
}

void TestStillWindow::theCoverFollowsTheSlotAsItMoves()
{
    start();
    openPausedVideo();
    QQuickItem* slot = item(QStringLiteral("playerSlot"));
    QQuickItem* container = item(QStringLiteral("playerContainer"));
    QVERIFY(slot && container);
    auto* scroller = m_main->service<Shell>()->scroller();
    QVERIFY(scroller);
    const auto rectOf = [](QQuickItem* i) {
        return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
    };
    // Where the cover should be: the slot, less what the top bar hides of it.
    const auto expected = [&] {
        QRectF r = rectOf(slot);
        r.setTop(r.top() + slotClip(r.top(), r.height(), scroller->mapToScene(QPointF(0, 0)).y()));
        return r;
    };
    QTRY_COMPARE(rectOf(container), expected());

    // Scrolled by 120 px, the slot's top goes under the top bar: the cover follows in the
    // same turn of the event loop, before any frame.
    const double contentY = scroller->property("contentY").toDouble();
    scroller->setProperty("contentY", contentY + 120);
    QCOMPARE(rectOf(container), expected());
    QVERIFY(rectOf(container).height() < rectOf(slot).height());
    scroller->setProperty("contentY", contentY);
    QCOMPARE(rectOf(container), expected());

    // A narrower window lays the page out again: the cover goes with the slot.
    const QRectF wide = rectOf(slot);
    resize(QSize(900, 760));
    QTRY_VERIFY(rectOf(slot) != wide);
    QTRY_COMPARE(rectOf(container), expected());
}

void TestStillWindow::theVideoIsDrawnAsItComes()
{
    start();
    auto* player = m_main->service<PlayerController>();
    openPausedVideo();
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
    QQuickItem* view = item(QStringLiteral("playerWebView"));
    QVERIFY(view);
    // Nothing above the web view draws it into a texture of its own first: a frame of the
    // video is one frame of the window.
    const auto layered = [view] {
        QStringList found;
        for (QQuickItem* i = view; i; i = i->parentItem())
            if (QQmlProperty::read(i, QStringLiteral("layer.enabled")).toBool())
                found << (i->objectName().isEmpty() ? QString::fromLatin1(i->metaObject()->className())
                                                    : i->objectName());
        return found;
    };
    const auto corners = [view] {
        return QPair<double, double>(view->property("topRadius").toDouble(),
                                     view->property("bottomRadius").toDouble());
    };
    using Corners = QPair<double, double>;
    // The page in the view rounds the picture as the player's place wants it.
    QCOMPARE(layered(), QStringList());
    QTRY_COMPARE(corners(), Corners(16, 16));

    // Under the top bar the picture's top is a straight cut.
    auto* scroller = m_main->service<Shell>()->scroller();
    scroller->setProperty("contentY", 120);
    QTRY_COMPARE(corners(), Corners(0, 16));
    scroller->setProperty("contentY", 0);
    QTRY_COMPARE(corners(), Corners(16, 16));

    player->toggleFullscreen();
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Fullscreen);
    QTRY_COMPARE(corners(), Corners(0, 0));
    player->toggleFullscreen();
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Slot);

    m_main->service<Router>()->push(QStringLiteral("/"));
    QTRY_COMPARE(player->mode(), PlayerController::Mode::Mini);
    QCOMPARE(layered(), QStringList());
    QTRY_COMPARE(corners(), Corners(0, 16));
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    elmiro::startSharedGlContext();
    QTEST_SET_MAIN_SOURCE_PATH
    TestStillWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stillwindow.moc"
