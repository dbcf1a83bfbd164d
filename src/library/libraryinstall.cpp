#include "libraryinstall.h"

#include "followsstore.h"
#include "librarybackup.h"
#include "librarystore.h"
#include "playlistorderstore.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

namespace elmiro {

void installLibrary(WindowSession& session, Clock clock)
{
    Storage* storage = session.service<Storage>();
    Texts* texts = session.service<Texts>();
    Q_ASSERT(storage && texts);
    if (!storage || !texts)
        return;
    if (!clock)
        clock = systemClock();

    const bool isMain = session.isMain();
    auto* library = session.addService(new LibraryStore(
        *storage, *texts, isMain ? LibraryStore::Role::Main : LibraryStore::Role::ReadBack, clock,
        nullptr));
    session.addService(new PlaylistOrderStore(*storage, nullptr));
    if (!isMain)
        return;
    session.addService(new FollowsStore(*storage, *texts, nullptr));
    session.addService(new LibraryBackup(*library, *texts, session.bridge(), clock, nullptr));
}

} // namespace elmiro
