/*
 * Runs MediaControls on a D-Bus of its own and talks to it from a second connection, as a desktop
 * client would. A FakeSource plays the part of a player: a test changes its state and reports it,
 * the controls pick the source to follow, and what the client sends comes back as recorded
 * commands and seeks. The controls answer on the test's own thread, so a client call has to keep
 * the event loop turning while it waits. Bus, controls and client are built anew for each test
 * function, in that order, and dropped in reverse.
 */
#include "mediacontrols.h"
#include "privatebus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace elmiro;
using namespace elmiro::player;

namespace {

constexpr auto kName = "org.mpris.MediaPlayer2.elmiro";
constexpr auto kPath = "/org/mpris/MediaPlayer2";
constexpr auto kPlayer = "org.mpris.MediaPlayer2.Player";

// A player whose state the test sets, and which records what it was asked.
class FakeSource : public MediaSource {
public:
    // Times are in microseconds: a video of 600 s standing at 10 s. The expected numbers in the
    // seek rows are worked out from these two values, so change them together.
    explicit FakeSource(const QString& id)
    {
        state.hasMedia = true;
        state.trackId = mediaTrackId(id);
        state.title = "Title " + id;
        state.artist = "Channel";
        state.lengthUs = 600'000'000;
        state.positionUs = 10'000'000;
        state.canSeek = true;
    }
    // Tells the controls that this source is going while the object is still a whole FakeSource.
    // The takeover test relies on it: when the inner source leaves its block, the controls must
    // fall back to the outer one and keep no pointer to it.
    ~FakeSource() override { mediaGone(); }
    void set(bool playing)
    {
        state.playing = playing;
        mediaChanged();
    }
    MediaState mediaState() const override { return state; }
    void mediaCommand(MediaCommand command) override { commands << command; }
    // Stores the new position before announcing it, so a client that reads Position after the seek
    // gets the target and not the old 10 s.
    void mediaSeek(qint64 positionUs) override
    {
        seeks << positionUs;
        state.positionUs = positionUs;
        mediaSeeked(positionUs);
    }
    using MediaSource::mediaChanged;

    MediaState state;
    QList<MediaCommand> commands;
    QList<qint64> seeks;
};

// Records the properties each PropertiesChanged signal announced.
class PropertiesListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> announced;
public slots:
    // The parameter types must match the SLOT() text in changesAreAnnounced(), because this old
    // style of connection is looked up by its signature at run time.
    void changed(const QString&, const QVariantMap& properties, const QStringList&)
    {
        announced.append(properties);
    }
};

} // namespace

class TestMediaControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void followsThePlayerThatPlayedLast();
    void seeksOutsideTheVideoAreIgnored_data();
    void seeksOutsideTheVideoAreIgnored();
    void changesAreAnnounced();

private:
    QVariant property(const char* name);
    QDBusMessage call(const char* method, const QVariantList& arguments = {});

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<MediaControls> m_controls;
    QDBusConnection m_client{QString()};
};

void TestMediaControls::init()
{
    // The controls and the client use separate connections, so requests travel over the bus like
    // those of another program. The controls must hold their name before the client calls it.
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY(!m_bus->address().isEmpty());
    m_controls = std::make_unique<MediaControls>(m_bus->connect("app"), kName);
    QVERIFY(m_controls->isRegistered());
    m_client = m_bus->connect("client");
}

void TestMediaControls::cleanup()
{
    m_controls.reset();
    m_client = QDBusConnection(QString());
    m_bus.reset();
}

// Gives an invalid QVariant when the call fails or times out. It converts to an empty string,
// false or 0, so a comparison with a real value then fails in the test itself.
QVariant TestMediaControls::property(const char* name)
{
    // The controls answer from this thread: the call waits with the event loop running.
    QDBusMessage get = QDBusMessage::createMethodCall(kName, kPath, "org.freedesktop.DBus.Properties",
                                                      "Get");
    get << QString::fromLatin1(kPlayer) << QString::fromLatin1(name);
    const QDBusReply<QDBusVariant> reply = m_client.call(get, QDBus::BlockWithGui, 5000);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

QDBusMessage TestMediaControls::call(const char* method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kName, kPath, kPlayer, method);
    message.setArguments(arguments);
    // BlockWithGui is needed here too: a plain blocking call would hold up the thread that has to
    // answer, until the 5 s limit. The whole reply is returned so that a test can tell an error
    // from a normal answer.
    return m_client.call(message, QDBus::BlockWithGui, 5000);
}

void TestMediaControls::followsThePlayerThatPlayedLast()
{
    QCOMPARE(property("PlaybackStatus").toString(), "Stopped");
    QVERIFY(call("PlayPause").type() == QDBusMessage::ReplyMessage); // nothing to play: no-op

    FakeSource main("main");
    main.set(true);
    QCOMPARE(property("PlaybackStatus").toString(), "Playing");
    {
        // The floating window takes over, the main window's player pauses.
        FakeSource floating("float");
        // For a moment both sources play, and the later start wins. The main source pauses only
        // afterwards, and that change must not pull the controls back to it.
        floating.set(true);
        main.set(false);
        QCOMPARE(m_controls->current(), &floating);
        call("PlayPause");
        QCOMPARE(floating.commands, QList<MediaCommand>{MediaCommand::PlayPause});
        QVERIFY(main.commands.isEmpty());
        // Paused there, it is still the one followed.
        floating.set(false);
        QCOMPARE(m_controls->current(), &floating);
    }
    // The floating window closed: back to the main window's player.
    QCOMPARE(m_controls->current(), &main);
    QCOMPARE(property("PlaybackStatus").toString(), "Paused");

    // Next only where the player offers it.
    call("Next");
    // canGoNext was not switched on, so the request is dropped before it reaches the source.
    QVERIFY(main.commands.isEmpty());
    main.state.canGoNext = true;
    // Setting a field of state tells nobody. This call makes the controls read the state again.
    main.mediaChanged();
    QCOMPARE(property("CanGoNext").toBool(), true);
    call("Next");
    QCOMPARE(main.commands, QList<MediaCommand>{MediaCommand::Next});
}

void TestMediaControls::seeksOutsideTheVideoAreIgnored_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("track");
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<qlonglong>("seekedTo"); // -1: no seek

    const QString track = mediaTrackId("v");
    QTest::newRow("set position") << "SetPosition" << track << 30'000'000LL << 30'000'000LL;
    QTest::newRow("another track") << "SetPosition" << mediaTrackId("w") << 30'000'000LL << -1LL;
    QTest::newRow("before the start") << "SetPosition" << track << -1LL << -1LL;
    QTest::newRow("past the end") << "SetPosition" << track << 600'000'001LL << -1LL;
    QTest::newRow("the very end") << "SetPosition" << track << 600'000'000LL << 600'000'000LL;
    // Seek is relative to the 10 s position: 10 - 4 gives 6 s. Unlike SetPosition, which ignores a
    // target outside the video, it is limited to the ends: 10 - 60 becomes 0 and 10 + 900 becomes
    // 600 s.
    QTest::newRow("seek back") << "Seek" << QString() << -4'000'000LL << 6'000'000LL;
    QTest::newRow("seek back before the start") << "Seek" << QString() << -60'000'000LL << 0LL;
    QTest::newRow("seek past the end, no next") << "Seek" << QString() << 900'000'000LL
                                                << 600'000'000LL;
}

void TestMediaControls::seeksOutsideTheVideoAreIgnored()
{
    QFETCH(QString, method);
    QFETCH(QString, track);
    QFETCH(qlonglong, value);
    QFETCH(qlonglong, seekedTo);

    FakeSource source("v");
    source.set(true);
    QSignalSpy seeked(m_controls.get(), &MediaControls::seeked);
    // SetPosition takes the track as a D-Bus object path. Passed as a plain string, the call would
    // have another signature and not match the method.
    const QDBusMessage reply =
        method == u"Seek"
            ? call("Seek", {value})
            : call("SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), value});
    // A request that is ignored still gets a normal reply, not an error, so this holds for every
    // row.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    if (seekedTo < 0) {
        QVERIFY(source.seeks.isEmpty());
        QCOMPARE(seeked.size(), 0);
    } else {
        QCOMPARE(source.seeks, QList<qint64>{seekedTo});
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(property("Position").toLongLong(), seekedTo);
    }
}

void TestMediaControls::changesAreAnnounced()
{
    PropertiesListener listener;
    const QList<QVariantMap>& announced = listener.announced;
    QVERIFY(m_client.connect(QString(), kPath, "org.freedesktop.DBus.Properties",
                             "PropertiesChanged", &listener,
                             SLOT(changed(QString, QVariantMap, QStringList))));

    FakeSource source("v");
    source.set(true);
    // The signal arrives through the event loop, hence the wait.
    QTRY_COMPARE(announced.size(), 1);
    QCOMPARE(announced[0].value("PlaybackStatus").toString(), "Playing");
    QVERIFY(announced[0].contains("Metadata"));
    // A change that shows nothing new is not announced; a pause is.
    source.mediaChanged();
    // The unchanged report before this must leave no entry. The second announcement then holds the
    // playback status alone, without repeating the metadata.
    source.set(false);
    QTRY_COMPARE(announced.size(), 2);
    QCOMPARE(announced[1].keys(), QStringList{"PlaybackStatus"});
}

QTEST_GUILESS_MAIN(TestMediaControls)
#include "tst_mediacontrols.moc"
