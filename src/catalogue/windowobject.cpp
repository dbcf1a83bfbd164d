/*
 * Queries added before the start wait in m_pending. begin() attaches them and then calls start(),
 * reached either from componentComplete() once a session is found or from a derived class.
 */
#include "windowobject.h"

#include "cataloguequeries.h"
#include "queryelement.h"
#include "windowsession.h"

#include <utility>

namespace elmiro {

WindowObject::WindowObject(QObject* parent)
    : QObject(parent)
{
}

WindowObject::~WindowObject() = default;

bool WindowObject::findSession()
{
    const WindowSession* session = WindowSession::of(qmlEngine(this));
    if (!session)
        return false;
    m_found = true;
    m_queries = session->service<CatalogueQueries>();
    takeServices(*session);
    return true;
}

void WindowObject::classBegin()
{
    if (!m_attached && !m_found)
        findSession();
}

void WindowObject::componentComplete()
{
    if (m_attached)
        return;
    // A failed search in classBegin() is tried once more here; if it fails again, the queries stay
    // pending.
    if (m_found || findSession())
        begin(m_queries);
}

void WindowObject::begin(CatalogueQueries* queries)
{
    if (m_attached)
        return;
    // Set before start(), so a query added there attaches at once instead of joining a list that
    // is not read again.
    m_attached = true;
    m_queries = queries;
    for (CatalogueQuery* query : std::exchange(m_pending, {}))
        query->attach(queries);
    start();
}

CatalogueQuery* WindowObject::addQuery(const QString& name, const QVariant& params, bool enabled)
{
    auto* query = new CatalogueQuery(this);
    query->setName(name);
    query->setParams(params);
    query->setEnabled(enabled);
    if (m_attached)
        query->attach(m_queries);
    else
        m_pending.append(query);
    return query;
}

} // namespace elmiro
