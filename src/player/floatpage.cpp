/*
 * Runs the player inside the floating window: it loads one video described by the window's query,
 * keeps its time, length and playing state from the player's events, and reports them to the main
 * window. Commands reach the player from the main window, the media controls and the keys, all
 * through send(). The window's geometry is stored after it has rested, and once more on leaving.
 * Both ways out end in emitAndClose(), which sends one last report, silences later ones and
 * destroys the window from the event loop.
 */
#include "floatpage.h"

#include "bounds.h"
#include "hostbridge.h"
#include "playercontroller.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QQuickWindow>

#include <cmath>

namespace elmiro::player {

FloatPage::FloatPage(PlayerService service, const QVariantMap& query, HostBridge* bridge,
                     Storage* storage, Texts* texts, QObject* parent)
    : FrameHost(std::move(service), parent)
    , m_bridge(bridge)
    , m_storage(storage)
    , m_texts(texts)
{
    auto text = [&](const char* key) { return query.value(QLatin1StringView(key)).toString(); };
    m_video = {text("id"), text("v"), text("title"), text("channel"), {}};
    bool ok = false;
    const double start = text("start").toDouble(&ok);
    // A missing, unreadable or out-of-range start means the beginning of the video.
    m_start = ok ? bounds::seconds(start).value_or(0) : 0;
    m_time = m_start;
    m_play = text("play") == u"1";
    // One connection keeps the media controls in step: whatever emits stateChanged() also
    // refreshes them.
    connect(this, &FloatPage::stateChanged, this, [this] { mediaChanged(); });
    // Read once so that a damaged record is kept aside before the first write replaces it.
    if (storage) {
        bool clean = true;
        readFloatGeometry(storage->readStored(kFloatGeometryKey, QJsonValue(QJsonValue::Undefined)),
                          &clean);
        if (!clean)
            storage->markDamaged(kFloatGeometryKey);
    }
    // A drag moves the window many times a second: one write once it rests.
    m_geometryTimer.setSingleShot(true);
    m_geometryTimer.setInterval(400);
    connect(&m_geometryTimer, &QTimer::timeout, this, &FloatPage::saveGeometry);

    if (!bridge)
        return;
    bridge->listen(QStringLiteral("float:recall"), this, [this](const QJsonValue&) { backToApp(); });
    bridge->listen(QStringLiteral("float:command"), this, [this](const QJsonValue& payload) {
        const QJsonObject o = payload.toObject();
        const QString cmd = o.value(QStringLiteral("cmd")).toString();
        // Only the sleep timer's three commands pass; another name is dropped instead of reaching
        // the player.
        if (cmd != u"pause" && cmd != u"fade" && cmd != u"fadeReset")
            return;
        QJsonObject fields = o;
        fields.remove(QStringLiteral("cmd"));
        send(cmd, fields);
    });
    // The system can change full screen without setFullscreen(), and a resize is where that shows.
    // The comparison keeps ordinary resizes silent.
    connect(bridge, &HostBridge::resized, this, [this] {
        if (m_bridge && m_bridge->isFullscreen() != m_fullscreen) {
            m_fullscreen = m_bridge->isFullscreen();
            emit fullscreenChanged();
            emit stateChanged();
        }
    });
}

FloatPage::~FloatPage()
{
    // Done here, while the members that mediaState() reads still exist.
    mediaGone();
}

MediaState FloatPage::mediaState() const
{
    return showsFrame() ? videoMediaState(m_video, m_playing, m_time, m_duration) : MediaState{};
}

void FloatPage::mediaCommand(MediaCommand command)
{
    switch (command) {
    case MediaCommand::Play:
        send(QStringLiteral("play"));
        break;
    case MediaCommand::Pause:
    case MediaCommand::Stop:
        send(QStringLiteral("pause"));
        break;
    case MediaCommand::PlayPause:
        toggle();
        break;
    // The window holds a single video, so there is nothing to go on to.
    case MediaCommand::Next:
        break;
    }
}

void FloatPage::mediaSeek(qint64 positionUs)
{
    // The media controls count in microseconds: 90500000 becomes 90.5 seconds. A position out of
    // range is ignored.
    const std::optional<double> time = bounds::seconds(double(positionUs) / 1e6);
    if (!time)
        return;
    // Taken over before the player confirms it, so that a report sent right after the seek carries
    // the new place.
    m_time = *time;
    send(QStringLiteral("seek"), {{QStringLiteral("time"), m_time}});
    mediaSeeked(positionUs);
}

FloatPage* FloatPage::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<FloatPage>(engine);
}

QString FloatPage::frameId() const
{
    return showsFrame() ? QStringLiteral("float:") + m_video.id : QString();
}

QString FloatPage::frameAddress() const
{
    // Uses the start and not the current time, so the address stays the same while the video
    // plays.
    return showsFrame() ? playerPageAddress(service().host, m_video.youtubeId, m_start)
                        : QString();
}

QString FloatPage::frameTitle() const
{
    const QString prefix = m_texts ? m_texts->translate(QStringLiteral("player.title"))
                                   : QStringLiteral("YouTube video player");
    return prefix + QStringLiteral(": ") + m_video.title;
}

// The record FloatHandOver::report() reads. It drops the whole report if one of these fields has
// the wrong type, so both sides have to change together.
QJsonObject FloatPage::report() const
{
    return {{QStringLiteral("video"), m_video.toJson()},
            {QStringLiteral("time"), m_time},
            {QStringLiteral("duration"), m_duration},
            {QStringLiteral("playing"), m_playing}};
}

void FloatPage::handleEvent(const PlayerEvent& e)
{
    if (e.type == u"ready") {
        const double rate =
            readStoredRate(m_storage ? m_storage->readRaw(QStringLiteral("sv.playbackRate"))
                                     : std::nullopt);
        // Sent before the play command, so the stored rate is asked for before playback is. The
        // normal rate needs no command.
        if (rate != 1)
            send(QStringLiteral("rate"), {{QStringLiteral("rate"), rate}});
        if (m_play)
            send(QStringLiteral("play"));
        return;
    }
    bool changed = false;
    if (e.type == u"state" && e.state) {
        const bool playing = isPlayingState(*e.state);
        changed = playing != m_playing;
        m_playing = playing;
    }
    if (e.time) {
        changed = changed || *e.time != m_time;
        m_time = *e.time;
    }
    // A length of 0 does not replace one already known.
    if (e.duration && *e.duration > 0) {
        changed = changed || *e.duration != m_duration;
        m_duration = *e.duration;
    }
    if (changed)
        emit stateChanged();
    // Sent even when nothing changed, but not after leaving has begun: the report from
    // emitAndClose() has to be the last one the main window gets.
    if ((e.type == u"progress" || e.type == u"state") && m_bridge && !m_leaving)
        m_bridge->emitEvent(QStringLiteral("float:progress"), report());
}

void FloatPage::watchWindow(QQuickItem* item)
{
    if (!item)
        return;
    // The item may not be in a window yet; attachWindow() accepts null, and the connection below
    // brings the window later. Being unique, it is not doubled when this is called again.
    attachWindow(item->window());
    connect(item, &QQuickItem::windowChanged, this, &FloatPage::attachWindow,
            Qt::UniqueConnection);
}

void FloatPage::attachWindow(QWindow* window)
{
    if (m_window == window)
        return;
    // The old window's moves must not be saved as the geometry of the new one.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!window)
        return;
    const auto changed = [this] {
        if (m_fullscreen || (m_window && m_window->visibility() == QWindow::FullScreen))
            return;
        m_geometryMoved = true;
        // Each change starts the 400 ms again, so the write waits for the last of them.
        m_geometryTimer.start();
    };
    connect(window, &QWindow::xChanged, this, changed);
    connect(window, &QWindow::yChanged, this, changed);
    connect(window, &QWindow::widthChanged, this, changed);
    connect(window, &QWindow::heightChanged, this, changed);
}

void FloatPage::saveGeometry()
{
    // emitAndClose() calls this directly, and a pending timeout would then be pointless.
    m_geometryTimer.stop();
    // In full screen the place to come back to is the one before it.
    if (!m_geometryMoved || !m_window || !m_storage || m_fullscreen
        || m_window->visibility() == QWindow::FullScreen)
        return;
    // Cleared with each write, so a window that has not moved since writes nothing on closing.
    m_geometryMoved = false;
    const QRect g = m_window->geometry();
    m_storage->writeStored(kFloatGeometryKey,
                           floatGeometryJson({double(g.x()), double(g.y()), double(g.width()),
                                              double(g.height())}));
}

void FloatPage::emitAndClose(const QString& event)
{
    if (m_leaving)
        return;
    // Set first, so that a recall and a close arriving together send one report and destroy the
    // window once.
    m_leaving = true;
    // A move in the last 400 ms has not been written yet, and the window is about to go.
    saveGeometry();
    if (!m_bridge)
        return;
    m_bridge->emitEvent(event, report());
    // The bus delivers from the event loop; the window goes after the event is queued.
    QPointer<HostBridge> bridge = m_bridge;
    QTimer::singleShot(0, this, [bridge] {
        if (bridge)
            bridge->destroyWindow();
    });
}

void FloatPage::backToApp()
{
    // The main window takes the video back on this event; the one closeWindow() sends only updates
    // the library.
    emitAndClose(QStringLiteral("float:return"));
}

void FloatPage::closeWindow()
{
    emitAndClose(QStringLiteral("float:progress"));
}

// Splits the border into four corners and four strips between them, in the window's coordinates
// and without overlap. For 356 by 236 with a band of 6 and a corner of 12, the top strip is 332
// wide from x 12, and the right strip starts at x 350, y 12 and is 212 high.
QList<ResizeGrip> resizeGrips(QSizeF size, double band, double corner)
{
    const double w = size.width();
    const double h = size.height();
    // No grips when two corners leave no strip between them. Written as a negation so that a size
    // that is not a number ends here too.
    if (!(w > 2 * corner) || !(h > 2 * corner))
        return {};
    return {
        {Qt::TopEdge | Qt::LeftEdge, {0, 0, corner, corner}, Qt::SizeFDiagCursor},
        {Qt::TopEdge, {corner, 0, w - 2 * corner, band}, Qt::SizeVerCursor},
        {Qt::TopEdge | Qt::RightEdge, {w - corner, 0, corner, corner}, Qt::SizeBDiagCursor},
        {Qt::RightEdge, {w - band, corner, band, h - 2 * corner}, Qt::SizeHorCursor},
        {Qt::BottomEdge | Qt::RightEdge, {w - corner, h - corner, corner, corner}, Qt::SizeFDiagCursor},
        {Qt::BottomEdge, {corner, h - band, w - 2 * corner, band}, Qt::SizeVerCursor},
        {Qt::BottomEdge | Qt::LeftEdge, {0, h - corner, corner, corner}, Qt::SizeBDiagCursor},
        {Qt::LeftEdge, {0, corner, band, h - 2 * corner}, Qt::SizeHorCursor},
    };
}

void FloatPage::setWindowSize(double width, double height)
{
    const QSizeF size(width, height);
    if (size == m_windowSize)
        return;
    m_windowSize = size;
    emit gripsChanged();
}

void FloatPage::startResize(int edges)
{
    if (m_bridge && !m_fullscreen)
        m_bridge->startResizing(Qt::Edges(edges));
}

void FloatPage::titlePressed(double x, double y)
{
    // A press only marks the place; the window starts to move in titleMoved(), so a plain click
    // does not drag it.
    m_titlePress = QPointF(x, y);
}

void FloatPage::titleMoved(double x, double y)
{
    if (!m_titlePress)
        return;
    // Movement below the system's drag distance still counts as a click.
    if ((QPointF(x, y) - *m_titlePress).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    // Spent before the drag starts, so one press begins at most one drag, even if no release
    // follows.
    m_titlePress.reset();
    if (m_bridge && !m_fullscreen)
        m_bridge->startDragging();
}

void FloatPage::titleReleased()
{
    m_titlePress.reset();
}

void FloatPage::setFullscreen(bool on)
{
    if (m_bridge)
        m_bridge->setFullscreen(on);
    // The host may already have resized the window during the call above, and the resize handler
    // has then set the flag and sent the signals.
    if (on == m_fullscreen)
        return;
    m_fullscreen = on;
    emit fullscreenChanged();
    emit stateChanged();
}

bool FloatPage::handleKey(int key, int modifiers, bool blocked)
{
    if (blocked || (modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
        return false;
    // No speed keys here: Shift combinations are not the floating page's.
    if (modifiers & Qt::ShiftModifier)
        return false;
    // The step is relative and the player works out the new place; m_time changes when the player
    // reports it.
    const auto seekBy = [this](int delta) {
        send(QStringLiteral("seekBy"), {{QStringLiteral("delta"), delta}});
    };
    // True means the key was used here; keys with no action on this page go back to the caller.
    switch (playerKeyAction(key, false, m_fullscreen)) {
    case KeyAction::LeaveFullscreen:
        setFullscreen(false);
        return true;
    case KeyAction::Toggle:
        toggle();
        return true;
    case KeyAction::SeekBack5:
        seekBy(-5);
        return true;
    case KeyAction::SeekForward5:
        seekBy(5);
        return true;
    case KeyAction::SeekBack10:
        seekBy(-10);
        return true;
    case KeyAction::SeekForward10:
        seekBy(10);
        return true;
    case KeyAction::ToggleMute:
        send(QStringLiteral("toggleMute"));
        return true;
    case KeyAction::ToggleFullscreen:
        setFullscreen(!m_fullscreen);
        return true;
    default:
        return false;
    }
}

} // namespace elmiro::player
