#include "appconfig.h"
#include "appinstall.h"
#include "browseinstall.h"
#include "catalogueinstall.h"
#include "eventbus.h"
#include "frameinstall.h"
#include "libraryinstall.h"
#include "playerinstall.h"
#include "pluginsahead.h"
#include "processend.h"
#include "router.h"
#include "sharedglcontext.h"
#ifndef Q_OS_WIN
#include "mediacontrols.h"
#include "singleinstance.h"
#endif
#include "networkpolicy.h"
#include "querycache.h"
#include "savedanswers.h"
#include "updater.h"
#include "windowhost.h"
#include "windowsession.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSessionManager>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

Q_IMPORT_QML_PLUGIN(Elmiro_HostPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_FramePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_CataloguePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_AppPlugin)

int main(int argc, char* argv[])
{
    using namespace elmiro;

    QGuiApplication::setApplicationName(QString::fromLatin1(kProductName));
    QGuiApplication::setApplicationVersion(appVersion());
    // XWayland rather than Wayland, where the floating window can stay on top. Only this
    // process is told: what it starts (the web engine's helpers, a restart) chooses anew.
    bool platformArgument = false;
    for (int i = 1; i < argc; ++i)
        platformArgument |= qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0;
    const QString platform =
        platformToStartOn(QProcessEnvironment::systemEnvironment(), platformArgument);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
    QGuiApplication app(argc, argv);
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    QGuiApplication::setDesktopFileName(desktopFileNameFor(QGuiApplication::platformName()));
    if (!keepsWindowsOnTop(QGuiApplication::platformName()))
        std::fprintf(stderr, "Elmiro runs on Wayland, where the floating window cannot stay on "
                             "top of other windows (XWayland can keep it there: "
                             "QT_QPA_PLATFORM=xcb).\n");
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const AppConfig config = AppConfig::fromBuild(env);
    AppConfig::setCurrent(config);
    installedExecutablePath(); // read while the file is still the running one

#ifndef Q_OS_WIN
    // One running copy per library: a later start shows the first and leaves.
    SingleInstance instance(QDBusConnection::sessionBus(), config.dataDir);
    const qint64 replaced = env.value(QLatin1StringView(kRestartVariable)).toLongLong();
    qunsetenv(kRestartVariable);
    switch (instance.claim(SingleInstance::platformDataFromEnvironment(), replaced)) {
    case SingleInstance::Outcome::Primary:
        break;
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::Refused:
        std::fprintf(stderr, "Elmiro did not start: %s\n", qPrintable(instance.error()));
        return 3;
    }
#endif

    // What an install that was killed or crashed left beside the application's files.
    if (config.selfUpdate)
        removeStaleUpdateFiles(installedExecutablePath(), webModulePath());

    FrameRuntime frame(config);
    FrameRuntime::applyApplicationDefaults();
    // The graphics stack loads while the window's QML is built; the window waits for it.
    // While it loads, loading a library, making a thread or a thread's first thread-local
    // waits: the threads are made before (the storage's writer, the bus's, the fonts'
    // below), as is the regular expressions' thread-local of this thread (made by its
    // first match), and the plugins the window loads are loaded ahead of the driver.
    (void)QRegularExpression(QStringLiteral("^$")).match(QString());
    // The font list and the interface font's fallbacks, which the first text laid out
    // would wait for, are read on a thread of their own meanwhile.
    std::jthread fonts(&FrameRuntime::prepareFonts);
    startSharedGlContext([] {
        loadPluginsAhead({QStringLiteral("QtQml.WorkerScript"), QStringLiteral("QtQuick.Layouts"),
                          QStringLiteral("QtQuick.Templates"), QStringLiteral("QtQuick.Controls.impl"),
                          QStringLiteral("QtQuick.Controls.Basic")});
    });

    // What the service answered last, and its pictures, for the next start; apart from
    // the viewer's own storage. The demo catalogue keeps nothing.
    std::optional<SavedAnswers> saved;
    if (!config.isDemo()) {
        saved.emplace(config.dataDir + QStringLiteral("/cache/catalogue"));
        PolicyNetworkAccessFactory::keepPicturesIn(config.dataDir + QStringLiteral("/cache/pictures"));
    }

    EventBus bus;
    WindowHost host(bus, FrameRuntime::rootComponent(),
                    [&frame, &saved](WindowSession& session) {
                        frame.install(session);
                        installCatalogue(session, saved ? &*saved : nullptr);
                        installLibrary(session);
                        installBrowse(session);
                        installPlayer(session);
                        installApp(session);
                    });

    // Ended by the system: through the event loop, so windows close and storage commits.
    ProcessEnd processEnd;
#ifndef QT_NO_SESSIONMANAGER
    // Logging out: what is still queued is written before the session manager goes on.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&frame](QSessionManager&) { frame.flush(); });
#endif

    QString error;
    WindowSession* main = host.createMainWindow(&error);
    if (!main) {
        std::fprintf(stderr, "error while running Elmiro: %s\n", qPrintable(error));
        return 1;
    }

#ifndef Q_OS_WIN
    const auto showMainWindow = [&host] {
        QString error;
        if (!host.showMainWindow(&error))
            std::fprintf(stderr, "Elmiro could not open its window: %s\n", qPrintable(error));
    };
    QObject::connect(&instance, &SingleInstance::activated, &host, showMainWindow);

    // The desktop's media controls and media keys follow whichever player is current.
    player::MediaControls mediaControls(
        QDBusConnection::sessionBus(),
        player::MediaControls::busNameFor(SingleInstance::isDefaultLibrary(config.dataDir)));
    mediaControls.setRaise(showMainWindow);
    mediaControls.setQuit([] { QCoreApplication::exit(0); });
#endif

    if (config.startRoute.startsWith(u'/'))
        main->service<Router>()->replace(config.startRoute);
    // Unattended runs of the update path: any value, also empty, switches it on.
    if (config.selfUpdate && env.contains(QStringLiteral("SV_UPDATE_SELFTEST")))
        startUpdateSelfTest(config);

    // The icon is looked up in the icon theme, which loads the image plugins: once the
    // window's first frame is on screen, so that none of it stands before the page.
    QObject::connect(main, &WindowSession::shownChanged, &app, [] {
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kAppIdentifier),
                                                        QIcon(QStringLiteral(":/logo.png"))));
    }, Qt::QueuedConnection);

    if (config.devBuild && env.value(QStringLiteral("ELMIRO_QUIT_WHEN_READY")) == u"content") {
        // Benchmarks of the catalogue: as below, but at the first frame after the page is
        // finished and no query in use still waits for its first answer ("content-frame-at").
        auto* cache = main->service<QueryCache>();
        auto due = std::make_shared<bool>(false);
        auto check = [main, cache, due] {
            if (*due || !main->pageShown() || cache->isAwaitingData())
                return;
            *due = true;
            QQuickView* view = main->view();
            // Taken where the frame is swapped (the render thread when there is one).
            QObject::connect(view, &QQuickWindow::frameSwapped, view, [] {
                const qint64 at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::system_clock::now().time_since_epoch()).count();
                std::printf("content-frame-at %lld\n", static_cast<long long>(at));
                std::fflush(stdout);
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
            view->update();
        };
        QObject::connect(main, &WindowSession::pageShownChanged, &app, check, Qt::QueuedConnection);
        QObject::connect(cache, &QueryCache::entriesChanged, &app, check, Qt::QueuedConnection);
    } else if (config.quitWhenReady) {
        // Benchmarks: leave right after the first frame that shows a finished page, and
        // say on standard output when that frame was swapped (wall clock, nanoseconds
        // since the epoch), so that a start can be measured without the exit after it.
        QObject::connect(main, &WindowSession::pageShownChanged, &app, [main] {
            std::printf("ready-frame-at %lld\n", static_cast<long long>(main->pageShownAtNs()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return app.exec();
}
