/*
 * Opens, closes and addresses the floating window through the host, and tracks which video it
 * shows. Opening is asynchronous: openFloat() gives each request a serial number and sends
 * openArguments() to the host, and the answer counts only if m_wanted still holds that serial.
 * closeFloat() sets m_wanted to 0, which also cancels a request still under way. The video id is
 * set only after the host has answered with success, and sendCommand() sends nothing while it is
 * empty.
 */
#include "floatlink.h"

#include "hostbridge.h"
#include "playerprotocol.h"
#include "storage.h"

#include <QFuture>

namespace elmiro::player {

namespace {
const QString kFloat = QStringLiteral("float");
} // namespace

FloatLink::FloatLink(HostBridge* bridge, Storage* storage, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_storage(storage)
{
}

void FloatLink::setVideoId(const QString& id)
{
    if (m_videoId == id)
        return;
    m_videoId = id;
    emit floatingVideoIdChanged();
}

void FloatLink::clearFloatingVideo()
{
    setVideoId({});
}

// Starts from the default size with no position and replaces only what the monitor and the stored
// geometry allow. The method is const but may mark the stored record as damaged.
QJsonObject FloatLink::openArguments(const PlayerVideo& video, double start, bool playing,
                                     bool focus) const
{
    QJsonObject args{
        {QStringLiteral("label"), kFloat},
        {QStringLiteral("url"), floatPageAddress(video, start, playing)},
        {QStringLiteral("title"), video.title},
        {QStringLiteral("width"), 356},
        {QStringLiteral("height"), 236},
        {QStringLiteral("minWidth"), 356},
        {QStringLiteral("minHeight"), 236},
        {QStringLiteral("x"), QJsonValue::Null},
        {QStringLiteral("y"), QJsonValue::Null},
        {QStringLiteral("focus"), focus},
    };
    // Turned false by readFloatGeometry() for a damaged record, which is then marked so that it is
    // not lost unnoticed.
    bool clean = true;
    const std::optional<FloatGeometry> stored =
        m_storage ? readFloatGeometry(m_storage->readStored(kFloatGeometryKey,
                                                            QJsonValue(QJsonValue::Undefined)),
                                      &clean)
                  : std::nullopt;
    if (!clean)
        m_storage->markDamaged(kFloatGeometryKey);
    const std::optional<MonitorInfo> monitor = m_bridge ? m_bridge->currentMonitor() : std::nullopt;
    if (monitor) {
        const QRect area = monitor->workArea.isValid() ? monitor->workArea : monitor->geometry;
        // The monitor's rectangle is divided by its scale, so the window is placed in scaled
        // units: 2880 pixels at a scale of 1.5 are 1920 units. A scale of 0 or less is taken as 1,
        // which keeps the division valid.
        const double scale = monitor->scaleFactor > 0 ? monitor->scaleFactor : 1.0;
        const double ax = area.x() / scale, ay = area.y() / scale;
        const double aw = area.width() / scale, ah = area.height() / scale;
        if (stored) {
            const FloatGeometry g = clampFloatGeometry(*stored, ax, ay, aw, ah);
            args.insert(QStringLiteral("width"), g.width);
            args.insert(QStringLiteral("height"), g.height);
            args.insert(QStringLiteral("x"), g.x);
            args.insert(QStringLiteral("y"), g.y);
        } else {
            // Only the position is set here; the default size of 356 by 236 stays.
            const FloatPlacement p = floatPlacement(ax, ay, aw, ah);
            args.insert(QStringLiteral("x"), p.x);
            args.insert(QStringLiteral("y"), p.y);
        }
    } else if (stored) {
        // No work area to keep it in: the size alone, and the system places the window.
        const FloatGeometry g = clampFloatGeometry(*stored, 0, 0, stored->width, stored->height);
        args.insert(QStringLiteral("width"), g.width);
        args.insert(QStringLiteral("height"), g.height);
    }
    return args;
}

void FloatLink::openFloat(const PlayerVideo& video, double start, bool playing, bool focus)
{
    if (!m_bridge) {
        emit openFinished(false);
        return;
    }
    // If open 2 starts before open 1 is answered, m_wanted is 2 and the answer to 1 finds another
    // serial. Serials start at 1, which leaves 0 free to mean that no window is wanted.
    const quint64 serial = ++m_lastOpen;
    m_wanted = serial;
    const QJsonObject args = openArguments(video, start, playing, focus);
    whenReady(
        m_bridge->invoke(QStringLiteral("open_float_window"), args), this,
        [this, video, serial](const HostResult& result) {
            if (!result.isOk() || !m_bridge) {
                // A failed request withdraws only its own wish; a newer one that is still under
                // way stays wanted.
                if (m_wanted == serial)
                    m_wanted = 0;
                emit openFinished(false);
                return;
            }
            if (m_wanted != serial) {
                // Closed while it was opening: the window goes again. A newer open
                // replaces the window by itself, so that one is left alone.
                if (m_wanted == 0 && m_lastOpen == serial) {
                    if (const QPointer<WindowHandle> window = m_bridge->windowByLabel(kFloat))
                        window->destroyWindow();
                }
                emit openFinished(false);
                return;
            }
            setVideoId(video.id);
            if (const QPointer<WindowHandle> window = m_bridge->windowByLabel(kFloat)) {
                connect(window.data(), &WindowHandle::windowDestroyed, this,
                        [this, id = video.id, serial] {
                            // After what the window sent as it closed (its last position),
                            // which is queued ahead of this.
                            QMetaObject::invokeMethod(
                                this,
                                [this, id, serial] {
                                    // The same video may have been opened again meanwhile. Its id
                                    // would match, but its serial is newer, so the end of the old
                                    // window does not clear the new one.
                                    if (m_videoId == id && m_wanted == serial) {
                                        m_wanted = 0;
                                        setVideoId({});
                                    }
                                },
                                Qt::QueuedConnection);
                        },
                        Qt::SingleShotConnection);
            }
            emit openFinished(true);
        });
}

void FloatLink::closeFloat()
{
    // Also an open still on its way is no longer wanted.
    m_wanted = 0;
    // Without an id there is no window to destroy yet; an open under way sees m_wanted at 0 when
    // its answer arrives and removes the window itself.
    if (m_videoId.isEmpty())
        return;
    // Cleared before the window goes, so the handler of its destruction finds another id and does
    // nothing.
    setVideoId({});
    if (!m_bridge)
        return;
    if (const QPointer<WindowHandle> window = m_bridge->windowByLabel(kFloat))
        window->destroyWindow();
}

void FloatLink::recallFloat()
{
    // Only asks: the page in the window answers with "float:return" and closes itself, and the id
    // is cleared once the window is destroyed.
    if (m_bridge)
        m_bridge->emitTo(kFloat, QStringLiteral("float:recall"), QJsonValue());
}

void FloatLink::sendCommand(const QString& cmd, const QJsonObject& fields)
{
    if (m_videoId.isEmpty() || !m_bridge)
        return;
    QJsonObject payload = fields;
    // Inserted after the copy, so the command wins over a field of the same name. The floating
    // page takes it out again before it passes the fields to its player.
    payload.insert(QStringLiteral("cmd"), cmd);
    m_bridge->emitTo(kFloat, QStringLiteral("float:command"), payload);
}

} // namespace elmiro::player
