/*
 * Ties a model's start to the QML life cycle. QML calls classBegin before it sets properties,
 * which looks up the services, and componentComplete after, which attaches and so calls start().
 * An earlier attach() by hand turns both into no-ops, so start() runs at most once. Without a
 * window session the model stays unattached.
 */
#include "pagemodel.h"

#include "cataloguequeries.h"
#include "followsstore.h"
#include "librarystore.h"
#include "playlistorderstore.h"
#include "queryelement.h"
#include "router.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"
#include <utility>

namespace elmiro {

PageModel::PageModel(QObject* parent)
    : QObject(parent)
{
}

bool PageModel::findServices()
{
    WindowSession* session = WindowSession::of(qmlEngine(this));
    if (!session)
        return false;
    m_services = {session->service<CatalogueQueries>(), session->service<Texts>(),
                  session->service<Settings>(), session->service<LibraryStore>(),
                  session->service<Router>(), session->service<Storage>(),
                  session->service<FollowsStore>(), session->service<PlaylistOrderStore>()};
    return true;
}

void PageModel::classBegin()
{
    if (!m_attached)
        findServices();
}

void PageModel::componentComplete()
{
    if (m_attached)
        return;
    if (m_services.queries || findServices())
        attach(m_services);
}

void PageModel::attach(const PageServices& services)
{
    if (m_attached)
        return;
    // Set before start(), so that recomputes pass their attached check and queries added there get
    // the services directly. Queries added earlier wait in the pending list and are handed over
    // first.
    m_attached = true;
    m_services = services;
    for (CatalogueQuery* query : std::exchange(m_pending, {}))
        query->setQueries(services.queries);
    start();
}

CatalogueQuery* PageModel::addQuery(const QString& name, const QVariant& params, bool enabled)
{
    auto* query = new CatalogueQuery(this);
    query->setName(name);
    query->setParams(params);
    query->setEnabled(enabled);
    if (m_attached)
        query->setQueries(m_services.queries);
    else
        m_pending.append(query);
    return query;
}

} // namespace elmiro
