/*
 * Sets up the player in a window's session by registering its services and telling the shell which
 * QML files to show. The main window gets the controller with its autoplay services, the player
 * view and the pages for videos and channels. Any other window gets just the floating page, which
 * reads its video from the router's query.
 */
#include "playerinstall.h"

#include "appconfig.h"
#include "autoplaysleep.h"
#include "floatpage.h"
#include "librarystore.h"
#include "playercontroller.h"
#include "router.h"
#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "watchrules.h"
#include "webpages.h"
#include "windowsession.h"

namespace elmiro {

namespace {

QUrl playerQml(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/Player/qml/") + QLatin1StringView(file));
}

} // namespace

void installPlayer(WindowSession& session)
{
    Storage* storage = session.service<Storage>();
    Texts* texts = session.service<Texts>();
    Settings* settings = session.service<Settings>();
    Router* router = session.service<Router>();
    Shell* shell = session.service<Shell>();
    // Storage, texts and router are required, and without them nothing is registered. Settings,
    // library and shell may be missing.
    if (!storage || !texts || !router)
        return;
    const player::PlayerService service =
        player::PlayerService::fromAddress(AppConfig::current().playerHost);

    if (!session.isMain()) {
        session.addService(new player::FloatPage(service, router->query(), session.bridge(),
                                                 storage, texts, nullptr));
        if (shell)
            shell->setPage(QStringLiteral("float"), playerQml("FloatPage.qml"));
        return;
    }
    // Created before the controller, which receives the pointer and installs its send callback
    // there.
    auto* autoplay = session.addService(new player::AutoplaySleep(storage, texts, nullptr));
    auto* controller = session.addService(new player::PlayerController(
        service, session.bridge(), storage, session.service<LibraryStore>(), settings, router,
        texts, autoplay, nullptr));
    session.addService(new player::AutoplayChain(nullptr));
    Q_UNUSED(controller);
    // Without a shell the services are still in place; only the view and the pages are left out.
    if (!shell)
        return;
    shell->setMount(QStringLiteral("player"), playerQml("PlayerView.qml"));
    shell->setPage(QStringLiteral("watch"), playerQml("WatchPage.qml"));
    shell->setPage(QStringLiteral("live"), playerQml("LivePage.qml"));
    shell->setPage(QStringLiteral("liveTv"), playerQml("TvChannelPage.qml"));
}

} // namespace elmiro
