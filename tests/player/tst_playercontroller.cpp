/*
 * Drives the main window's player, and the floating window's page beside it, by passing in frame
 * messages and host events and then checking modes, stored progress, posted commands and window
 * calls. A test loads a video and reports its frame as created before sending messages, because
 * messages are matched to the current frame id. Commands leave through the post signal, which a
 * spy collects. Time comes from one hand-set number that player, library and autoplay read through
 * their clocks. The floating window is a second fake bridge on the same event bus; its events
 * arrive through the event loop, so tests wait for their effects.
 */
#include "autoplaysleep.h"
#include "bounds.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "floatlink.h"
#include "floatpage.h"
#include "keyvaluedatabase.h"
#include "librarystore.h"
#include "playercontroller.h"
#include "router.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "watchrules.h"
#include "watchstate.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QStyleHints>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace elmiro::player;

namespace {

// Serves both as the address the frame is loaded from and as the origin given with its messages.
// The two must agree: a message with another origin is ignored, as
// messagesOfAReplacedFrameChangeNothing checks.
const QString kHost = QStringLiteral("http://127.0.0.1:8123");

// A catalogue video as the watch page receives it.
Video catalogueVideo(const QString& id, const QString& title)
{
    // Videos made here share one youtubeId, so tests tell them apart by id and title. The id also
    // ends up in the route: id "b" becomes "/watch/b".
    Video v;
    v.id = id;
    v.youtubeId = QStringLiteral("dQw4w9WgXcQ");
    v.title = title;
    return v;
}

// Derives the other fields from the id: "a" gives "yt_a_0000" and "Title a". Two calls with the
// same id give equal videos, which the row "the same video again" needs in order to expect no
// signal.
PlayerVideo video(const QString& id)
{
    return {id, QStringLiteral("yt_") + id + QStringLiteral("_0000"), QStringLiteral("Title ") + id,
            QStringLiteral("Channel"), {}};
}

// A window handle the fake bridge can hand out.
class FakeWindow : public WindowHandle {
public:
    using WindowHandle::WindowHandle;
    // Has to equal the key under which tests put the window into the bridge's windows, and the
    // label of the second bridge that plays the floating window.
    QString label() const override { return QStringLiteral("float"); }
    // Stands in for closing the native window. The object itself stays alive on the test's stack,
    // so a test can still read the flag afterwards.
    void destroyWindow() override
    {
        // Set before the signal, so a slot called directly by it already sees the window as gone.
        destroyed = true;
        emit windowDestroyed();
    }
    bool destroyed = false;
};

} // namespace

// The main window's player with real storage and library, a fake host and a fake clock;
// the frame's messages are given to it as the host page passes them on.
class TestPlayerController : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row as well as around each plain test, so no
    // row sees the storage or player of the one before.
    void init();
    void cleanup();
    // A slot ending in _data only fills the table for the slot of the same name; Qt Test then
    // calls that one once per row.
    void transitions_data();
    void transitions();
    void eachPropertySignalsOnlyItsOwnChange_data();
    void eachPropertySignalsOnlyItsOwnChange();
    void aSlotThatGoesReleasesItself();
    void aSlotInThePlaceOfOneThatWentIsANewSlot();
    void readySendsRateThenPlayForAPendingStart();
    void eventsRecordWatchingAndProgress();
    void reportsBeforePlayingKeepTheStoredPosition_data();
    void reportsBeforePlayingKeepTheStoredPosition();
    void floatReportsBeforePlayingKeepTheStoredPosition_data();
    void floatReportsBeforePlayingKeepTheStoredPosition();
    void quitKeepsThePositionPlayedSinceTheLastReport_data();
    void quitKeepsThePositionPlayedSinceTheLastReport();
    void numbersBeyondAnyVideoAreBounded_data();
    void numbersBeyondAnyVideoAreBounded();
    void messagesOfAReplacedFrameChangeNothing();
    void errorGivesTheVideoUpUntilAForcedLoad();
    void aFrameThatTakesLongKeepsWaiting();
    void commandsWithoutAFrameAreLost();
    void seekToOnlyTheLoadedVideo();
    void positionEstimateFollowsTheSpeed();
    void speedIsSnappedAndStored();
    void keys_data();
    void keys();
    void focusLossHandsOverAfter250ms_data();
    void focusLossHandsOverAfter250ms();
    void handOverOpensTheFloatAtThePosition();
    void floatTitleStripDragsOnlyWhenMoved_data();
    void floatTitleStripDragsOnlyWhenMoved();
    void floatOpensWhereItWasLeft_data();
    void floatOpensWhereItWasLeft();
    void anOpenNoLongerWantedClosesItself_data();
    void anOpenNoLongerWantedClosesItself();
    void thePageReloadsWhereTheFloatStopped_data();
    void thePageReloadsWhereTheFloatStopped();
    void floatReturnLoadsAndStartsTheVideo();
    void floatPageReportsAndForwardsTimerCommands();
    void closingTheFloatAt42RecordsProgress42();
    void floatResizeGrips_data();
    void floatResizeGrips();
    void endOfAVideoCountsDownToTheNext_data();
    void endOfAVideoCountsDownToTheNext();
    void theResumeNoticeGoesOnceTheVideoPlaysOn();
    void theWebViewGoesOnceNoVideoIsOpen_data();
    void theWebViewGoesOnceNoVideoIsOpen();

private:
    // Can be called again within a test to stand for a new start of the application: the new
    // player reads what the earlier one stored.
    void makeController();
    // Plays the view's part in reporting that the wanted frame now exists. Until then commands are
    // dropped, not queued.
    void frameReady();
    void event(const char* type, const QJsonObject& data = {});
    // Page events written as "state 5 0 60" (code, time, duration) or "progress 2 60".
    void events(const QStringList& steps);
    // A watch page of `shown` on this window's player, library and router, as QML makes it.
    void openWatchPage(WatchState& page, AutoplayChain& chain, const Video& shown);
    // The stored position of a video as "time/duration", or "none".
    QString stored(const QString& id) const;
    // Reading empties the spy, so a second call returns only what was posted since the first.
    QStringList sentCommands();

    // The members are declared in the order they depend on each other. C++ destroys them in
    // reverse, so the player would go before the library, and the database before the directory
    // its file is in.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared, so that a test can open a second Storage on the same database, as
    // floatOpensWhereItWasLeft does for the floating window.
    std::shared_ptr<KeyValueDatabase> m_db;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<LibraryStore> m_library;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<FakeHostBridge> m_bridge;
    std::unique_ptr<AutoplaySleep> m_autoplay;
    std::unique_ptr<PlayerController> m_player;
    // Bound to one player object. makeController therefore replaces it together with the player; a
    // spy left from before would record nothing of the new one.
    std::unique_ptr<QSignalSpy> m_posts;
    // Milliseconds. The clocks read this field at each call, so adding to it moves the time of
    // player, library and autoplay together; real timers, such as the one for focus loss, do not
    // follow it.
    qint64 m_now = 1'700'000'000'000;
};

void TestPlayerController::init()
{
    // A new directory per row gives an empty database. Replacing the pointer deletes the previous
    // directory, whose database cleanup has let go of by then.
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("storage.sqlite3"));
    m_storage = std::make_unique<Storage>(m_db);
    m_texts = std::make_unique<Texts>(nullptr);
    // Gives the texts a known language, so that results such as rateText can be compared
    // literally; the row "language" later switches to another one to see what changes.
    m_texts->setLanguage("en");
    m_settings = std::make_unique<Settings>(*m_storage, *m_texts);
    m_library = std::make_unique<LibraryStore>(*m_storage, *m_texts, LibraryStore::Role::Main,
                                               [this] { return m_now; }, nullptr);
    m_router = std::make_unique<Router>(QStringLiteral("/"), nullptr);
    m_bus = std::make_unique<EventBus>();
    // The label decides which events arrive here: those addressed to "main". Tests add a bridge
    // labelled "float" on the same bus to speak as the other window.
    m_bridge = std::make_unique<FakeHostBridge>(QStringLiteral("main"), *m_bus);
    m_autoplay = std::make_unique<AutoplaySleep>(m_storage.get(), m_texts.get());
    // Lets a sleep timer run out by moving m_now and calling tick, without waiting for real
    // minutes.
    m_autoplay->setClock([this] { return m_now; });
    makeController();
}

void TestPlayerController::makeController()
{
    // The spy is connected to the old player, so it is dropped before that player is replaced.
    m_posts.reset();
    // The new player is constructed before the assignment destroys the old one. What the old one
    // writes only while going away would come too late for the new one's constructor; the speed is
    // stored at once and so is found.
    m_player = std::make_unique<PlayerController>(
        PlayerService::fromAddress(kHost), m_bridge.get(), m_storage.get(), m_library.get(),
        m_settings.get(), m_router.get(), m_texts.get(), m_autoplay.get());
    m_player->setClock([this] { return m_now; });
    // Connected after construction, so only commands posted from here on are recorded.
    m_posts = std::make_unique<QSignalSpy>(m_player.get(), &FrameHost::post);
}

// Takes the services down from user to used. The player goes before the library because its end
// can still record a position, as quitKeepsThePositionPlayedSinceTheLastReport shows. Storage goes
// after the settings and library built on it, and the database handle last.
void TestPlayerController::cleanup()
{
    m_posts.reset();
    m_player.reset();
    m_autoplay.reset();
    m_bridge.reset();
    m_library.reset();
    m_settings.reset();
    m_storage.reset();
    m_db.reset();
}

void TestPlayerController::frameReady()
{
    // The id is read at the moment of the call, since a new frame brings a new id. Step-driven
    // tests call this after each step, also when the step leaves no video.
    m_player->frameCreated(m_player->frameId());
}

void TestPlayerController::event(const char* type, const QJsonObject& data)
{
    // The envelope of a page message: a fixed source, a type, and data only where there is some.
    QJsonObject message{{"source", "sv-player"}, {"type", QLatin1StringView(type)}};
    // An event without data has no "data" key, which is how "ready" and the plain "error" are
    // delivered.
    if (!data.isEmpty())
        message.insert("data", data);
    // Uses the current frame id and the expected origin, so the message is accepted. Tests of
    // refused messages call receive themselves with other values.
    m_player->receive(kHost, m_player->frameId(), message.toVariantMap());
}

void TestPlayerController::events(const QStringList& steps)
{
    for (const QString& step : steps) {
        // The first word is the type and the rest are numbers by position: "state 5 0 60" becomes
        // state 5, time 0, duration 60, and "progress 2 60" becomes time 2, duration 60.
        const QStringList w = step.split(u' ');
        QJsonObject data;
        const bool isState = w.at(0) == u"state";
        const QStringList names = isState ? QStringList{"state", "time", "duration"}
                                          : QStringList{"time", "duration"};
        // Stops at the shorter of the two lists. "state 1 8" thus sends no duration at all, which
        // is different from sending 0, and words beyond the known names are ignored.
        for (qsizetype i = 1; i < w.size() && i <= names.size(); ++i)
            data.insert(names.at(i - 1), w.at(i).toDouble());
        event(qPrintable(w.at(0)), data);
    }
}

void TestPlayerController::openWatchPage(WatchState& page, AutoplayChain& chain, const Video& shown)
{
    // The order is id, services, video. After it the player already holds the video, so callers go
    // straight on to setSlot without loading. The page keeps pointers to the chain and services,
    // so callers declare the chain before the page and it is destroyed after it.
    page.setVideoId(shown.id);
    page.attach({.player = m_player.get(), .autoplay = m_autoplay.get(), .chain = &chain,
                 .library = m_library.get(), .router = m_router.get()});
    page.setVideo(QVariant::fromValue(shown));
}

QString TestPlayerController::stored(const QString& id) const
{
    // Builds text such as "42/90" so that rows can state the expected entry in one word. A length
    // of 0 means not known, as in "30/0". Whole numbers print without a decimal point.
    for (const ProgressEntry& p : m_library->state().progress)
        if (p.id == id)
            return QString::number(p.time) + u'/' + QString::number(p.duration);
    return QStringLiteral("none");
}

QStringList TestPlayerController::sentCommands()
{
    QStringList out;
    // The second argument of post is the command object. It is flattened to text: a seek to 119.5
    // reads "seek 119.5", a command without a number just "toggle".
    for (const QList<QVariant>& post : std::as_const(*m_posts)) {
        const QJsonObject c = post.at(1).toJsonObject();
        QString text = c.value("cmd").toString();
        for (const char* field : {"time", "delta", "rate", "level"})
            if (c.contains(QLatin1StringView(field)))
                text += u' ' + QString::number(c.value(QLatin1StringView(field)).toDouble());
        out << text;
    }
    // Without this a later comparison would see the earlier commands again.
    m_posts->clear();
    return out;
}

void TestPlayerController::transitions_data()
{
    // The words of the small step language run by transitions. "force a" is a load that insists on
    // a new frame, "carry a" announces that a should go on in fullscreen, "F" is the key, and
    // "float" is the button for the separate window.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<PlayerController::Mode>("mode");
    // Grows with each new frame and not with each load. It tells a kept frame, which plays on
    // without a break, from one made afresh: the same video loaded twice stays at 1, another video
    // gives 2.
    QTest::addColumn<int>("nonce");
    QTest::addColumn<bool>("floatOpened");

    QTest::newRow("load parks the frame off-screen") << QStringList{"load a"} << PlayerController::Mode::Parked << 1 << false;
    QTest::newRow("attach covers the slot") << QStringList{"load a", "attach a"} << PlayerController::Mode::Slot << 1 << false;
    // An attach names the video its page shows. With a loaded and b named the ids differ, so the
    // player stays parked and does not appear in the wrong page.
    QTest::newRow("attach of another video does nothing")
        << QStringList{"load a", "attach b"} << PlayerController::Mode::Parked << 1 << false;
    // No state 1 was reported, so the video counts as not playing, and leaving the page closes it
    // instead of docking or floating it.
    QTest::newRow("leaving a paused video closes")
        << QStringList{"load a", "attach a", "release"} << PlayerController::Mode::None << 1 << false;
    QTest::newRow("leaving an ended video closes")
        << QStringList{"load a", "attach a", "play", "end", "release"} << PlayerController::Mode::None << 1 << false;
    // This row and the next differ only in the setting: a playing video that loses its page is
    // docked here, and goes to a separate window when auto-float is left on.
    QTest::newRow("leaving a playing video without auto-float docks it")
        << QStringList{"autoFloatOff", "load a", "attach a", "play", "release"} << PlayerController::Mode::Mini << 1 << false;
    QTest::newRow("leaving a playing video with auto-float floats it")
        << QStringList{"load a", "attach a", "play", "release"} << PlayerController::Mode::None << 1 << true;
    // The nonce of 1 is the point: docking and returning reuse the frame, so playback is not
    // interrupted.
    QTest::newRow("its page again: back into the slot without a new frame")
        << QStringList{"autoFloatOff", "load a", "attach a", "play", "release", "load a", "attach a"}
        << PlayerController::Mode::Slot << 1 << false;
    // The announcement is made before the load and survives it because the ids match; the attach
    // then enters fullscreen instead of the slot.
    QTest::newRow("carry-over goes straight to fullscreen")
        << QStringList{"carry a", "load a", "attach a"} << PlayerController::Mode::Fullscreen << 1 << false;
    // Loading a drops the announcement for b, so when b does come it takes the plain slot. The
    // nonce is 2 because two different videos were loaded.
    QTest::newRow("carry-over of another video is cleared by a load")
        << QStringList{"carry b", "load a", "load b", "attach b"} << PlayerController::Mode::Slot << 2 << false;
    // The order of an autoplay change: the announcement for b is made while the ended a still
    // holds the window, the release closes a without dropping it, and b's attach uses it. The
    // window has to end up fullscreen again.
    QTest::newRow("autoplay from fullscreen: the next video fills the window again")
        << QStringList{"load a", "attach a", "F", "play", "end", "carry b", "release", "load b",
                       "attach b"}
        << PlayerController::Mode::Fullscreen << 2 << false;
    QTest::newRow("fullscreen and back") << QStringList{"load a", "attach a", "F", "F"} << PlayerController::Mode::Slot << 1 << false;
    QTest::newRow("F in the page") << QStringList{"load a", "attach a", "F"} << PlayerController::Mode::Fullscreen << 1 << false;
    // Docking leaves fullscreen, but the player remembers it: the next attach restores it without
    // another "carry" or key press.
    QTest::newRow("mini keeps fullscreen for its return")
        << QStringList{"autoFloatOff", "load a", "attach a", "F", "play", "release", "attach a"}
        << PlayerController::Mode::Fullscreen << 1 << false;
    QTest::newRow("another video keeps the attached slot")
        << QStringList{"load a", "attach a", "load b"} << PlayerController::Mode::Slot << 2 << false;
    QTest::newRow("forced load makes a new frame")
        << QStringList{"load a", "attach a", "force a"} << PlayerController::Mode::Slot << 2 << false;
    QTest::newRow("error removes the player") << QStringList{"load a", "attach a", "error"} << PlayerController::Mode::None << 1 << false;
    // A plain load of the video that just failed is no retry, so no second frame is made. Only the
    // forced load in the next row raises the nonce to 2.
    QTest::newRow("same video after an error stays failed")
        << QStringList{"load a", "attach a", "error", "load a"} << PlayerController::Mode::None << 1 << false;
    QTest::newRow("forced load after an error") << QStringList{"load a", "attach a", "error", "force a"}
                                                << PlayerController::Mode::Slot << 2 << false;
    QTest::newRow("leaving a failed video closes it")
        << QStringList{"load a", "attach a", "error", "release"} << PlayerController::Mode::None << 1 << false;
    // Leaving the page closes the failed video and with it the failure, so here a plain load is
    // enough for a second frame.
    QTest::newRow("its page again after a failure: a new frame")
        << QStringList{"load a", "attach a", "error", "release", "load a", "attach a"}
        << PlayerController::Mode::Slot << 2 << false;
    QTest::newRow("close button of the mini player")
        << QStringList{"autoFloatOff", "load a", "attach a", "play", "release", "close"} << PlayerController::Mode::None << 1 << false;
    QTest::newRow("separate window button") << QStringList{"load a", "attach a", "float"} << PlayerController::Mode::None << 1 << true;
}

void TestPlayerController::transitions()
{
    QFETCH(QStringList, steps);
    QFETCH(PlayerController::Mode, mode);
    QFETCH(int, nonce);
    QFETCH(bool, floatOpened);
    // One object serves as the slot for each attach in the row, so returning to a page means
    // attaching the same pointer again. It lives until the function ends, while the player still
    // exists.
    QObject slot;
    for (const QString& step : steps) {
        // The text after the first space; a step of one word gives an empty argument that its
        // branch does not use.
        const QString arg = step.section(u' ', 1);
        if (step == u"autoFloatOff")
            m_settings->setAutoFloat(false);
        else if (step.startsWith(u"load "))
            m_player->load(video(arg), 0);
        else if (step.startsWith(u"force "))
            m_player->load(video(arg), 0, true);
        else if (step.startsWith(u"attach "))
            m_player->attachSlot(&slot, arg);
        else if (step.startsWith(u"carry "))
            m_player->continueInFullscreen(arg);
        else if (step == u"release")
            m_player->releaseSlot(&slot);
        else if (step == u"play")
            event("state", {{"state", 1}});
        else if (step == u"end")
            event("state", {{"state", 0}});
        else if (step == u"error")
            event("error");
        else if (step == u"F")
            QVERIFY(m_player->handleKey(Qt::Key_F, 0, false));
        else if (step == u"close")
            m_player->close();
        else if (step == u"float")
            m_player->handToFloat(true);
        // The view would create the frame soon after it is asked for. Doing it after each step
        // lets the next step's events and keys reach the player.
        frameReady();
    }
    QCOMPARE(m_player->mode(), mode);
    QCOMPARE(m_player->nonce(), nonce);
    // The whole log of invoked commands is searched, so a window opened at any step of the row
    // counts, not only at the last.
    bool opened = false;
    for (const auto& [name, args] : std::as_const(m_bridge->invoked))
        opened = opened || name == u"open_float_window";
    QCOMPARE(opened, floatOpened);
    // The window follows the player into and out of fullscreen.
    QCOMPARE(m_bridge->fullscreen, mode == PlayerController::Mode::Fullscreen);
}

void TestPlayerController::eachPropertySignalsOnlyItsOwnChange_data()
{
    // The steps in "before" run without being watched; only the signals of the single step are
    // compared.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("changed"); // the signals, sorted

    // Stands both for no preparation and for no expected signals.
    const QStringList none;
    const QStringList inSlot{"load a", "attach a"};
    QTest::newRow("load") << none << "load a" << QStringList{"modeChanged", "videoChanged"};
    QTest::newRow("the same video again") << QStringList{"load a"} << "load a" << none;
    // The id is the same and only the title differs, so the video's data changes while mode and
    // frame stay.
    QTest::newRow("another title of it") << QStringList{"load a"} << "retitle a"
                                         << QStringList{"videoChanged"};
    QTest::newRow("attach") << QStringList{"load a"} << "attach a"
                            << QStringList{"modeChanged", "slotChanged"};
    QTest::newRow("attach again") << inSlot << "attach a" << none;
    QTest::newRow("play") << inSlot << "play" << QStringList{"playingChanged"};
    QTest::newRow("end") << inSlot + QStringList{"play"} << "end"
                         << QStringList{"endedChanged", "playingChanged"};
    QTest::newRow("fullscreen") << inSlot << "F" << QStringList{"fullscreenChanged", "modeChanged"};
    // The text is derived from the speed, so both signals are due. The language row is the other
    // half: the text changes alone while the speed stays.
    QTest::newRow("speed") << inSlot << "rate 1.5" << QStringList{"rateChanged", "rateTextChanged"};
    QTest::newRow("the same speed") << QStringList{"rate 1.5"} << "rate 1.5" << none;
    QTest::newRow("language") << none << "language uk" << QStringList{"rateTextChanged"};
    QTest::newRow("error") << inSlot << "error" << QStringList{"failedChanged", "modeChanged"};
    QTest::newRow("docked") << QStringList{"autoFloatOff"} + inSlot + QStringList{"play"} << "release"
                            << QStringList{"miniChanged", "modeChanged", "slotChanged"};
    QTest::newRow("close") << inSlot << "close"
                           << QStringList{"modeChanged", "slotChanged", "videoChanged"};
}

void TestPlayerController::eachPropertySignalsOnlyItsOwnChange()
{
    QFETCH(QStringList, before);
    QFETCH(QString, step);
    QFETCH(QStringList, changed);
    QObject slot;
    // Runs one step of the row. It captures the slot by reference, so preparation and watched step
    // use the same slot object.
    const auto run = [&](const QString& s) {
        const QString arg = s.section(u' ', 1);
        if (s == u"autoFloatOff")
            m_settings->setAutoFloat(false);
        else if (s.startsWith(u"load "))
            m_player->load(video(arg), 0);
        else if (s.startsWith(u"retitle ")) {
            // Appending to the title makes a video that is not equal to the loaded one but has its
            // id: "Title a" becomes "Title a (2)".
            PlayerVideo v = video(arg);
            v.title += QStringLiteral(" (2)");
            m_player->load(v, 0);
        } else if (s.startsWith(u"attach "))
            m_player->attachSlot(&slot, arg);
        else if (s == u"release")
            m_player->releaseSlot(&slot);
        else if (s == u"play")
            event("state", {{"state", 1}});
        else if (s == u"end")
            event("state", {{"state", 0}});
        else if (s == u"error")
            event("error");
        else if (s == u"F")
            m_player->toggleFullscreen();
        else if (s.startsWith(u"rate "))
            m_player->setRate(arg.toDouble());
        else if (s.startsWith(u"language "))
            m_texts->setLanguage(arg);
        else if (s == u"close")
            m_player->close();
        frameReady();
    };
    for (const QString& s : std::as_const(before))
        run(s);
    // The names are turned into signal signatures below. Their order is free, because the emitted
    // names are sorted before the comparison; the rows for their part must list theirs sorted.
    const QStringList watched{"videoChanged",    "slotChanged",    "miniChanged",
                              "playingChanged",  "failedChanged",  "slowChanged",
                              "rateChanged",     "rateTextChanged", "fullscreenChanged",
                              "endedChanged",    "modeChanged"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const QString& name : watched) {
        // The leading "2" is what Qt's SIGNAL macro puts before a signature, needed here because
        // the names are only known at run time. A misspelt name gives an invalid spy, which the
        // next check catches instead of passing as a signal that was not sent.
        spies.push_back(std::make_unique<QSignalSpy>(m_player.get(), ("2" + name + "()").toLatin1()));
        QVERIFY(spies.back()->isValid());
    }
    // The general signal is checked in one direction only: it has to come when something changed.
    // For steps that change nothing it is not examined.
    QSignalSpy any(m_player.get(), &PlayerController::stateChanged);
    run(step);
    QStringList emitted;
    for (qsizetype i = 0; i < watched.size(); ++i) {
        // A second emission for one step would make bindings evaluate twice, so more than one
        // fails even if the signal was expected.
        QVERIFY2(spies[i]->size() <= 1, qPrintable(watched[i]));
        if (spies[i]->size() == 1)
            emitted << watched[i];
    }
    emitted.sort();
    QCOMPARE(emitted, changed);
    // The observers of the whole state hear of every change.
    if (!changed.isEmpty())
        QVERIFY(!any.isEmpty());
}

void TestPlayerController::aSlotInThePlaceOfOneThatWentIsANewSlot()
{
    // The next page's slot may take the memory of the one that went, in the same turn:
    // the view that follows the slot still hears of it.
    std::optional<QObject> slot;
    // An optional keeps its value inside itself, so reset followed by emplace builds the new
    // object at the same address. Comparing pointers alone would take the new slot for the old
    // one.
    slot.emplace();
    m_player->load(video("a"), 0);
    m_player->attachSlot(&*slot, "a");
    frameReady();
    QSignalSpy changed(m_player.get(), &PlayerController::slotChanged);
    slot.reset();
    slot.emplace();
    m_player->attachSlot(&*slot, "a");
    // The loss of the old slot and the arrival of the new one make one signal together, counted
    // from before the reset.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_player->slot(), &*slot);
    QCOMPARE(m_player->mode(), PlayerController::Mode::Slot);
}

void TestPlayerController::aSlotThatGoesReleasesItself()
{
    // With auto-float off, a playing video that loses its slot is docked, which makes the outcome
    // visible as Mini.
    m_settings->setAutoFloat(false);
    auto* slot = new QObject;
    m_player->load(video("a"), 0);
    m_player->attachSlot(slot, "a");
    frameReady();
    event("state", {{"state", 1}});
    // No releaseSlot call is made: the player has to notice the destruction itself. It acts on it
    // later in the event loop, hence the waiting comparison.
    delete slot;
    QTRY_COMPARE(m_player->mode(), PlayerController::Mode::Mini);

    // The next page takes over within the same turn: no docking, no floating window.
    m_settings->setAutoFloat(true);
    // Attaching brings the docked player back into a slot. Auto-float is on now, so a release
    // carried out too early would open a window and show up in the invoked list.
    auto* first = new QObject;
    m_player->attachSlot(first, "a");
    QCOMPARE(m_player->mode(), PlayerController::Mode::Slot);
    delete first;
    QObject second;
    m_player->load(video("b"), 0);
    m_player->attachSlot(&second, "b");
    // Gives the postponed release its turn. It has to find that another slot has taken over and
    // leave that one alone.
    QTest::qWait(20);
    QCOMPARE(m_player->mode(), PlayerController::Mode::Slot);
    QCOMPARE(m_player->videoId(), QStringLiteral("b"));
    QVERIFY(m_bridge->invoked.isEmpty());
}

void TestPlayerController::readySendsRateThenPlayForAPendingStart()
{
    // Set while there is no frame, so nothing can be sent yet; the speed reaches the page when it
    // reports "ready".
    m_player->setRate(1.5);
    // The wish to start is noted for a video that is not loaded yet and is spent by its first
    // "ready". The second "ready" below gets the speed again but no "play".
    m_player->requestStart("a");
    m_player->load(video("a"), 30);
    frameReady();
    QCOMPARE(m_player->frameAddress(), kHost + "/?v=yt_a_0000&start=30&fs=0");
    m_posts->clear();
    event("ready");
    QCOMPARE(sentCommands(), (QStringList{"rate 1.5", "play"}));
    // The pending start was spent.
    event("ready");
    QCOMPARE(sentCommands(), QStringList{"rate 1.5"});
}

void TestPlayerController::eventsRecordWatchingAndProgress()
{
    m_player->load(video("a"), 0);
    frameReady();
    // State 3 is buffering. It counts as playing for the button, but the video enters the history
    // only with state 1.
    event("state", {{"state", 3}, {"time", 5}});
    QVERIFY(m_player->isPlaying());
    QVERIFY(!m_library->isInHistory("a"));
    event("state", {{"state", 1}});
    QVERIFY(m_library->isInHistory("a"));
    // No duration is sent, so the entry is stored with 0, meaning not known, until a later event
    // brings 600.
    event("progress", {{"time", 42}});
    const ProgressEntry p = m_library->state().progress.first();
    QCOMPARE(p.id, QStringLiteral("a"));
    QCOMPARE(p.time, 42.0);
    QCOMPARE(p.duration, 0.0);
    event("state", {{"state", 2}, {"time", 50}, {"duration", 600}});
    QVERIFY(!m_player->isPlaying());
    QCOMPARE(m_library->state().progress.first().duration, 600.0);
    event("state", {{"state", -1}});
    QVERIFY(!m_player->isPlaying());
    // State 0 marks this video as ended by its id. The next state 1 clears the mark, so a replayed
    // video is not still taken for a finished one.
    event("state", {{"state", 0}});
    QCOMPARE(m_player->ended(), QStringLiteral("a"));
    event("state", {{"state", 1}});
    QCOMPARE(m_player->ended(), QString());
}

void TestPlayerController::reportsBeforePlayingKeepTheStoredPosition_data()
{
    // Written as stored() prints it, time before duration; "none" means that no entry exists.
    QTest::addColumn<QString>("before"); // stored position before the video is opened
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("finished");
    // The watch page opens a finished video at 0 and one in progress where it stopped.
    QTest::newRow("finished, opened and left") << "300/300" << QStringList{"state 5 0 60"}
                                               << "300/300" << true;
    // Neither the pause at 0 nor the small move to 0.4 counts as playing, so the finished mark of
    // 300/300 survives.
    QTest::newRow("finished, paused and cued again")
        << "300/300" << QStringList{"state 5 0 60", "state 2 0 60", "state -1 0.4 60"}
        << "300/300" << true;
    // Once state 1 has come, positions are taken: 1.5 is stored as whole second 1, and the video
    // is no longer finished.
    QTest::newRow("finished, played again")
        << "300/300" << QStringList{"state 5 0 60", "state 1 0 60", "progress 1.5 60"}
        << "1/60" << false;
    QTest::newRow("finished, buffering counts as playing")
        << "300/300" << QStringList{"state 5 0 60", "state 3 0.2 60"} << "0/60" << false;
    // Moving from 0 to 2 is taken as a sign of playing even though no state said so.
    QTest::newRow("finished, a time that advanced without a state")
        << "300/300" << QStringList{"state 5 0 60", "progress 2 60"} << "2/60" << false;
    QTest::newRow("in progress, opened where it stopped")
        << "600/1000" << QStringList{"state 5 600 1000"} << "600/1000" << false;
    // A position before the start of 600 and one only 0.3 past it are both no sign of playing, so
    // 600 stays. Taking the first would throw the viewer back to the beginning.
    QTest::newRow("in progress, the page at 0 before its start")
        << "600/1000" << QStringList{"state 5 0 1000", "state 5 600.3 1000"} << "600/1000"
        << false;
    QTest::newRow("in progress, played on")
        << "600/1000" << QStringList{"state 5 600 1000", "state 1 600 1000", "progress 601.5 1000"}
        << "601/1000" << false;
    QTest::newRow("never played, opened and left") << "none" << QStringList{"state 5 0 60"}
                                                   << "none" << false;
    QTest::newRow("never played, played")
        << "none" << QStringList{"state 5 0 60", "state 1 0 60", "progress 3 60"} << "3/60"
        << false;
}

void TestPlayerController::reportsBeforePlayingKeepTheStoredPosition()
{
    QFETCH(QString, before);
    QFETCH(QStringList, steps);
    QFETCH(QString, after);
    QFETCH(bool, finished);
    if (before != u"none")
        m_library->setProgress("b01", before.section('/', 0, 0).toDouble(),
                               before.section('/', 1).toDouble());
    const QList<ProgressEntry> kept = m_library->state().progress;
    // A minute later, an entry written again would carry another time stamp. The comparison with
    // the kept list would then fail even if position and length were the same.
    m_now += 60000;
    // Opens the video as the page would: an entry in progress gives its own position as the start,
    // a finished one gives 0.
    m_player->load(video("b01"), m_library->resumePosition("b01"));
    frameReady();
    event("ready");
    events(steps);
    QCOMPARE(stored("b01"), after);
    if (after == before) // not even moved to the front with a new time
        QCOMPARE(m_library->state().progress, kept);
    const ProgressEntry* p = findProgress(m_library->state(), "b01");
    QCOMPARE(p && isFinished(*p), finished);
    // A new load of the same video waits for its own playing again.
    if (m_player->isPlaying()) {
        // The forced load resets what the player knows about having played, so the cued state at 0
        // that follows must not overwrite the entry.
        m_player->load(video("b01"), 0, true);
        frameReady();
        event("state", {{"state", 5}, {"time", 0}, {"duration", 60}});
        QCOMPARE(stored("b01"), after);
    }
}

void TestPlayerController::floatReportsBeforePlayingKeepTheStoredPosition_data()
{
    // Whether the video played here decides how the window's first reports are read, so the rows
    // vary both sides of the hand-over.
    QTest::addColumn<QStringList>("here"); // events in this player before the hand-over
    QTest::addColumn<QList<QJsonObject>>("reports"); // then from the floating window
    QTest::addColumn<QString>("after");
    const auto report = [](double time, bool playing) {
        return QJsonObject{{"video", video("b01").toJson()}, {"time", time}, {"duration", 60},
                           {"playing", playing}};
    };
    QTest::newRow("handed over unplayed, closed there unplayed")
        << QStringList{"state 5 0 60"} << QList<QJsonObject>{report(0, false), report(0, false)}
        << "300/300";
    QTest::newRow("handed over unplayed, played there")
        << QStringList{"state 5 0 60"} << QList<QJsonObject>{report(0, false), report(0.3, true)}
        << "0/60";
    // Not playing at the time of the report, but 7 seconds past the hand-over at 0: the move
    // itself shows that the video was played there.
    QTest::newRow("handed over unplayed, moved on there")
        << QStringList{"state 5 0 60"} << QList<QJsonObject>{report(7, false)} << "7/60";
    QTest::newRow("handed over after playing here, paused")
        << QStringList{"state 1 0 60", "state 2 4 60"} << QList<QJsonObject>{report(4, false)}
        << "4/60";
}

void TestPlayerController::floatReportsBeforePlayingKeepTheStoredPosition()
{
    QFETCH(QStringList, here);
    QFETCH(QList<QJsonObject>, reports);
    QFETCH(QString, after);
    FakeWindow window;
    // The bridge hands out this window when the player asks for "float", which is what lets the
    // open succeed.
    m_bridge->windows.insert("float", &window);
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    QSignalSpy finished(m_player->floatLink(), &FloatLink::openFinished);
    // Starts from a finished entry, so a report wrongly taken at 0 would show as "0/60".
    m_library->setProgress("b01", 300, 300);
    m_player->load(video("b01"), 0);
    frameReady();
    events(here);
    m_player->handToFloat(true);
    // The reports come only after the open is complete, so they are those of a window the player
    // knows as its own.
    QTRY_COMPARE(finished.size(), 1);
    for (const QJsonObject& r : std::as_const(reports))
        floatBridge.emitEvent("float:progress", r);
    // Events arrive in their order: once this one is in, so are those before it.
    floatBridge.emitEvent("float:progress", QJsonObject{{"video", video("z").toJson()},
                                                        {"time", 1}, {"duration", 0},
                                                        {"playing", false}});
    QTRY_COMPARE(stored("z"), QStringLiteral("1/0"));
    QCOMPARE(stored("b01"), after);
}

void TestPlayerController::quitKeepsThePositionPlayedSinceTheLastReport_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qint64>("elapsedMs"); // from the last report to the quit
    QTest::addColumn<QString>("after");
    // The last report said 10 and 1.2 s pass at normal speed: 11.2 is stored as 11. At double
    // speed the next row adds 2.4 s and stores 12.
    QTest::newRow("playing") << 1.0 << QStringList{"state 1 8 600", "progress 10 600"}
                             << qint64(1200) << "11/600";
    QTest::newRow("playing at double speed")
        << 2.0 << QStringList{"state 1 8 600", "progress 10 600"} << qint64(1200) << "12/600";
    // 59.5 plus 3 s would be 62.5, so the estimate is held at the length of 60.
    QTest::newRow("no further than the end")
        << 1.0 << QStringList{"state 1 50 60", "progress 59.5 60"} << qint64(3000) << "60/60";
    // Without a length there is no end to hold it at: 10 plus 2.5 s gives 12, and the length stays
    // 0.
    QTest::newRow("length not known yet")
        << 1.0 << QStringList{"state 1 8", "progress 10"} << qint64(2500) << "12/0";
    QTest::newRow("paused") << 1.0 << QStringList{"state 1 8 600", "state 2 10 600"}
                            << qint64(5000) << "10/600";
    // A clock that went back gives a negative span. It counts as no time, so the last report of 10
    // stands.
    QTest::newRow("clock set back") << 1.0 << QStringList{"state 1 8 600", "progress 10 600"}
                                    << qint64(-60000) << "10/600";
    QTest::newRow("never played, a finished video stays finished")
        << 1.0 << QStringList{"state 5 0 60"} << qint64(5000) << "300/300";
}

void TestPlayerController::quitKeepsThePositionPlayedSinceTheLastReport()
{
    QFETCH(double, rate);
    QFETCH(QStringList, steps);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, after);
    // A finished entry from before shows whether the quit wrote at all: the row that never played
    // has to find it unchanged.
    m_library->setProgress("b01", 300, 300);
    m_player->setRate(rate);
    m_player->load(video("b01"), 0);
    frameReady();
    events(steps);
    m_now += elapsedMs;
    // The application ends: the window's services go, the player before the library.
    m_player.reset();
    QCOMPARE(stored("b01"), after);
}

void TestPlayerController::numbersBeyondAnyVideoAreBounded_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("aTime"); // a time a video can have
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << nan << false;
    QTest::newRow("infinite") << inf << false;
    QTest::newRow("minus infinite") << -inf << false;
    QTest::newRow("negative") << -1.0 << false;
    QTest::newRow("2^63") << 9223372036854775808.0 << false;
    QTest::newRow("-2^63") << -9223372036854775808.0 << false;
    QTest::newRow("1e308") << 1e308 << false;
    // One second above the limit and the limit itself mark the boundary: the limit is still a
    // time.
    QTest::newRow("just beyond the longest") << bounds::kMaxSeconds + 1 << false;
    QTest::newRow("the longest") << bounds::kMaxSeconds << true;
    // Zero is a valid time to start or jump to, but as a length it means not known. The checks
    // below treat these two uses differently.
    QTest::newRow("zero") << 0.0 << true;
}

void TestPlayerController::numbersBeyondAnyVideoAreBounded()
{
    QFETCH(double, number);
    QFETCH(bool, aTime);
    // Microseconds, as the media functions take them. The conversion happens only for numbers that
    // are a time, because casting NaN, infinity or a value beyond the range of qint64 is undefined
    // in C++.
    const qint64 us = aTime ? qint64(number * 1e6) : 0;
    // A start read from a broken record plays from the beginning.
    m_player->load(video("a"), number);
    // The start keeps its fraction in the player, while the address below carries whole seconds.
    QCOMPARE(m_player->start(), aTime ? number : 0.0);
    QVERIFY(m_player->frameAddress().endsWith(
        QStringLiteral("&start=%1&fs=0").arg(aTime ? qint64(number) : 0)));
    frameReady();
    // Brings the video into a known, played state of 20 out of 600, so that a refused report can
    // be told from an accepted one.
    events({"state 1 10 600", "progress 20 600"});
    QCOMPARE(stored("a"), QStringLiteral("20/600"));

    // Reported by the page: a time that is none is not taken, a length that is none is
    // not known.
    event("progress", {{"time", number}, {"duration", 600}});
    // A bad time drops the report and 20 stays. Below, a bad length only loses the length: the
    // time of 30 is taken and the entry reads "30/0".
    QCOMPARE(stored("a"), aTime ? QString::number(std::floor(number)) + "/600" : "20/600");
    event("progress", {{"time", 30}, {"duration", number}});
    QCOMPARE(stored("a"), aTime ? "30/" + QString::number(std::floor(number)) : "30/0");
    QCOMPARE(m_player->mediaState().positionUs, 30'000'000);
    // A length that is none leaves the one known before.
    QCOMPARE(m_player->mediaState().lengthUs, aTime && number > 0 ? us : 600'000'000);

    // Jumps to a place that is none are not made.
    m_posts->clear();
    QCOMPARE(m_player->seekTo("a", number), aTime);
    // An accepted jump posts two commands, the seek and a play. mediaSeek below posts one, so it
    // moves the position without starting the video.
    QCOMPARE(sentCommands().size(), aTime ? 2 : 0);
    // For rows whose number is no time, the largest qint64 is passed instead, as a position beyond
    // the limit that this integer parameter can hold.
    m_player->mediaSeek(aTime ? us : std::numeric_limits<qint64>::max());
    QCOMPARE(sentCommands().size(), aTime ? 1 : 0);

    // The floating window's reports: a time that is none drops the report, a length
    // that is none is not known.
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    const QJsonObject v = video("c").toJson();
    floatBridge.emitEvent("float:progress", QJsonObject{{"video", v}, {"time", number},
                                                        {"duration", 90}, {"playing", false}});
    floatBridge.emitEvent("float:progress", QJsonObject{{"video", video("d").toJson()},
                                                        {"time", 40}, {"duration", number},
                                                        {"playing", false}});
    // The report for c was sent first and events keep their order, so once d is stored, c has been
    // dealt with and can be checked without waiting.
    QTRY_COMPARE(stored("d"), aTime ? "40/" + QString::number(std::floor(number)) : "40/0");
    QCOMPARE(stored("c"), aTime ? QString::number(std::floor(number)) + "/90" : "none");
}

void TestPlayerController::messagesOfAReplacedFrameChangeNothing()
{
    m_player->load(video("a"), 0);
    frameReady();
    // Taken before the forced load, which gives the same video a new frame with a new id.
    const QString oldFrame = m_player->frameId();
    m_player->load(video("a"), 10, true);
    frameReady();
    const QJsonObject playing{{"source", "sv-player"}, {"type", "state"},
                              {"data", QJsonObject{{"state", 1}}}};
    m_player->receive(kHost, oldFrame, playing.toVariantMap());
    QVERIFY(!m_player->isPlaying());
    // The right frame but another port, and so another origin. The last of the three deliveries
    // has both right and shows that the message itself was a good one.
    m_player->receive("http://127.0.0.1:9", m_player->frameId(), playing.toVariantMap());
    QVERIFY(!m_player->isPlaying());
    m_player->receive(kHost, m_player->frameId(), playing.toVariantMap());
    QVERIFY(m_player->isPlaying());
}

void TestPlayerController::errorGivesTheVideoUpUntilAForcedLoad()
{
    QObject slot;
    m_player->load(video("a"), 0);
    m_player->attachSlot(&slot, "a");
    frameReady();
    event("error");
    QVERIFY(m_player->isFailed());
    // A failed video has no frame, so keys and jumps have nothing to act on: they report false and
    // post nothing.
    QCOMPARE(m_player->frameId(), QString());
    QVERIFY(!m_player->handleKey(Qt::Key_K, 0, false));
    QVERIFY(!m_player->seekTo("a", 10));
    QVERIFY(m_posts->isEmpty());
}

void TestPlayerController::aFrameThatTakesLongKeepsWaiting()
{
    m_settings->setAutoFloat(false);
    // A short limit makes the slow state come within the test. It is a real timer, so moving m_now
    // would not help here.
    m_player->setReadyTimeout(100);
    QObject slot;
    m_player->load(video("a"), 30);
    m_player->attachSlot(&slot, "a");
    frameReady();
    const QString frame = m_player->frameId();
    // No "ready" was delivered, so the wait runs out.
    QTRY_VERIFY(m_player->isSlow());
    // Slow is no verdict: the same frame stays and its "ready" still counts.
    QVERIFY(!m_player->isFailed());
    QCOMPARE(m_player->mode(), PlayerController::Mode::Slot);
    QCOMPARE(m_player->frameId(), frame);
    QVERIFY(m_player->hasFrame());
    event("ready");
    QVERIFY(!m_player->isSlow());
    event("state", {{"state", 1}, {"time", 30}});
    QVERIFY(m_player->isPlaying());

    // Trying again makes a new frame that starts waiting afresh.
    m_player->load(video("b"), 0);
    frameReady();
    QTRY_VERIFY(m_player->isSlow());
    m_player->load(video("b"), 0, true);
    QVERIFY(!m_player->isSlow());
    // Frames counted so far: one for a, one for b, one for the forced b.
    QCOMPARE(m_player->nonce(), 3);
    frameReady();
    QTRY_VERIFY(m_player->isSlow());
    // Still loading when its page goes: it closes, and the next visit loads it afresh.
    m_player->releaseSlot(&slot);
    QCOMPARE(m_player->mode(), PlayerController::Mode::None);
    QVERIFY(!m_player->hasVideo());
    QVERIFY(!m_player->isSlow());

    // Closed before the time is up: nothing turns slow later.
    m_player->load(video("c"), 0);
    frameReady();
    m_player->close();
    // Three times the limit set above. A timer still running after the close would have fired by
    // now.
    QTest::qWait(300);
    QVERIFY(!m_player->isSlow());
    QVERIFY(!m_player->isFailed());
}

void TestPlayerController::commandsWithoutAFrameAreLost()
{
    m_player->toggle();
    m_player->load(video("a"), 0);
    // Lost, not postponed: after the frame is there, one more toggle gives exactly one command. A
    // queued one would give two and cancel the viewer's wish.
    m_player->toggle(); // the view has not made the frame yet
    QVERIFY(m_posts->isEmpty());
    frameReady();
    m_player->toggle();
    QCOMPARE(sentCommands(), QStringList{"toggle"});
    m_player->close();
    m_player->toggle();
    QVERIFY(m_posts->isEmpty());
}

void TestPlayerController::seekToOnlyTheLoadedVideo()
{
    m_player->load(video("a"), 0);
    frameReady();
    QVERIFY(!m_player->seekTo("b", 10));
    QVERIFY(m_posts->isEmpty());
    // The jump also starts playback, and the position is taken over at once, before the page
    // confirms it.
    QVERIFY(m_player->seekTo("a", 119.5));
    QCOMPARE(sentCommands(), (QStringList{"seek 119.5", "play"}));
    QCOMPARE(m_player->currentTime(), 119.5);
}

void TestPlayerController::positionEstimateFollowsTheSpeed()
{
    m_player->setRate(2);
    m_player->load(video("a"), 100);
    frameReady();
    // Until the page reports a time, the start of the load is the position.
    QCOMPARE(m_player->currentTime(), 100.0);
    m_now += 5000;
    QCOMPARE(m_player->currentTime(), 100.0); // not playing
    event("state", {{"state", 1}, {"time", 101}});
    m_now += 3000;
    // Three seconds at double speed on top of the reported 101 give 107.
    QCOMPARE(m_player->currentTime(), 107.0);
    // The pause brings no time of its own, so the estimate reached by then is kept; falling back
    // to 101 would lose six seconds.
    event("state", {{"state", 2}});
    m_now += 3000;
    QCOMPARE(m_player->currentTime(), 107.0);
    m_player->close();
    QCOMPARE(m_player->currentTime(), 0.0);
}

void TestPlayerController::speedIsSnappedAndStored()
{
    m_player->load(video("a"), 0);
    frameReady();
    // Speeds are kept to fixed steps: 1.3 becomes 1.25, and that value is what gets stored and
    // sent.
    m_player->setRate(1.3);
    QCOMPARE(m_player->rate(), 1.25);
    QCOMPARE(m_storage->readRaw("sv.playbackRate"), std::optional<QString>("1.25"));
    QCOMPARE(sentCommands(), QStringList{"rate 1.25"});
    // The page's own change is stored and not sent back.
    event("rate", {{"rate", 1.6}});
    QCOMPARE(m_player->rate(), 1.5);
    QCOMPARE(m_storage->readRaw("sv.playbackRate"), std::optional<QString>("1.5"));
    QVERIFY(m_posts->isEmpty());
    // A new start reads it back.
    makeController();
    QCOMPARE(m_player->rate(), 1.5);
    QCOMPARE(m_player->rateText(), QStringLiteral("1.5×"));
}

void TestPlayerController::keys_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<double>("rateAfter");
    QTest::addColumn<bool>("fullscreenAfter");
    // Shift is part of the keys for the speed, but turns the others off: Shift with K is not
    // consumed, while Shift with Period and Comma steps the speed.
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Space") << 1.0 << false << int(Qt::Key_Space) << 0 << false << true << QStringList{"toggle"} << 1.0 << false;
    QTest::newRow("K") << 1.0 << false << int(Qt::Key_K) << 0 << false << true << QStringList{"toggle"} << 1.0 << false;
    QTest::newRow("left") << 1.0 << false << int(Qt::Key_Left) << 0 << false << true << QStringList{"seekBy -5"} << 1.0 << false;
    QTest::newRow("L") << 1.0 << false << int(Qt::Key_L) << 0 << false << true << QStringList{"seekBy 10"} << 1.0 << false;
    QTest::newRow("M") << 1.0 << false << int(Qt::Key_M) << 0 << false << true << QStringList{"toggleMute"} << 1.0 << false;
    // At the top step the speed stays at 2, yet the key is consumed and the command sent.
    QTest::newRow("Shift+Period at 2 stays 2") << 2.0 << false << int(Qt::Key_Greater) << shift << false << true << QStringList{"rate 2"} << 2.0 << false;
    QTest::newRow("Shift+Comma from 0.5 reaches 0.25") << 0.5 << false << int(Qt::Key_Less) << shift << false << true << QStringList{"rate 0.25"} << 0.25 << false;
    QTest::newRow("Shift+K is nothing") << 1.0 << false << int(Qt::Key_K) << shift << false << false << QStringList{} << 1.0 << false;
    QTest::newRow("Escape outside fullscreen is not consumed") << 1.0 << false << int(Qt::Key_Escape) << 0 << false << false << QStringList{} << 1.0 << false;
    QTest::newRow("Escape leaves fullscreen") << 1.0 << true << int(Qt::Key_Escape) << 0 << false << true << QStringList{} << 1.0 << false;
    QTest::newRow("Ctrl+K") << 1.0 << false << int(Qt::Key_K) << int(Qt::ControlModifier) << false << false << QStringList{} << 1.0 << false;
    // The blocked flag comes from the caller when typing or a dialog has the keyboard. The player
    // then leaves the key alone, so Space can still enter a space.
    QTest::newRow("in a text field or a dialog") << 1.0 << false << int(Qt::Key_Space) << 0 << true << false << QStringList{} << 1.0 << false;
}

void TestPlayerController::keys()
{
    QFETCH(double, rate);
    QFETCH(bool, fullscreen);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, blocked);
    QFETCH(bool, consumed);
    QFETCH(QStringList, sent);
    QFETCH(double, rateAfter);
    QFETCH(bool, fullscreenAfter);
    QObject slot;
    m_player->setRate(rate);
    m_player->load(video("a"), 0);
    m_player->attachSlot(&slot, "a");
    // Comes after the attach, since fullscreen is entered from the slot here. The Escape row
    // depends on it.
    m_player->setFullscreen(fullscreen);
    frameReady();
    // Leaves only what the key itself posts for the comparison.
    m_posts->clear();
    QCOMPARE(m_player->handleKey(key, modifiers, blocked), consumed);
    QCOMPARE(sentCommands(), sent);
    QCOMPARE(m_player->rate(), rateAfter);
    QCOMPARE(m_player->isFullscreen(), fullscreenAfter);
}

void TestPlayerController::focusLossHandsOverAfter250ms_data()
{
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<bool>("autoFloat");
    QTest::addColumn<bool>("focusBack");
    QTest::addColumn<bool>("handed");
    QTest::newRow("in its page") << false << true << false << true;
    QTest::newRow("fullscreen stays") << true << true << false << false;
    QTest::newRow("auto-float off") << false << false << false << false;
    QTest::newRow("focus came back within 250 ms") << false << true << true << false;
}

void TestPlayerController::focusLossHandsOverAfter250ms()
{
    QFETCH(bool, fullscreen);
    QFETCH(bool, autoFloat);
    QFETCH(bool, focusBack);
    QFETCH(bool, handed);
    m_settings->setAutoFloat(autoFloat);
    QObject slot;
    m_player->load(video("a"), 0);
    m_player->attachSlot(&slot, "a");
    frameReady();
    event("state", {{"state", 1}});
    m_player->setFullscreen(fullscreen);
    // Starts the 250 ms delay. In the row with focusBack the focus returns in the same turn, which
    // has to cancel the hand-over.
    m_bridge->simulateFocus(false);
    if (focusBack)
        m_bridge->simulateFocus(true);
    // After 100 ms the delay is still running, so the video has to be here in each row.
    QTest::qWait(100);
    QVERIFY(m_player->hasVideo());
    QTRY_COMPARE_WITH_TIMEOUT(!m_player->hasVideo(), handed, 1000);
    // For rows that expect no hand-over the comparison above passes at once. This wait brings the
    // total to at least 400 ms, past the delay, before it is checked again.
    QTest::qWait(300);
    QCOMPARE(!m_player->hasVideo(), handed);
    // The window opens without taking the focus, because the viewer has just moved to something
    // else.
    if (handed)
        QCOMPARE(m_bridge->invoked.last().second.value("focus"), QJsonValue(false));
}

void TestPlayerController::handOverOpensTheFloatAtThePosition()
{
    FakeWindow window;
    m_bridge->windows.insert("float", &window);
    // Physical pixels at scale 2: the work area of 3840 by 2080 is 1920 by 1040 in window units.
    // The expected corner is 16 units from its edges: 1920 - 356 - 16 = 1548 and 1040 - 236 - 16 =
    // 788.
    m_bridge->monitor = MonitorInfo{QRect(0, 0, 3840, 2160), QRect(0, 0, 3840, 2080), 2.0};
    QSignalSpy finished(m_player->floatLink(), &FloatLink::openFinished);
    m_player->load(video("a"), 0);
    frameReady();
    event("state", {{"state", 1}, {"time", 125.7}});
    m_player->handToFloat(false);
    // The main window gives the video up at once and does not wait for the other window, so the
    // two do not play together.
    QVERIFY(!m_player->hasVideo());
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    const QJsonObject args = m_bridge->invoked.last().second;
    // The position 125.7 is passed on as whole second 125, and the space in the title is written
    // as a plus sign.
    QCOMPARE(args.value("url").toString(),
             QStringLiteral("index.html#/float?id=a&v=yt_a_0000&title=Title+a&channel=Channel&start=125&play=1"));
    QCOMPARE(args.value("x").toDouble(), 1548.0);
    QCOMPARE(args.value("y").toDouble(), 788.0);
    QCOMPARE(args.value("width").toDouble(), 356.0);
    QCOMPARE(args.value("minHeight").toDouble(), 236.0);
    QCOMPARE(m_player->floatingVideoId(), QStringLiteral("a"));

    // The sleep timer reaches it; another video closes it.
    QList<QJsonValue> commands;
    m_bus->listen("float", "float:command", this, [&](const QJsonValue& v) { commands << v; });
    m_autoplay->setSleepTimer(15);
    // Fifteen minutes pass on the fake clock; tick then finds the timer run out and the pause goes
    // to the window that holds the video.
    m_now += 15 * 60000;
    m_autoplay->tick();
    QTRY_COMPARE(commands.size(), 1);
    QCOMPARE(commands.first().toObject().value("cmd").toString(), QStringLiteral("pause"));
    m_player->load(video("b"), 0);
    QVERIFY(window.destroyed);
    QCOMPARE(m_player->floatingVideoId(), QString());
}

void TestPlayerController::floatTitleStripDragsOnlyWhenMoved_data()
{
    // Pointer steps on the title strip: "press x y", "move x y", "release".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("drags");
    // The platform decides how far a press must move to become a drag, so the rows are built
    // around its value: d pixels start the drag, d - 1 do not.
    const int d = QGuiApplication::styleHints()->startDragDistance();
    const QString far = QString::number(10 + d);
    const QString near = QString::number(10 + d - 1);
    QTest::newRow("a click") << QStringList{"press 10 10", "release"} << 0;
    QTest::newRow("a shake within the drag distance")
        << QStringList{"press 10 10", "move " + near + " 10", "release"} << 0;
    QTest::newRow("held and moved") << QStringList{"press 10 10", "move " + far + " 10"} << 1;
    // A second move within the same press must not start another drag, since the host has already
    // taken over the first.
    QTest::newRow("moved on, once")
        << QStringList{"press 10 10", "move " + far + " 10", "move 90 10", "release"} << 1;
    QTest::newRow("a move after the release")
        << QStringList{"press 10 10", "release", "move 90 90"} << 0;
    QTest::newRow("full screen") << QStringList{"fullscreen", "press 10 10", "move 90 10"} << 0;
}

void TestPlayerController::floatTitleStripDragsOnlyWhenMoved()
{
    QFETCH(QStringList, steps);
    QFETCH(int, drags);
    // Records the host operations the page asks for; the count of StartDragging calls is the
    // result of the row.
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    FloatPage page(PlayerService::fromAddress(kHost), QVariantMap{{"id", "a"}, {"v", "yt_a_0000"}},
                   &floatBridge, m_storage.get(), m_texts.get());
    for (const QString& step : steps) {
        const QStringList w = step.split(u' ');
        if (w.at(0) == u"press")
            page.titlePressed(w.at(1).toDouble(), w.at(2).toDouble());
        else if (w.at(0) == u"move")
            page.titleMoved(w.at(1).toDouble(), w.at(2).toDouble());
        else if (w.at(0) == u"release")
            page.titleReleased();
        else if (w.at(0) == u"fullscreen")
            page.setFullscreen(true);
    }
    QCOMPARE(floatBridge.calls.count(operationName(HostOperation::StartDragging)), drags);
}

void TestPlayerController::floatOpensWhereItWasLeft_data()
{
    QTest::addColumn<QString>("stored"); // "sv.floatGeometry"; empty: absent
    QTest::addColumn<bool>("monitor");
    // In window units, already divided by the monitor's scale.
    QTest::addColumn<QList<double>>("opened"); // x, y, width, height; x < 0: no position
    QTest::addColumn<bool>("damaged");
    QTest::newRow("first time: the corner")
        << "" << true << QList<double>{1548, 788, 356, 236} << false;
    QTest::newRow("where it was left")
        << R"({"x":200,"y":150,"width":480,"height":306})" << true << QList<double>{200, 150, 480, 306} << false;
    // 1800 plus a width of 480 passes the right edge at 1920, so x becomes 1920 - 480 = 1440; y is
    // raised from -40 to 0. The size is kept.
    QTest::newRow("off the work area: kept inside it")
        << R"({"x":1800,"y":-40,"width":480,"height":306})" << true << QList<double>{1440, 0, 480, 306} << false;
    // Without a monitor the stored place cannot be checked against a work area, so x and y are
    // sent as null and only the size is used.
    QTest::newRow("no monitor: the size, placed by the system")
        << R"({"x":200,"y":150,"width":480,"height":306})" << false << QList<double>{-1, -1, 480, 306} << false;
    // The y is text where a number is expected. The record is refused as a whole: its valid x of
    // 200 is not used either.
    QTest::newRow("damaged: the corner, and the record is kept")
        << R"({"x":200,"y":"150"})" << true << QList<double>{1548, 788, 356, 236} << true;
    QTest::newRow("not JSON: the corner, and the record is kept")
        << R"({"x":200,"y":1)" << true << QList<double>{1548, 788, 356, 236} << true;
}

void TestPlayerController::floatOpensWhereItWasLeft()
{
    QFETCH(QString, stored);
    QFETCH(bool, monitor);
    QFETCH(QList<double>, opened);
    QFETCH(bool, damaged);
    const QString key = QStringLiteral("sv.floatGeometry");
    if (!stored.isEmpty())
        m_storage->writeRaw(key, stored);
    if (monitor)
        m_bridge->monitor = MonitorInfo{QRect(0, 0, 3840, 2160), QRect(0, 0, 3840, 2080), 2.0};
    // Only computes the arguments and opens nothing, so the stored record can be compared with
    // itself afterwards.
    const QJsonObject args = m_player->floatLink()->openArguments(video("a"), 10, true, false);
    if (opened.at(0) < 0) {
        QVERIFY(args.value("x").isNull());
        QVERIFY(args.value("y").isNull());
    } else {
        QCOMPARE(args.value("x").toDouble(), opened.at(0));
        QCOMPARE(args.value("y").toDouble(), opened.at(1));
    }
    QCOMPARE(args.value("width").toDouble(), opened.at(2));
    QCOMPARE(args.value("height").toDouble(), opened.at(3));
    QCOMPARE(args.value("minWidth").toDouble(), 356.0);
    QCOMPARE(args.value("minHeight").toDouble(), 236.0);
    // Reading wrote nothing.
    QCOMPARE(m_storage->readRaw(key), stored.isEmpty() ? std::nullopt : std::optional(stored));

    // The floating window's page (its own view of the storage) writes the next place; a
    // record that did not read is kept aside first.
    Storage floatStorage(m_db);
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    FloatPage page(PlayerService::fromAddress(kHost),
                   QVariantMap{{"id", "a"}, {"v", "yt_a_0000"}}, &floatBridge, &floatStorage,
                   m_texts.get());
    QQuickWindow window;
    // watchWindow gets an item, not the window, so the item has to sit in the window's tree. Its
    // parent owns and deletes it.
    auto* root = new QQuickItem(window.contentItem());
    page.watchWindow(root);
    window.setGeometry(300, 200, 400, 260);
    // The new geometry may be delivered later by the platform; closing before that could store the
    // earlier place.
    QTRY_COMPARE(window.geometry(), QRect(300, 200, 400, 260));
    page.closeWindow();
    QCOMPARE(readFloatGeometry(m_storage->readStored("floatGeometry", QJsonValue::Undefined)),
             std::optional(FloatGeometry{300, 200, 400, 260}));
    // A readable record is simply replaced, while one that did not read is copied aside once
    // before the new place overwrites it.
    QCOMPARE(floatStorage.damagedCopies(key).size(), damaged ? 1 : 0);
}

void TestPlayerController::anOpenNoLongerWantedClosesItself_data()
{
    // Empty, or one word for what is done while the host has not answered yet.
    QTest::addColumn<QString>("meanwhile"); // what happens before the open completes
    QTest::addColumn<bool>("windowCloses");
    QTest::addColumn<QString>("floating");
    QTest::newRow("nothing") << "" << false << "a";
    QTest::newRow("another video loaded") << "load" << true << "";
    QTest::newRow("closed") << "close" << true << "";
    // Both opens get the same fake window, so it has to stay open and belong to b. An answer to
    // the first open that closed it would take the newer video away.
    QTest::newRow("a newer open replaces it") << "reopen" << false << "b";
}

void TestPlayerController::anOpenNoLongerWantedClosesItself()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, windowCloses);
    QFETCH(QString, floating);
    FakeWindow window;
    m_bridge->windows.insert("float", &window);
    QSignalSpy finished(m_player->floatLink(), &FloatLink::openFinished);
    m_player->load(video("a"), 0);
    frameReady();
    event("state", {{"state", 1}, {"time", 30}});
    m_player->handToFloat(false);
    // The host answers after the event loop turns: these come first.
    if (meanwhile == u"load")
        m_player->load(video("b"), 0);
    else if (meanwhile == u"close")
        m_player->floatLink()->closeFloat();
    else if (meanwhile == u"reopen")
        m_player->floatLink()->openFloat(video("b"), 0, true, false);
    // A replaced open still reports that it finished, so two signals are due in that row.
    const int opens = meanwhile == u"reopen" ? 2 : 1;
    QTRY_COMPARE(finished.size(), opens);
    // Leaves time for a late close, so that a window expected to stay is not checked too early.
    QTest::qWait(20);
    QCOMPARE(window.destroyed, windowCloses);
    QCOMPARE(m_player->floatingVideoId(), floating);
    // Also the other order: the window that opened as wanted closes with closeFloat.
    if (!floating.isEmpty()) {
        m_player->floatLink()->closeFloat();
        QVERIFY(window.destroyed);
        QCOMPARE(m_player->floatingVideoId(), QString());
    }
}

void TestPlayerController::thePageReloadsWhereTheFloatStopped_data()
{
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("start");
    QTest::newRow("stopped midway: there") << 58.0 << 58.0;
    // 600 of 600 seconds is a finished video, and 12 in the next row is too little to resume, so
    // both start at 0 although the page asks for 40.
    QTest::newRow("watched to its end: from the start") << 600.0 << 0.0;
    QTest::newRow("under 20 s: from the start") << 12.0 << 0.0;
}

void TestPlayerController::thePageReloadsWhereTheFloatStopped()
{
    QFETCH(double, last);
    QFETCH(double, start);
    FakeWindow window;
    m_bridge->windows.insert("float", &window);
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    QSignalSpy finished(m_player->floatLink(), &FloatLink::openFinished);
    m_player->load(video("a"), 40);
    frameReady();
    event("state", {{"state", 1}, {"time", 40}});
    m_player->handToFloat(false);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_player->floatingVideoId(), QStringLiteral("a"));
    // The window reports as it closes, then goes; the page of the video is still open.
    const QJsonObject report{{"video", video("a").toJson()}, {"time", last}, {"duration", 600},
                             {"playing", false}};
    // Sent before the window goes, as the page does on closing. The order matters: the reload
    // below depends on this last position being in the library.
    floatBridge.emitEvent("float:progress", report);
    window.destroyWindow();
    QTRY_COMPARE(m_player->floatingVideoId(), QString());
    QCOMPARE(m_library->state().progress.first().time, last);
    // The page loads the video with the start it read when it opened; the player resumes
    // as from the library now, which holds what the window played.
    m_player->load(video("a"), 40);
    // The page still passes 40, which it read when it opened. That is out of date, so the
    // library's position decides.
    QCOMPARE(m_player->start(), start);
    frameReady();
    event("state", {{"state", 1}, {"time", start}});
    QCOMPARE(m_library->state().progress.first().time, start);
    // Once used, the page's own start counts again.
    m_player->close();
    // The rule about short positions belongs to the library's resume value. A start given by the
    // page is taken as it is, so 12 stays 12.
    m_player->load(video("a"), 12);
    QCOMPARE(m_player->start(), 12.0);
}

void TestPlayerController::floatReturnLoadsAndStartsTheVideo()
{
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    m_player->setRate(1.25);
    const QJsonObject payload{{"video", video("a").toJson()}, {"time", 300}, {"duration", 1000},
                              {"playing", true}};
    // The other window gives the video back. One event has to load it at its position, open its
    // watch page, record it and bring the main window to the front.
    floatBridge.emitEvent("float:return", payload);
    QTRY_VERIFY(m_player->hasVideo());
    QCOMPARE(m_player->start(), 300.0);
    QCOMPARE(m_router->location(), QStringLiteral("/watch/a"));
    QVERIFY(m_library->isInHistory("a"));
    QCOMPARE(m_library->state().progress.first().time, 300.0);
    // Only the last three host calls are compared, and their order counts: a minimised window is
    // restored and shown before it is given the focus.
    QCOMPARE(m_bridge->calls.mid(m_bridge->calls.size() - 3),
             (QStringList{operationName(HostOperation::Unminimize), operationName(HostOperation::Show),
                          operationName(HostOperation::Focus)}));
    frameReady();
    event("ready");
    // The report said playing, so the start is pending until the new frame is ready.
    QCOMPARE(sentCommands(), (QStringList{"rate 1.25", "play"}));

    // A report with a field of the wrong type is dropped whole.
    floatBridge.emitEvent("float:progress", QJsonObject{{"video", video("b").toJson()},
                                                        {"time", "12"}, {"duration", 0},
                                                        {"playing", false}});
    // Nothing is expected to happen, so there is no condition to wait for; the pause lets the
    // event arrive.
    QTest::qWait(20);
    QVERIFY(!m_library->isInHistory("b"));
}

void TestPlayerController::floatPageReportsAndForwardsTimerCommands()
{
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    m_storage->writeRaw("sv.playbackRate", "0.75");
    // The address as the main window writes it, read back as the router reads it.
    const PlayerVideo v{"id 1", "dQw4w9WgXcQ", "A & B: «C»", "Chan nel", {}};
    const Location location =
        Location::parse(Router::locationOf(QUrl("elmiro://app/" + floatPageAddress(v, 125.7, true))));
    FloatPage page(PlayerService::fromAddress(kHost), location.query, &floatBridge,
                   m_storage.get(), m_texts.get());
    QCOMPARE(page.video(), v);
    // The fraction of 125.7 is dropped when the address is written.
    QCOMPARE(page.start(), 125.0);
    QVERIFY(page.startsPlaying());
    QCOMPARE(page.frameAddress(), kHost + "/?v=dQw4w9WgXcQ&start=125&fs=0");
    page.frameCreated(page.frameId());
    QSignalSpy posts(&page, &FrameHost::post);
    // The page takes the same messages as the main player, so this builds them as event() does,
    // with this page's own frame id.
    auto deliver = [&](const char* type, const QJsonObject& data) {
        QJsonObject m{{"source", "sv-player"}, {"type", QLatin1StringView(type)}};
        if (!data.isEmpty())
            m.insert("data", data);
        page.receive(kHost, page.frameId(), m.toVariantMap());
    };
    deliver("ready", {});
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(0).at(1).toJsonObject().value("rate").toDouble(), 0.75);
    QCOMPARE(posts.at(1).at(1).toJsonObject().value("cmd").toString(), QStringLiteral("play"));

    QList<QJsonValue> reports;
    m_bus->listen("main", "float:progress", this, [&](const QJsonValue& r) { reports << r; });
    deliver("state", {{"state", 1}, {"time", 126}});
    deliver("progress", {{"time", 127}, {"duration", 600}});
    deliver("rate", {{"rate", 2}});
    // Two reports from three messages: the change of speed is not passed on, and the stored 0.75
    // stays as it was.
    QTRY_COMPARE(reports.size(), 2);
    QCOMPARE(reports.last().toObject().value("time").toDouble(), 127.0);
    QCOMPARE(reports.last().toObject().value("playing").toBool(), true);
    QCOMPARE(m_storage->readRaw("sv.playbackRate"), std::optional<QString>("0.75"));

    posts.clear();
    m_bridge->emitTo("float", "float:command", QJsonObject{{"cmd", "fade"}, {"level", 0.5}});
    // The window obeys fades but not a remote "play". It was sent between the two fades, so two
    // posts with "fadeReset" second show that it was skipped.
    m_bridge->emitTo("float", "float:command", QJsonObject{{"cmd", "play"}});
    m_bridge->emitTo("float", "float:command", QJsonObject{{"cmd", "fadeReset"}});
    QTRY_COMPARE(posts.size(), 2);
    // The command is passed on with its fields, and the target the frame listens for is added.
    QCOMPARE(posts.at(0).at(1).toJsonObject(),
             (QJsonObject{{"target", "sv-player"}, {"cmd", "fade"}, {"level", 0.5}}));
    QCOMPARE(posts.at(1).at(1).toJsonObject().value("cmd").toString(), QStringLiteral("fadeReset"));
}

void TestPlayerController::closingTheFloatAt42RecordsProgress42()
{
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    const Location location = Location::parse(
        Router::locationOf(QUrl("elmiro://app/" + floatPageAddress(video("a"), 10, false))));
    FloatPage page(PlayerService::fromAddress(kHost), location.query, &floatBridge,
                   m_storage.get(), m_texts.get());
    page.frameCreated(page.frameId());
    page.receive(kHost, page.frameId(),
                 QJsonObject{{"source", "sv-player"}, {"type", "state"},
                             {"data", QJsonObject{{"state", 2}, {"time", 42}, {"duration", 90}}}}
                     .toVariantMap());
    // Closing has two effects to check: the host is asked to destroy the window, and the last
    // known position of 42 out of 90 reaches the main window's library.
    page.closeWindow();
    QTRY_VERIFY(floatBridge.calls.contains(operationName(HostOperation::DestroyWindow)));
    QTRY_COMPARE(m_library->state().progress.first().time, 42.0);
    QCOMPARE(m_library->state().progress.first().duration, 90.0);
}

void TestPlayerController::floatResizeGrips_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("edges"); // 0: no grip there
    QTest::addColumn<int>("cursor");
    const int none = 0;
    QTest::newRow("top left corner") << QPointF(3, 3) << int(Qt::TopEdge | Qt::LeftEdge) << int(Qt::SizeFDiagCursor);
    // The corner reaches further along the edge than the edge grip is deep, so 13 px along and 2
    // px down is still the corner and resizes both ways.
    QTest::newRow("corner reaches 14 px in") << QPointF(13, 2) << int(Qt::TopEdge | Qt::LeftEdge) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top edge") << QPointF(200, 2) << int(Qt::TopEdge) << int(Qt::SizeVerCursor);
    QTest::newRow("right edge") << QPointF(355, 120) << int(Qt::RightEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom right corner") << QPointF(350, 230) << int(Qt::BottomEdge | Qt::RightEdge) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom left corner") << QPointF(1, 235) << int(Qt::BottomEdge | Qt::LeftEdge) << int(Qt::SizeBDiagCursor);
    QTest::newRow("top right corner") << QPointF(350, 1) << int(Qt::TopEdge | Qt::RightEdge) << int(Qt::SizeBDiagCursor);
    QTest::newRow("left edge") << QPointF(2, 100) << int(Qt::LeftEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("inside: the picture, not a grip") << QPointF(178, 118) << none << none;
    // One step too far in for the edge grip, so the press goes to the picture.
    QTest::newRow("7 px in from the side") << QPointF(7, 100) << none << none;
}

void TestPlayerController::floatResizeGrips()
{
    QFETCH(QPointF, point);
    QFETCH(int, edges);
    QFETCH(int, cursor);
    int found = 0;
    int shape = 0;
    const QList<ResizeGrip> grips = resizeGrips(QSizeF(356, 236));
    // Four edges and four corners.
    QCOMPARE(grips.size(), 8);
    for (const ResizeGrip& g : grips) {
        if (g.rect.contains(point)) {
            QCOMPARE(found, 0); // grips never overlap
            found = int(g.edges);
            shape = int(g.cursor);
        }
    }
    QCOMPARE(found, edges);
    QCOMPARE(shape, cursor);
    // The page hands a press on a grip to the host; never in fullscreen.
    FakeHostBridge floatBridge(QStringLiteral("float"), *m_bus);
    const Location location = Location::parse(
        Router::locationOf(QUrl("elmiro://app/" + floatPageAddress(video("a"), 0, false))));
    FloatPage page(PlayerService::fromAddress(kHost), location.query, &floatBridge,
                   m_storage.get(), m_texts.get());
    // The grips are computed from the size the page was told, so it has to be set before they are
    // read.
    page.setWindowSize(356, 236);
    QCOMPARE(page.grips().size(), 8);
    page.startResize(Qt::BottomEdge | Qt::RightEdge);
    page.setFullscreen(true);
    page.startResize(Qt::LeftEdge);
    // Two resizes were started, but the one in fullscreen never reached the host.
    QCOMPARE(floatBridge.resized, (QList<Qt::Edges>{Qt::BottomEdge | Qt::RightEdge}));
}

void TestPlayerController::endOfAVideoCountsDownToTheNext_data()
{
    QTest::addColumn<bool>("autoplay");
    QTest::addColumn<QString>("sleep");
    QTest::addColumn<bool>("fullscreen");
    // Seconds left right after the end; 0 means that no countdown runs.
    QTest::addColumn<int>("countdown");
    QTest::newRow("autoplay on") << true << "" << false << 5;
    QTest::newRow("autoplay off") << false << "" << false << 0;
    QTest::newRow("after this video") << true << "end" << false << 0;
    QTest::newRow("fullscreen carries over") << true << "" << true << 5;
}

void TestPlayerController::endOfAVideoCountsDownToTheNext()
{
    QFETCH(bool, autoplay);
    QFETCH(QString, sleep);
    QFETCH(bool, fullscreen);
    QFETCH(int, countdown);
    m_autoplay->setAutoplay(autoplay);
    if (sleep == u"end")
        m_autoplay->setSleepAtEnd();
    AutoplayChain chain;
    WatchState page;
    const Video a = catalogueVideo("a", "A");
    const Video b = catalogueVideo("b", "B");
    openWatchPage(page, chain, a);
    // The next video is the one after a in this list. Without the list the page would have no b to
    // offer here.
    page.setChannelVideos(QVariantList{QVariant::fromValue(a), QVariant::fromValue(b)});
    QObject slot;
    // Attaches the player through the page, as the view does, and not by calling attachSlot
    // directly.
    page.setSlot(&slot);
    QCOMPARE(m_player->mode(), PlayerController::Mode::Slot);
    QCOMPARE(page.next().address, QStringLiteral("/watch/b"));
    frameReady();
    m_player->setFullscreen(fullscreen);
    event("state", {{"state", 1}});
    event("state", {{"state", 0}});
    QCOMPARE(page.countdown(), countdown);
    // The "after this video" choice is spent by this ending.
    QVERIFY(!m_autoplay->isSleepAtEnd());
    if (countdown == 0) {
        QVERIFY(!m_player->upNext()->isOffered());
        return;
    }
    QVERIFY(m_player->upNext()->isOffered());
    QCOMPARE(m_player->upNext()->title(), QStringLiteral("B"));
    QCOMPARE(m_player->upNext()->left(), 5);
    // "Play now" from the fullscreen bar.
    m_player->upNext()->playNow();
    QCOMPARE(m_router->location(), QStringLiteral("/watch/b"));
    QVERIFY(chain.left.contains("a"));
    QCOMPARE(chain.lastTarget, QStringLiteral("b"));
    QVERIFY(!m_player->upNext()->isOffered());
    // The next page loads b, which starts by itself and stays fullscreen.
    QObject nextSlot;
    m_player->load(video("b"), 0);
    m_player->attachSlot(&nextSlot, "b");
    // No continueInFullscreen call is made here: the offer arranged it when it was taken.
    QCOMPARE(m_player->isFullscreen(), fullscreen);
    frameReady();
    m_posts->clear();
    event("ready");
    // No requestStart either, for the same reason. Without the pending start b would sit loaded
    // but still.
    QVERIFY(sentCommands().contains("play"));
}

// "Will start at 1:06" is true until the video plays on from there; it does not stay on
// at 1:13 or under the end countdown. Starting over from the beginning says nothing.
void TestPlayerController::theResumeNoticeGoesOnceTheVideoPlaysOn()
{
    // 66 seconds is the 1:06 of the notice, far enough in for the library to offer it as a place
    // to resume.
    m_library->setProgress("a", 66, 1000);
    AutoplayChain chain;
    WatchState page;
    openWatchPage(page, chain, catalogueVideo("a", "A"));
    QObject slot;
    page.setSlot(&slot);
    QCOMPARE(page.resumeStart(), 66.0);
    QVERIFY(page.resumeShown());
    frameReady();
    event("ready");
    // Two seconds past the start the notice still stands; at 73 it goes.
    events({"state 1 66 1000", "progress 68 1000"});
    QVERIFY(page.resumeShown());
    events({"progress 73 1000"});
    // The page looks at the player's position as its chapters do, once a second.
    QTRY_VERIFY(!page.resumeShown());
    // Spent for this page: going back before the start does not bring it back.
    events({"progress 60 1000"});
    QVERIFY(!page.resumeShown());
    page.startOver();
    QVERIFY(!page.resumeShown());
}

void TestPlayerController::theWebViewGoesOnceNoVideoIsOpen_data()
{
    // The first word is what happens to video a, the second, if there is one, what follows it.
    QTest::addColumn<QString>("after"); // what follows the playing video
    QTest::addColumn<bool>("kept");     // the view still wanted long after
    QTest::newRow("closed") << "close" << false;
    QTest::newRow("paused") << "pause" << true;
    QTest::newRow("docked") << "dock" << true;
    // A failed video still has its page open and can be tried again, so the view is kept for it.
    QTest::newRow("given up") << "error" << true;
    QTest::newRow("in the floating window") << "float" << true;
    QTest::newRow("the floating window closed") << "float close" << false;
    QTest::newRow("the floating window failed to open") << "float fail" << false;
    QTest::newRow("closed, then the next video") << "close load" << true;
}

// The view outlives a video by the idle span; a video the viewer may come back to keeps
// it however long.
void TestPlayerController::theWebViewGoesOnceNoVideoIsOpen()
{
    QFETCH(QString, after);
    QFETCH(bool, kept);
    // The test shortens the span below, so the real value is checked here.
    QCOMPARE(PlayerController::kWebIdleMs, 60000);
    FakeWindow window;
    m_bridge->windows.insert("float", &window);
    // Makes the host refuse the window. With no video here and none there, nothing is left to keep
    // the view.
    if (after == u"float fail")
        m_bridge->commandResults.insert("open_float_window", HostResult::failure("no window"));
    // Lets releaseSlot dock the player in the row "docked" instead of opening a window.
    m_settings->setAutoFloat(false);
    QSignalSpy wanted(m_player.get(), &PlayerController::webWantedChanged);
    const QStringList steps = after.split(u' ');
    // A next video within the span finds the view; elsewhere the span passes at once.
    m_player->setWebIdleSpan(steps.value(1) == u"load" ? 10000 : 50);
    QVERIFY(!m_player->isWebWanted());
    m_player->load(video("a"), 0);
    QVERIFY(m_player->isWebWanted());
    QCOMPARE(wanted.size(), 1);
    frameReady();
    event("state", {{"state", 1}, {"time", 30}});
    QObject slot;
    m_player->attachSlot(&slot, "a");

    if (steps.first() == u"close") {
        m_player->close();
        // Closed, the view waits out the span before it goes.
        QVERIFY(m_player->isWebWanted());
    } else if (steps.first() == u"pause") {
        event("state", {{"state", 2}, {"time", 31}});
    } else if (steps.first() == u"dock") {
        m_player->releaseSlot(&slot);
        QCOMPARE(m_player->mode(), PlayerController::Mode::Mini);
        event("state", {{"state", 2}, {"time", 31}});
    } else if (steps.first() == u"error") {
        event("error", {{"code", 150}});
        QVERIFY(m_player->isFailed());
    } else if (steps.first() == u"float") {
        QSignalSpy finished(m_player->floatLink(), &FloatLink::openFinished);
        m_player->handToFloat(false);
        QVERIFY(!m_player->hasVideo());
        // The window on its way, and then open, is a video too.
        QVERIFY(m_player->isWebWanted());
        QTRY_COMPARE(finished.size(), 1);
        if (steps.value(1) == u"close")
            m_player->floatLink()->closeFloat();
    }
    if (steps.value(1) == u"load")
        m_player->load(video("b"), 0);
    // Six times the short span: a view that is still wanted now is kept for a reason and not by
    // the delay.
    QTest::qWait(300);
    QCOMPARE(m_player->isWebWanted(), kept);
    // One signal when the first video came, and a second only if the view was let go. In the kept
    // rows it did not flicker in between.
    QCOMPARE(wanted.size(), kept ? 1 : 2);
    if (kept)
        return;
    // The next video wants it again.
    m_player->load(video("c"), 0);
    QVERIFY(m_player->isWebWanted());
    // The third change is the view being asked for again by c.
    QCOMPARE(wanted.size(), 3);
}

// Creates an application object with GUI support, which the tests need for the platform's style
// hints and for a QQuickWindow.
QTEST_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
