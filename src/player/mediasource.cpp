#include "mediasource.h"

#include "appconfig.h"

#include <QHash>

namespace elmiro::player {

namespace {

// Every source of the process, also while nothing observes them (tests, no session bus).
QList<MediaSource*>& sources()
{
    static QList<MediaSource*> list;
    return list;
}

struct Stamp {
    quint64 order = 0;
    bool playing = false;
};

QHash<MediaSource*, Stamp>& stamps()
{
    static QHash<MediaSource*, Stamp> values;
    return values;
}

quint64 nextStamp()
{
    static quint64 counter = 0;
    return ++counter;
}

MediaSourceObserver* g_observer = nullptr;

} // namespace

// A source joins with its first report, when it is fully built.
MediaSource::MediaSource() = default;

MediaSource::~MediaSource()
{
    mediaGone();
}

void MediaSource::mediaGone()
{
    if (!sources().removeOne(this))
        return;
    stamps().remove(this);
    if (g_observer)
        g_observer->sourceRemoved(this);
}

void MediaSource::mediaChanged()
{
    if (!sources().contains(this)) {
        sources().append(this);
        stamps().insert(this, {nextStamp(), false});
    }
    // A source that starts playing becomes the newest.
    Stamp& stamp = stamps()[this];
    const bool playing = mediaState().playing;
    if (playing && !stamp.playing)
        stamp.order = nextStamp();
    stamp.playing = playing;
    if (g_observer)
        g_observer->sourceChanged(this);
}

void MediaSource::mediaSeeked(qint64 positionUs)
{
    if (g_observer && sources().contains(this))
        g_observer->sourceSeeked(this, positionUs);
}

const QList<MediaSource*>& mediaSources()
{
    return sources();
}

void setMediaSourceObserver(MediaSourceObserver* observer)
{
    g_observer = observer;
}

quint64 mediaSourceStamp(MediaSource* source)
{
    return stamps().value(source).order;
}

QString mediaTrackId(const QString& videoId)
{
    // Object path elements allow letters, digits and "_": the id is written in hex.
    return QStringLiteral("/") + QString::fromLatin1(kAppIdentifier).replace(u'.', u'/')
        + QStringLiteral("/video/v") + QString::fromLatin1(videoId.toUtf8().toHex());
}

} // namespace elmiro::player
