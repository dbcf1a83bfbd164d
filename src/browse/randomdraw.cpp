/*
 * Draws one random video at a time and publishes the outcome as a single value. A draw passes the
 * remembered ids and the history to drawExclusions, marks itself busy, then asks the client; the
 * answer clears busy and sets the state.
 */
#include "randomdraw.h"

#include "catalogueclient.h"
#include "feedrules.h"
#include "librarystore.h"
#include "pagerules.h"
#include "peoplerules.h"
#include "settings.h"
#include "windowsession.h"


#include <utility>

namespace elmiro {

RandomDraw::RandomDraw(QObject* parent)
    : WindowObject(parent)
{}

void RandomDraw::takeServices(const WindowSession& session)
{
    m_client = session.service<CatalogueClient>();
    m_settings = session.service<Settings>();
    m_library = session.service<LibraryStore>();
}

void RandomDraw::attach(CatalogueClient* client, Settings* settings, LibraryStore* library)
{
    if (isAttached())
        return;
    m_client = client;
    m_settings = settings;
    m_library = library;
    begin(nullptr);
}

void RandomDraw::publish(Drawn next)
{
    // The new value is copied in, not moved, because it is still compared with the old one
    // afterwards.
    if (std::exchange(m_drawn, next) != next)
        emit changed();
}

void RandomDraw::draw(const FilterState& filters)
{
    if (m_drawn.busy || !m_client || !m_settings)
        return;
    const VideoQuery query = randomQuery(filters, m_settings->contentLanguages());
    QStringList history;
    if (m_library)
        for (const LibraryEntry& e : m_library->state().history)
            history << e.id;
    const QStringList exclude =
        drawExclusions(m_drawn.draws, history, m_settings->unwatchedOnly());

    // Busy goes out before the request, so the answer always finds it set; the previous video
    // stays visible meanwhile.
    Drawn busy = m_drawn;
    busy.busy = true;
    publish(std::move(busy));
    m_client->randomVideo(query, exclude, this, [this](CatalogueResult<std::optional<Video>> r) {
        Drawn next = m_drawn;
        next.busy = false;
        if (!r.isOk()) {
            // A failed or empty draw clears the video but keeps the remembered draws and hasFound.
            next.state = State::Error;
            next.video = {};
        } else if (!*r.value) {
            next.state = State::Empty;
            next.video = {};
        } else {
            const Video& v = **r.value;
            // Only found videos are remembered, newest first. A 21st pushes out the oldest, which
            // may then be drawn again.
            next.draws = rememberDraw(next.draws, v.id);
            next.state = State::Found;
            next.video = v;
            next.hasFound = true;
        }
        publish(std::move(next));
    });
}

} // namespace elmiro
