/*
 * Publishes one of the process's media sources on D-Bus as an MPRIS player and passes the
 * desktop's calls back to it. Two adaptors face the bus and hold no state of their own; they read
 * from and call into MediaControls. In the other direction, a source's report reaches
 * MediaControls as the one observer, which picks the current source again and sends the properties
 * that differ from the last published set. The constructor therefore registers as observer,
 * exports the object and then takes the first snapshot, and the destructor undoes the
 * registrations.
 */
#include "mediacontrols.h"

#include "appconfig.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <algorithm>

namespace elmiro::player {

namespace {

constexpr auto kObjectPath = "/org/mpris/MediaPlayer2";
constexpr auto kPlayerInterface = "org.mpris.MediaPlayer2.Player";
// The path MPRIS reserves for "no track", since a track id has to be a valid object path and
// cannot be empty.
constexpr auto kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

} // namespace

// The root interface.
class MediaRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    // The controls must be the parent: Qt exports the adaptors it finds on the registered object
    // and deletes them along with it.
    explicit MediaRootAdaptor(MediaControls* controls)
        : QDBusAbstractAdaptor(controls)
        , m_controls(controls)
    {}
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QString::fromLatin1(kProductName); }
    QString desktopEntry() const { return QString::fromLatin1(kAppIdentifier); }
    // Serves both list properties. Empty lists tell clients that no address or file type can be
    // opened, which matches the empty `OpenUri()`.
    QStringList none() const { return {}; }

public slots:
    void Raise() { m_controls->raise(); }
    void Quit() { m_controls->quit(); }

private:
    MediaControls* m_controls;
};

// The player interface.
class MediaPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MediaPlayerAdaptor(MediaControls* controls)
        : QDBusAbstractAdaptor(controls)
        , m_controls(controls)
    {
        // Relays the controls' signal as the adaptor's own, which Qt then sends out as the D-Bus
        // signal Seeked.
        connect(controls, &MediaControls::seeked, this, &MediaPlayerAdaptor::Seeked);
    }
    // Reads go through the same map that `publishChanges()` compares, so a client that asks and
    // one that listens get the same values. Each read builds the map afresh; an unknown key gives
    // an invalid variant, which converts to false, 0 or an empty text.
    QVariant value(const char* name) const
    {
        return m_controls->playerProperties().value(QLatin1StringView(name));
    }
    QString playbackStatus() const { return value("PlaybackStatus").toString(); }
    double rate() const { return value("Rate").toDouble(); }
    double minimumRate() const { return 0.5; }
    double maximumRate() const { return 2.0; }
    QVariantMap metadata() const { return value("Metadata").toMap(); }
    // Asked of the source directly, because the position is not among `playerProperties()`. If it
    // were, each report of a moving playhead would send a change signal; MPRIS clients work it out
    // from the rate and from Seeked.
    qlonglong position() const
    {
        MediaSource* source = m_controls->current();
        return source ? source->mediaState().positionUs : 0;
    }
    bool canGoNext() const { return value("CanGoNext").toBool(); }
    bool canGoPrevious() const { return false; }
    bool canPlay() const { return value("CanPlay").toBool(); }
    bool canPause() const { return value("CanPause").toBool(); }
    bool canSeek() const { return value("CanSeek").toBool(); }
    bool canControl() const { return true; }

public slots:
    void Next() { m_controls->command(MediaCommand::Next); }
    void Previous() {}
    void Pause() { m_controls->command(MediaCommand::Pause); }
    void PlayPause() { m_controls->command(MediaCommand::PlayPause); }
    void Stop() { m_controls->command(MediaCommand::Stop); }
    void Play() { m_controls->command(MediaCommand::Play); }
    void Seek(qlonglong offset) { m_controls->seekBy(offset); }
    // The track id travels along so that a request meant for an earlier video can be recognised
    // and dropped.
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position)
    {
        m_controls->setPosition(trackId.path(), position);
    }
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong Position);

private:
    MediaControls* m_controls;
};

// Without a bus, or when the name cannot be had, the object still follows its sources but sends no
// change signals.
MediaControls::MediaControls(QDBusConnection bus, QString busName, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_busName(std::move(busName))
{
    setMediaSourceObserver(this);
    new MediaRootAdaptor(this);
    new MediaPlayerAdaptor(this);
    if (m_bus.isConnected()) {
        // The object goes up before the name, so a client that sees the name appear finds the
        // interfaces already there.
        m_registered = m_bus.registerObject(QLatin1StringView(kObjectPath), this,
                                            QDBusConnection::ExportAdaptors)
            && m_bus.registerService(m_busName);
    }
    // Sources may have joined before the controls existed, so the first choice does not wait for a
    // report.
    pickCurrent();
    // The baseline for `publishChanges()`: the first signal then carries real differences, not the
    // whole set.
    m_published = playerProperties();
}

MediaControls::~MediaControls()
{
    if (m_registered) {
        m_bus.unregisterService(m_busName);
        m_bus.unregisterObject(QLatin1StringView(kObjectPath));
    }
    // Sources can outlive the controls and would otherwise report to a destroyed object. There is
    // a single observer slot, and this empties it whoever set it last.
    setMediaSourceObserver(nullptr);
}

// With process id 4321, a library other than the default gives
// "org.mpris.MediaPlayer2.elmiro.instance4321".
QString MediaControls::busNameFor(bool defaultLibrary)
{
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.elmiro");
    return defaultLibrary ? name
                          : name + QStringLiteral(".instance")
                                + QString::number(QCoreApplication::applicationPid());
}

// The root adaptor answers from its own getters, not from this map, so a change to a value has to
// be made in both.
QVariantMap MediaControls::rootProperties() const
{
    return {{QStringLiteral("Identity"), QString::fromLatin1(kProductName)},
            {QStringLiteral("DesktopEntry"), QString::fromLatin1(kAppIdentifier)},
            {QStringLiteral("CanRaise"), true},
            {QStringLiteral("CanQuit"), true}};
}

// The same seven keys are present in every state, which lets `publishChanges()` find all
// differences by walking the new map alone. Without a source, a default state stands in and reads
// as stopped.
QVariantMap MediaControls::playerProperties() const
{
    const MediaState s = m_current ? m_current->mediaState() : MediaState{};
    QVariantMap metadata;
    if (s.hasMedia) {
        // Wrapped so that it goes over the bus as an object path; a plain string would have the
        // wrong D-Bus type.
        metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(s.trackId)));
        metadata.insert(QStringLiteral("xesam:title"), s.title);
        // MPRIS defines the artist as a list of strings, even for one name. Optional entries are
        // left out rather than sent empty.
        if (!s.artist.isEmpty())
            metadata.insert(QStringLiteral("xesam:artist"), QStringList{s.artist});
        if (!s.url.isEmpty())
            metadata.insert(QStringLiteral("xesam:url"), s.url);
        if (!s.artUrl.isEmpty())
            metadata.insert(QStringLiteral("mpris:artUrl"), s.artUrl);
        // A length of 0 means unknown or live, so the entry is omitted and clients do not show a
        // video of no duration.
        if (s.lengthUs > 0)
            metadata.insert(QStringLiteral("mpris:length"), qlonglong(s.lengthUs));
    } else {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(QLatin1StringView(kNoTrack))));
    }
    const QString status = !s.hasMedia ? QStringLiteral("Stopped")
                                       : s.playing ? QStringLiteral("Playing")
                                                   : QStringLiteral("Paused");
    return {{QStringLiteral("PlaybackStatus"), status},
            {QStringLiteral("Rate"), s.hasMedia ? s.rate : 1.0},
            {QStringLiteral("Metadata"), metadata},
            {QStringLiteral("CanGoNext"), s.hasMedia && s.canGoNext},
            {QStringLiteral("CanPlay"), s.hasMedia},
            {QStringLiteral("CanPause"), s.hasMedia},
            {QStringLiteral("CanSeek"), s.hasMedia && s.canSeek}};
}

// A current source may exist without a video, so both are checked. Next is dropped where there is
// nothing to go to; the other commands are left to the source.
void MediaControls::command(MediaCommand command)
{
    if (!m_current || !m_current->mediaState().hasMedia)
        return;
    if (command == MediaCommand::Next && !m_current->mediaState().canGoNext)
        return;
    m_current->mediaCommand(command);
}

void MediaControls::seekBy(qint64 offsetUs)
{
    if (!m_current)
        return;
    const MediaState s = m_current->mediaState();
    if (!s.hasMedia || !s.canSeek)
        return;
    // A step back past the start stops at 0: from 5 s, an offset of -10 s gives 0.
    qint64 target = std::max<qint64>(0, s.positionUs + offsetUs);
    // Past the end is the next video, where there is one; otherwise the end.
    if (s.lengthUs > 0 && target > s.lengthUs) {
        // At 55 s of 60 s, an offset of +10 s gives 65 s: that plays the next video, or jumps to
        // 60 s if there is none. Landing exactly on 60 s is an ordinary jump, and an unknown
        // length sets no upper limit.
        if (s.canGoNext) {
            m_current->mediaCommand(MediaCommand::Next);
            return;
        }
        target = s.lengthUs;
    }
    m_current->mediaSeek(target);
}

void MediaControls::setPosition(const QString& trackId, qint64 positionUs)
{
    if (!m_current)
        return;
    const MediaState s = m_current->mediaState();
    // Another track, or a place outside the video: ignored, as the rules say.
    if (!s.hasMedia || !s.canSeek || trackId != s.trackId || positionUs < 0
        || (s.lengthUs > 0 && positionUs > s.lengthUs))
        return;
    // Unlike `seekBy()`, nothing is clamped here; both 0 and the exact length are accepted.
    m_current->mediaSeek(positionUs);
}

void MediaControls::raise() const
{
    if (m_raise)
        m_raise();
}

void MediaControls::quit() const
{
    if (m_quit)
        m_quit();
}

void MediaControls::sourceRemoved(MediaSource* source)
{
    // The source is going away, so it is compared as a pointer and not called. It has already left
    // the list, so `pickCurrent()` cannot choose it again. Losing a source that was not current
    // leaves the choice as it is.
    if (m_current == source) {
        m_current = nullptr;
        pickCurrent();
        publishChanges();
    }
}

void MediaControls::sourceChanged(MediaSource*)
{
    // Whichever source reported, the choice is made again, since it may have overtaken the current
    // one or fallen behind another.
    pickCurrent();
    publishChanges();
}

void MediaControls::sourceSeeked(MediaSource* source, qint64 positionUs)
{
    // Jumps of a source in the background are not the position clients are showing.
    if (source == m_current)
        emit seeked(positionUs);
}

void MediaControls::pickCurrent()
{
    // The newest that plays; while none plays, the newest with a video.
    MediaSource* best = nullptr;
    // Below the lowest rank, so even a source without a video is taken when there is nothing
    // better. The result is null just when there are no sources.
    int bestRank = -1;
    quint64 bestStamp = 0;
    for (MediaSource* source : mediaSources()) {
        const MediaState s = source->mediaState();
        const int rank = s.playing ? 2 : s.hasMedia ? 1 : 0;
        const quint64 stamp = mediaSourceStamp(source);
        // Rank goes before age: a playing source with stamp 3 beats a paused one with stamp 7.
        // Once the first pauses too, both have rank 1 and stamp 7 wins.
        if (rank > bestRank || (rank == bestRank && stamp > bestStamp)) {
            best = source;
            bestRank = rank;
            bestStamp = stamp;
        }
    }
    m_current = best;
}

// Pausing, for example, sends PlaybackStatus alone, while a new title sends the whole Metadata
// map, as values are compared per top-level key.
void MediaControls::publishChanges()
{
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_published.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    // Stored before the early return, so the snapshot stays current even when nothing is sent.
    m_published = now;
    if (changed.isEmpty() || !m_registered)
        return;
    // Built by hand because Qt's adaptors do not announce property changes themselves.
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1StringView(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties changed without
    // a value; the last list is empty because each change carries its value.
    signal << QLatin1StringView(kPlayerInterface).toString() << changed << QStringList();
    m_bus.send(signal);
}

} // namespace elmiro::player

#include "mediacontrols.moc"
