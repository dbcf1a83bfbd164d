#include "randomdraw.h"

#include "catalogueclient.h"
#include "feedrules.h"
#include "librarystore.h"
#include "pagerules.h"
#include "peoplerules.h"
#include "settings.h"
#include "windowsession.h"

#include <QJSValue>

namespace elmiro {

RandomDraw::RandomDraw(QObject* parent)
    : QObject(parent)
{}

void RandomDraw::componentComplete()
{
    if (m_client)
        return;
    if (WindowSession* session = WindowSession::of(qmlEngine(this)))
        setup(session->service<CatalogueClient>(), session->service<Settings>(),
              session->service<LibraryStore>());
}

void RandomDraw::setup(CatalogueClient* client, Settings* settings, LibraryStore* library)
{
    m_client = client;
    m_settings = settings;
    m_library = library;
}

void RandomDraw::draw(const QVariant& filters)
{
    if (m_busy || !m_client || !m_settings)
        return;
    const QVariant value = filters.userType() == qMetaTypeId<QJSValue>()
                               ? filters.value<QJSValue>().toVariant()
                               : filters;
    const VideoQuery query =
        randomQuery(FilterState::fromMap(value.toMap()), m_settings->contentLanguages());
    QStringList history;
    if (m_library)
        for (const LibraryEntry& e : m_library->state().history)
            history << e.id;
    const QStringList exclude = drawExclusions(m_draws, history, m_settings->unwatchedOnly());

    m_busy = true;
    emit changed();
    m_client->randomVideo(query, exclude, this, [this](CatalogueResult<std::optional<Video>> r) {
        m_busy = false;
        if (!r.isOk()) {
            m_state = State::Error;
            m_video = QVariant();
        } else if (!*r.value) {
            m_state = State::Empty;
            m_video = QVariant();
        } else {
            const Video& v = **r.value;
            m_draws = rememberDraw(m_draws, v.id);
            m_state = State::Found;
            m_video = QVariant::fromValue(v);
            m_hasFound = true;
        }
        emit changed();
    });
}

} // namespace elmiro
