/*
 * Gives a page model its window's services, either from the session or through attach.
 */
#include "pagemodel.h"

#include "cataloguequeries.h"
#include "followsstore.h"
#include "librarystore.h"
#include "playlistorderstore.h"
#include "router.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

namespace elmiro {

PageModel::PageModel(QObject* parent)
    : WindowObject(parent)
{
}

void PageModel::takeServices(const WindowSession& session)
{
    // Filled by position, so the order must match the fields of PageServices.
    m_services = {session.service<CatalogueQueries>(), session.service<Texts>(),
                  session.service<Settings>(), session.service<LibraryStore>(),
                  session.service<Router>(), session.service<Storage>(),
                  session.service<FollowsStore>(), session.service<PlaylistOrderStore>()};
}

void PageModel::attach(const PageServices& services)
{
    // A second attach is ignored: the first services stay.
    if (isAttached())
        return;
    // Stored before begin, so code started from there finds them.
    m_services = services;
    begin(services.queries);
}

} // namespace elmiro
