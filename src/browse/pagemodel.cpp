#include "pagemodel.h"

#include "cataloguequeries.h"
#include "librarystore.h"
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

void PageModel::componentComplete()
{
    if (m_attached)
        return;
    WindowSession* session = WindowSession::of(qmlEngine(this));
    if (!session)
        return;
    attach({session->service<CatalogueQueries>(), session->service<Texts>(),
            session->service<Settings>(), session->service<LibraryStore>(),
            session->service<Router>(), session->service<Storage>()});
}

void PageModel::attach(const PageServices& services)
{
    if (m_attached)
        return;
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
