/*
 * Keeps a card's or page's answers about one video, channel or playlist in step with the window's
 * stores. Each model connects to its store's signals in start and then publishes its first state;
 * setters called earlier just keep their values, since the recomputing steps return until the
 * model is attached. The video and channel models cache what they read and signal when it differs,
 * so a library change that leaves their item alone causes no updates. The playlist model caches
 * just the id and asks the order store at each read.
 */
#include "itemstates.h"

#include "entities.h"
#include "formatting.h"
#include "librarystate.h"
#include "librarystore.h"
#include "pagerules.h"
#include "playlistorderstore.h"
#include "texts.h"
#include "vocabulary.h"

namespace elmiro {

QString subscriberText(const Texts& texts, const std::optional<double>& count)
{
    if (!count)
        return {};
    const double n = *count;
    const QString v = formatCount(n, texts.language());
    // From 10000 up the text gets just the formatted value; below that the number itself goes
    // along as "count". So 9999 takes the second text and 10000 the first.
    if (n >= 10000)
        return texts.translate(QStringLiteral("channels.subscribersCompact"),
                               {{QStringLiteral("value"), v}});
    return texts.translate(QStringLiteral("channels.subscribers"),
                           {{QStringLiteral("count"), n}, {QStringLiteral("value"), v}});
}

QString languageNamesText(const Texts& texts, const QStringList& codes)
{
    QStringList names;
    for (const QString& code : codes) {
        // A code whose name comes back empty is left out, so the joined text has no stray commas.
        const QString name = texts.translateKnown(languageNameKey(code));
        if (!name.isEmpty())
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

// --- VideoState -------------------------------------------------------------------------

VideoState::VideoState(QObject* parent)
    : PageModel(parent)
{
}

void VideoState::setVideoId(const QString& id)
{
    if (m_videoId == id)
        return;
    m_videoId = id;
    emit videoIdChanged();
    recompute();
}

void VideoState::start()
{
    if (LibraryStore* library = services().library)
        connect(library, &LibraryStore::stateChanged, this, &VideoState::recompute);
    recompute();
}

void VideoState::recompute()
{
    const LibraryStore* library = services().library;
    if (!isAttached() || !library)
        return;
    // The values follow the field order of Marks. The free listProgress needs its namespace here,
    // because the member of the same name would hide it.
    const Marks next{library->isSaved(m_videoId), library->isInWatchLater(m_videoId),
                     library->hasReminder(m_videoId),
                     progressFraction(library->state(), m_videoId).value_or(0.0),
                     elmiro::listProgress(library->state(), m_videoId)};
    if (next == m_marks)
        return;
    // Stored before the signal, so handlers that read the properties get the new marks.
    m_marks = next;
    emit stateChanged();
}

// --- ChannelState -----------------------------------------------------------------------

ChannelState::ChannelState(QObject* parent)
    : PageModel(parent)
{
}

// There is no check for an equal channel: each call emits channelChanged. After a reset the id,
// and with it the marks, stays, while the texts are worked out from an empty channel.
void ChannelState::setChannel(const Channel& channel)
{
    m_channel = channel;
    // A channel not known yet leaves the id the page gave.
    if (const QString id = channel.id; !id.isEmpty())
        m_channelId = id;
    emit channelChanged();
    recomputeMarks();
    recomputeTexts();
}

// Leaves m_channel as it is, so the languages and subscribers, which come from there, need no
// recomputing.
void ChannelState::setChannelId(const QString& id)
{
    if (m_channelId == id)
        return;
    m_channelId = id;
    emit channelChanged();
    recomputeMarks();
}

void ChannelState::start()
{
    if (LibraryStore* library = services().library) {
        connect(library, &LibraryStore::favoriteChannelsChanged, this,
                &ChannelState::recomputeMarks);
        connect(library, &LibraryStore::hiddenChannelsChanged, this,
                &ChannelState::recomputeMarks);
    }
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &ChannelState::recomputeTexts);
    recomputeMarks();
    recomputeTexts();
}

void ChannelState::recomputeMarks()
{
    const LibraryStore* library = services().library;
    if (!isAttached() || !library)
        return;
    const bool favorite = library->isFavoriteChannel(m_channelId);
    const bool hidden = library->isHiddenChannel(m_channelId);
    if (favorite == m_favorite && hidden == m_hidden)
        return;
    m_favorite = favorite;
    m_hidden = hidden;
    emit marksChanged();
}

void ChannelState::recomputeTexts()
{
    const Texts* texts = services().texts;
    if (!isAttached() || !texts)
        return;
    const Channel& c = m_channel;
    const QString languages = languageNamesText(*texts, c.languages);
    const QString subscribers = subscriberText(*texts, c.subscriberCount);
    // With one part empty, joining both gives just the other, or nothing when both are; the
    // separator appears only between two real parts.
    const QString meta = languages.isEmpty() || subscribers.isEmpty()
                             ? languages + subscribers
                             : languages + QStringLiteral(" · ") + subscribers;
    if (languages == m_languages && subscribers == m_subscribers && meta == m_meta)
        return;
    m_languages = languages;
    m_subscribers = subscribers;
    m_meta = meta;
    emit textsChanged();
}

// --- PlaylistState ----------------------------------------------------------------------

PlaylistState::PlaylistState(QObject* parent)
    : PageModel(parent)
{
}

void PlaylistState::setPlaylistId(const QString& id)
{
    if (m_playlistId == id)
        return;
    m_playlistId = id;
    emit stateChanged();
}

bool PlaylistState::isNewestFirst() const
{
    return services().order && services().order->isNewestFirst(m_playlistId);
}

// Emits nothing itself: stateChanged follows from the store's changed signal, connected in start.
// Without a store or an id the call does nothing.
void PlaylistState::setNewestFirst(bool on)
{
    if (services().order && !m_playlistId.isEmpty())
        services().order->setNewestFirst(m_playlistId, on);
}

void PlaylistState::start()
{
    if (PlaylistOrderStore* order = services().order)
        connect(order, &PlaylistOrderStore::changed, this, &PlaylistState::stateChanged);
    // Until the services are there isNewestFirst answers false, so bindings must read it again
    // now.
    emit stateChanged();
}

} // namespace elmiro
