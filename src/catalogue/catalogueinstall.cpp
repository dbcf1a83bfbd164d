#include "catalogueinstall.h"

#include "appconfig.h"
#include "cataloguequeries.h"
#include "democatalogue.h"
#include "httpcatalogueclient.h"
#include "networkpolicy.h"
#include "outofdatenotice.h"
#include "querycache.h"
#include "savedanswers.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

#include <QNetworkInformation>
#include <QQuickView>

namespace elmiro {

void installCatalogue(WindowSession& session, SavedAnswers* saved)
{
    const AppConfig& config = AppConfig::current();
    CatalogueClient* client = config.isDemo()
        ? static_cast<CatalogueClient*>(new DemoCatalogue)
        : static_cast<CatalogueClient*>(new HttpCatalogueClient(config.apiUrl));
    session.addService(client);

    auto* scheduler = new TimerScheduler;
    auto* cache = session.addService(new QueryCache(*scheduler));
    scheduler->setParent(cache);
    if (saved && !client->isDemo()) {
        cache->setSavedAnswers(saved);
        QObject::connect(session.service<Storage>(), &Storage::storageCleared, cache,
                         [saved] { saved->clear(); });
    }
    // The kept pictures go with the local data too: among them are the thumbnails of what
    // the viewer watched.
    QObject::connect(session.service<Storage>(), &Storage::storageCleared, cache,
                     [] { PictureDiskCache::clearHeld(); });
    session.addService(new CatalogueQueries(*client, *cache, *session.service<Settings>(),
                                            *session.service<Texts>()));
    session.addService(new OutOfDateNotice(*cache));

    // Retries wait while the window is hidden or minimised.
    session.withView(cache, [cache](QQuickView& view) {
        QObject::connect(&view, &QWindow::visibilityChanged, cache,
                         [cache](QWindow::Visibility v) {
            cache->setWindowVisible(v != QWindow::Hidden && v != QWindow::Minimized);
        });
    });

    // ... and while the network is down. The backend (it asks the system bus) loads once
    // the window's first frame is on screen, off the start's path.
    QObject::connect(&session, &WindowSession::shownChanged, cache, [cache] {
        if (!QNetworkInformation::instance()
            && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return;
        QNetworkInformation* info = QNetworkInformation::instance();
        auto apply = [cache](QNetworkInformation::Reachability r) {
            cache->setOnline(r != QNetworkInformation::Reachability::Disconnected);
        };
        apply(info->reachability());
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, cache, apply);
    }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace elmiro
