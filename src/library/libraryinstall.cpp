/*
 * Builds the library's services for one window and registers them with the session in dependency
 * order, the store first, then those that hold references to it. A window that isn't the main one
 * leaves early. Without a shell no settings page is set, and without settings or a client there
 * are no watchers.
 */
#include "libraryinstall.h"

#include "catalogueclient.h"
#include "followsstore.h"
#include "librarybackup.h"
#include "librarystore.h"
#include "notificationwatchers.h"
#include "playlistorderstore.h"
#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

namespace elmiro {

void installLibrary(WindowSession& session, Clock clock)
{
    Storage* storage = session.service<Storage>();
    Texts* texts = session.service<Texts>();
    Q_ASSERT(storage && texts);
    // Q_ASSERT is compiled out of release builds, so the condition is tested again before the
    // pointers are dereferenced.
    if (!storage || !texts)
        return;
    if (!clock)
        clock = systemClock();

    const bool isMain = session.isMain();
    auto* library = session.addService(new LibraryStore(
        *storage, *texts, isMain ? LibraryStore::Role::Main : LibraryStore::Role::ReadOnly, clock,
        nullptr));
    session.addService(new PlaylistOrderStore(*storage, nullptr));
    if (!isMain)
        return;
    auto* follows = session.addService(new FollowsStore(*storage, *texts, nullptr));
    session.addService(new LibraryBackup(*library, *texts, session.bridge(), clock, nullptr));

    if (Shell* shell = session.service<Shell>())
        shell->setPage(QStringLiteral("settings"),
                       QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/Library/qml/SettingsPage.qml")));

    // The background watchers: main window only, never on the demo catalogue.
    Settings* settings = session.service<Settings>();
    CatalogueClient* client = session.service<CatalogueClient>();
    if (settings && client && !client->isDemo()) {
        auto* scheduler = new TimerScheduler;
        auto* watchers = session.addService(new NotificationWatchers(
            *settings, *library, *follows, *texts, *storage, *client, session.bridge(),
            *scheduler, nullptr));
        // The watchers' constructor takes the scheduler by reference, so it has to exist first; as
        // their child it is then deleted with them.
        scheduler->setParent(watchers);
        watchers->start();
    }
}

} // namespace elmiro
