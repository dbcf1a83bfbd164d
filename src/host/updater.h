#pragma once

#include "hostbridge.h"
#include "minisign.h"

#include <QFuture>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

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
    // field or has one of the wrong type.
    static std::optional<UpdateManifest> parse(const QByteArray& json, const QString& target,
                                               QString* error);
};

struct UpdaterOptions {
    QString baseUrl;   // the update service; the manifest is under /updates/
    QString publicKey; // base64 text of the minisign public key
    QString target;    // platform name, e.g. "linux-x86_64"
    QString currentVersion;
    QString installPath; // the executable an update replaces (Linux)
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

// Checks the update service for a newer version, downloads its package within a size cap
// and a time limit, verifies the minisign signature against the configured key and
// installs it: on Linux the verified package is staged beside the executable and renamed
// over it, so a failure at any step leaves the installed version as it was; on Windows
// it is the installer, run passively. Nothing unverified is ever run or installed.
class Updater : public QObject {
    Q_OBJECT
public:
    // Nothing and `error` when the options cannot work (no address, no or a bad key).
    static Updater* create(const UpdaterOptions& options, QString* error,
                           QObject* parent = nullptr);

    // A QVariantMap with `version` and `body` for a newer version, null when there is
    // none; an error text when the check failed. The offer becomes the pending update.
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
    HostResult swapIn(const QString& stagedPath);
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
