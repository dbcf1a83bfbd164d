#pragma once

#include "hostbridge.h"
#include "minisign.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace elmiro {

struct AppConfig;

// An update as the manifest offers it for this platform.
struct UpdateManifest {
    QString version;
    QString notes;
    QUrl packageUrl;
    QByteArray signature; // the text of the package's minisign signature file
    qint64 size = 0;      // the package's size in bytes

    // Reads the manifest for `target`; nothing and `error` when it is not JSON, lacks a
    // field or has one of the wrong type, or names its package by an address that
    // `addressRefusal` refuses.
    static std::optional<UpdateManifest> parse(const QByteArray& json, const QString& target,
                                               bool allowLoopbackHttp, QString* error);
};

// Why an update address may not be used (`what` names it in the text); empty when it may.
// Only https, and plain http to this machine where `allowLoopbackHttp` (development
// builds and the loopback stand-in).
QString addressRefusal(const QUrl& address, bool allowLoopbackHttp, const QString& what);

// The Linux update package: one file, signed as a whole, that holds the executable and
// the web-engine module of one build, so that they are installed together.
//
//   elmiro-update-package 1\n
//   elmiro <size>\n        followed by the executable's <size> bytes
//   elmiro-web.so <size>\n followed by the module's <size> bytes
//
// Exactly these two entries in this order and nothing after them; sizes are decimal,
// without leading zeros, at least 1. Entry names are fixed, never paths.
struct UpdatePackageEntry {
    QString name;
    qint64 offset = 0; // of the entry's first byte in the package
    qint64 size = 0;
};
inline constexpr char kPackageMagic[] = "elmiro-update-package 1";
inline constexpr char kPackageExecutable[] = "elmiro";
inline constexpr char kPackageModule[] = "elmiro-web.so";
// The entries of the package in `device` (open for reading); nothing and `error` when
// it is not such a package.
std::optional<QList<UpdatePackageEntry>> readUpdatePackage(QIODevice& device, QString* error);

struct UpdaterOptions {
    QString baseUrl;   // the update service; the manifest is under /updates/
    QString publicKey; // base64 text of the minisign public key
    QString target;    // platform name, e.g. "linux-x86_64"
    QString currentVersion;
    QString installPath; // the executable an update replaces (Linux)
    QString modulePath;  // the web-engine module it replaces with it (Linux)
    bool allowLoopbackHttp = false; // plain http to this machine (development builds)
    qint64 maxPackageBytes = 512LL * 1024 * 1024;
    qint64 maxManifestBytes = 1024 * 1024;
    int manifestTimeLimitMs = 30'000;
    int downloadTimeLimitMs = 15 * 60'000;
    int stallTimeLimitMs = 60'000; // no data for this long ends a transfer

    // The options of this build and process.
    static UpdaterOptions fromConfig(const AppConfig& config);
};

// The platform name in the manifest's address and its table of packages.
QString updateTarget();
// The path of the running executable, read once at start (an update replaces the file,
// after which the system no longer names it).
QString installedExecutablePath();
// The web-engine module the executable loads: beside the installed application (the
// installed layout's lib/…/elmiro/elmiro-web.so); in a development build, where the
// build put it when there is none there.
QString webModulePath();

// Files an update stages are named ".<name of the file they replace>.update-<random>"
// beside that file. While the updater writes one, it holds a lock on it; a file of
// that name that nobody locks is what a killed or crashed install left behind.
inline constexpr char kStagingInfix[] = ".update-";
// Removes such leftovers beside the executable and the web-engine module.
void removeStaleUpdateFiles(const QString& executablePath, const QString& modulePath);

// Why this user cannot replace the executable and the module (their folders and the
// files themselves must be writable); empty when an update can be installed.
QString updateInstallRefusal(const UpdaterOptions& options);

// Checks the update service for a newer version, downloads its package within a size cap
// and a time limit, verifies the minisign signature against the configured key and
// installs it: on Linux the executable and the web-engine module of the verified package
// are staged beside the files they replace and renamed over them, the module first and
// the executable last, so a failure at any step leaves the installed version as it was
// (and an executable refuses a module of another build); on Windows it is the
// installer, run passively. Nothing unverified is ever run or installed.
class Updater : public QObject {
    Q_OBJECT
public:
    // Nothing and `error` when the options cannot work (no address, or one that
    // `addressRefusal` refuses; no or a bad key).
    static Updater* create(const UpdaterOptions& options, QString* error,
                           QObject* parent = nullptr);

    // A QVariantMap with `version` and `body` for a newer version, null when there is
    // none; an error text when the check failed, or when this user could not install an
    // update here. The offer becomes the pending update.
    QFuture<HostResult> check();
    // Downloads, verifies and installs the pending update; an error text on failure,
    // after which there is no pending update.
    QFuture<HostResult> downloadAndInstall();

    // The process's updater, made from the current configuration on first use; null and
    // `error` when that configuration cannot work.
    static Updater* shared(QString* error);

    const std::optional<UpdateManifest>& pending() const { return m_pending; }
    QUrl manifestUrl() const;

private:
    Updater(const UpdaterOptions& options, MinisignPublicKey key, QObject* parent);
    // Why the staged package may not be installed; empty when it may.
    QString verify(const UpdateManifest& update, const QString& stagedPath) const;
#ifdef Q_OS_WIN
    void runInstaller(const QString& path, std::function<void(HostResult)> finish);
#else
    // Stages the two files of the verified package and swaps them in.
    HostResult install(const QString& packagePath);
#endif

    UpdaterOptions m_options;
    MinisignPublicKey m_key;
    QNetworkAccessManager* m_network;
    std::optional<UpdateManifest> m_pending;
    bool m_busy = false;
};

// With "SV_UPDATE_SELFTEST" set: one update pass, one line "update selftest: …" on
// standard error, then the application ends with code 0.
void startUpdateSelfTest(const AppConfig& config);

} // namespace elmiro
