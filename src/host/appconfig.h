#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace elmiro {

// Identity of the application and the deployment values of this build. The application
// id is the build's (ELMIRO_APP_ID); the data directory is named after it.
inline constexpr auto kProductName = "Elmiro";
inline constexpr auto kAppIdentifier = "org.elmiro.desktop";
QString appVersion();
// The id that this build's executable and its web-engine module share: the version and a
// hash of what passes between them. The executable loads only a module of its own build.
QByteArray buildId();
// The variable by which a restarted application names the process it replaces.
inline constexpr auto kRestartVariable = "ELMIRO_RESTART_OF";

// Service addresses and other values fixed when the application is built. A development
// build also takes a few of them from the environment so tests and demos can point the
// application at local stand-ins.
struct AppConfig {
    QString apiUrl;      // empty: the demo catalogue
    QString playerHost;
    QString updateUrl;
    QString updatePublicKey;
    QString dataDir;     // where the local storage lives
    QStringList imageHosts;
    QStringList linkAllowList;   // host names the external-link opener may open
    QString privacyPolicyPage;   // exact pages it may open besides those hosts
    QString tvLivePage;
    QString tvStreamUrl;
    QStringList tvStreamHosts;
    QString tvPosterUrl;
    QString tvSiteUrl;
    bool devBuild = false;
    bool selfUpdate = true;     // off in builds whose package manager owns the binary
    bool quitWhenReady = false; // exit after the first ready frame (measurements, tests)
    QString startRoute;         // development builds: the route the main window opens first

    bool isDemo() const { return apiUrl.isEmpty(); }
    // The exact pages of the external-link opener that are configured.
    QStringList linkAllowPages() const;

    // The values compiled into this build, with the development overrides from `env`.
    static AppConfig fromBuild(const QProcessEnvironment& env);
    // Same, with an explicit switch for the development overrides (tests).
    static AppConfig fromBuild(const QProcessEnvironment& env, bool devBuild);

    // The process-wide configuration, set once by the process entry.
    static const AppConfig& current();
    static void setCurrent(const AppConfig& config);
};

QString defaultDataDir();

// The window system to start on, for QT_QPA_PLATFORM; empty leaves Qt's own choice. On a
// Wayland desktop no window can keep itself above the others, so the floating window
// would lose its point: with XWayland at hand (DISPLAY set beside a Wayland session) the
// application runs on it. A platform named in QT_QPA_PLATFORM or by a "-platform" argument
// (`platformArgument`) is kept.
QString platformToStartOn(const QProcessEnvironment& env, bool platformArgument);
// Whether windows on the window system `platformName` can stay above the others.
bool keepsWindowsOnTop(const QString& platformName);
// What the application names its launcher entry by (QGuiApplication::setDesktopFileName) on
// the window system `platformName`: Qt's Wayland plugin takes a ".desktop" ending off the
// name before it makes it the window's application id, and our id has one.
QString desktopFileNameFor(const QString& platformName);

} // namespace elmiro
