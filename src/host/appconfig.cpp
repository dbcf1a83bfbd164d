/*
 * Assembles the configuration from values compiled into the build, lets a development build
 * override some from the environment, and keeps one process-wide copy. Overrides are applied
 * before addresses are normalised, so both sources end in the same form. The remaining functions
 * derive the data directory and choose how the application presents itself to the window system.
 * They take the environment or platform name as arguments, so their answers don't depend on a
 * running application.
 */
#include "appconfig.h"

#include "buildconfig.h"
#include "buildid.h"

#include <QStandardPaths>

#include <string_view>

namespace elmiro {

static_assert(std::string_view(kAppIdentifier) == ELMIRO_APP_ID,
              "the application id of the build and of the code differ");

namespace {

QStringList splitList(const char* value)
{
    // "a;;b;" gives two entries, and an empty value gives an empty list rather than one blank
    // name. Spaces around an entry are kept.
    return QString::fromUtf8(value).split(u';', Qt::SkipEmptyParts);
}

QString trimmedSlashes(QString address)
{
    // Removes every trailing slash, so a value of slashes alone becomes empty.
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

AppConfig& storage()
{
    // Built from the environment on first access, even when that access is setCurrent(), which
    // then overwrites it in place. References handed out by current() therefore show the new
    // values.
    static AppConfig config = AppConfig::fromBuild(QProcessEnvironment::systemEnvironment());
    return config;
}

} // namespace

QString appVersion()
{
    return QStringLiteral(ELMIRO_VERSION);
}

QByteArray buildId()
{
    return QByteArrayLiteral(ELMIRO_BUILD_ID);
}

QString defaultDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + u'/' + QLatin1StringView(kAppIdentifier);
}

AppConfig AppConfig::fromBuild(const QProcessEnvironment& env)
{
    return fromBuild(env, ELMIRO_DEV_BUILD_ENABLED);
}

AppConfig AppConfig::fromBuild(const QProcessEnvironment& env, bool devBuild)
{
    AppConfig c;
    c.apiUrl = QStringLiteral(ELMIRO_CFG_API_URL);
    c.playerHost = QStringLiteral(ELMIRO_CFG_PLAYER_HOST);
    c.updateUrl = QStringLiteral(ELMIRO_CFG_UPDATE_URL);
    c.updatePublicKey = QStringLiteral(ELMIRO_CFG_UPDATE_PUBKEY);
    c.imageHosts = splitList(ELMIRO_CFG_IMAGE_HOSTS);
    c.linkAllowList = splitList(ELMIRO_CFG_LINK_ALLOWLIST);
    c.privacyPolicyPage = QStringLiteral(ELMIRO_CFG_LINK_PRIVACY_PAGE);
    c.tvLivePage = QStringLiteral(ELMIRO_CFG_LINK_TV_LIVE_PAGE);
    c.tvStreamUrl = QStringLiteral(ELMIRO_CFG_TV_STREAM_URL);
    c.tvStreamHosts = splitList(ELMIRO_CFG_TV_STREAM_HOSTS);
    c.tvPosterUrl = QStringLiteral(ELMIRO_CFG_TV_POSTER_URL);
    c.tvSiteUrl = QStringLiteral(ELMIRO_CFG_TV_SITE_URL);
    c.devBuild = devBuild;
    c.selfUpdate = ELMIRO_SELF_UPDATE_ENABLED;
    c.dataDir = defaultDataDir();
    // Start-up measurements and the package test run installed builds too.
    c.quitWhenReady = env.value(QStringLiteral("ELMIRO_QUIT_WHEN_READY")) == u"1";

    if (devBuild) {
        // An empty variable counts: ELMIRO_API_URL= switches a configured build to the demo.
        if (env.contains(QStringLiteral("ELMIRO_API_URL")))
            c.apiUrl = env.value(QStringLiteral("ELMIRO_API_URL"));
        if (env.contains(QStringLiteral("ELMIRO_PLAYER_HOST")))
            c.playerHost = env.value(QStringLiteral("ELMIRO_PLAYER_HOST"));
        if (env.contains(QStringLiteral("ELMIRO_UPDATE_URL")))
            c.updateUrl = env.value(QStringLiteral("ELMIRO_UPDATE_URL"));
        // Unlike the addresses above, an empty value is ignored here: the storage needs a
        // directory, so the default stays.
        const QString dataDir = env.value(QStringLiteral("ELMIRO_DATA_DIR"));
        if (!dataDir.isEmpty())
            c.dataDir = dataDir;
        c.startRoute = env.value(QStringLiteral("ELMIRO_START_ROUTE"));
    }
    // Spaces go first, since a trailing one would hide the slash before it. An API address of only
    // spaces or slashes ends up empty and so selects the demo catalogue.
    c.apiUrl = trimmedSlashes(c.apiUrl.trimmed());
    c.playerHost = trimmedSlashes(c.playerHost.trimmed());
    c.updateUrl = trimmedSlashes(c.updateUrl.trimmed());
    return c;
}

QStringList AppConfig::linkAllowPages() const
{
    QStringList pages;
    // Pages left unset in the build are skipped, so the list holds no empty entry.
    for (const QString& page : {privacyPolicyPage, tvLivePage, tvSiteUrl})
        if (!page.isEmpty())
            pages << page;
    return pages;
}

const AppConfig& AppConfig::current()
{
    return storage();
}

void AppConfig::setCurrent(const AppConfig& config)
{
    storage() = config;
}

QString platformToStartOn(const QProcessEnvironment& env, bool platformArgument)
{
    // A variable holding only spaces counts as unset.
    if (platformArgument || !env.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed().isEmpty())
        return {};
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
                         || env.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland";
    const bool x11 = !env.value(QStringLiteral("DISPLAY")).isEmpty();
    // WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives "xcb"; without DISPLAY the result is empty,
    // as it is in a plain X11 session.
    return wayland && x11 ? QStringLiteral("xcb") : QString();
}

bool keepsWindowsOnTop(const QString& platformName)
{
    // The prefix also covers variants such as "wayland-egl".
    return !platformName.startsWith(u"wayland");
}

QString desktopFileNameFor(const QString& platformName)
{
    const QString id = QString::fromLatin1(kAppIdentifier);
    // On Wayland "org.elmiro.desktop" is passed as "org.elmiro.desktop.desktop"; the plugin takes
    // one ending off and the full id remains.
    if (platformName.startsWith(u"wayland") && id.endsWith(u".desktop"))
        return id + QStringLiteral(".desktop");
    return id;
}

} // namespace elmiro
