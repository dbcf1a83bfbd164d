/*
 * Finds, downloads, verifies and installs a newer version of the application. check() fetches a
 * manifest and, if it offers something newer, keeps it in m_pending; downloadAndInstall() takes
 * that offer, streams the package into a staged file, checks size, signature and signed version,
 * and then renames it over the executable or, on Windows, runs the installer. So a check has to
 * succeed first, and m_busy turns away further calls while an install runs. Network work goes
 * through Transfer, and results reach the caller through a shared promise that is settled once.
 */
#include "updater.h"

#include "appconfig.h"
#include "semver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QPromise>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#ifdef Q_OS_WIN
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#else
#include <unistd.h>
#endif

namespace elmiro {

namespace {

// One GET with a byte cap, a time limit for the whole transfer and one for a stall.
// It answers once, with an error text or the HTTP status, then goes.
class Transfer : public QObject {
public:
    using Done = std::function<void(const QString& error, int status)>;

    // Returns with the request under way; `done` is called later from the event loop. The network
    // manager is the parent, so if that goes first, the transfer goes with it and `done` is not
    // called. The sink is a borrowed pointer: both callers capture its shared pointer in `done`,
    // which keeps it alive until the answer.
    Transfer(QNetworkAccessManager* network, const QUrl& url, QIODevice* sink, qint64 cap,
             int timeLimitMs, int stallLimitMs, QString tooLarge, Done done)
        : QObject(network)
        , m_sink(sink)
        , m_cap(cap)
        , m_tooLarge(std::move(tooLarge))
        , m_done(std::move(done))
    {
        QNetworkRequest request(url);
        // This limit restarts whenever bytes move, so it catches a silent connection; m_timer
        // limits the whole transfer, which a slow trickle of bytes could otherwise stretch without
        // end.
        request.setTransferTimeout(stallLimitMs);
        // A redirect from https to http is not followed, one from http to https is.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        m_reply = network->get(request);
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::drain);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::onFinished);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { fail(QStringLiteral("the transfer took too long")); });
        m_timer.start(timeLimitMs);
    }

private:
    void drain()
    {
        if (m_finished)
            return;
        const QByteArray chunk = m_reply->readAll();
        m_received += chunk.size();
        // Tested before the write, so the sink does not grow past the cap. With a cap of 1000 and
        // 900 bytes stored, a chunk of 100 is written and one of 101 fails the transfer unwritten.
        if (m_received > m_cap)
            return fail(m_tooLarge);
        if (m_sink->write(chunk) != chunk.size())
            return fail(QStringLiteral("could not store the download: ") + m_sink->errorString());
    }

    void onFinished()
    {
        if (m_finished)
            return;
        // Bytes may still be waiting when the reply finishes. Draining them can itself fail and
        // answer, hence the second look at m_finished.
        drain();
        if (m_finished)
            return;
        // answer() disconnects before its own abort(), so a cancelled reply that arrives here was
        // ended by the stall limit.
        if (m_reply->error() == QNetworkReply::OperationCanceledError)
            return fail(QStringLiteral("the transfer stalled"));
        // Qt reports a 404 as an error as well, but then a status is there and the caller gets 404
        // to word its own message. Status 0 means that no HTTP answer came, so Qt's error text is
        // passed on.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_reply->error() != QNetworkReply::NoError && status == 0)
            return fail(m_reply->errorString());
        answer(QString(), status);
    }

    void fail(const QString& error) { answer(error, 0); }

    void answer(const QString& error, int status)
    {
        if (m_finished)
            return;
        // Set before the rest, so that nothing set off below can answer a second time. The reply
        // is disconnected before abort(), because abort() emits finished().
        m_finished = true;
        m_timer.stop();
        m_reply->disconnect(this);
        m_reply->abort();
        // Moved to a local so that the callback and what it captures, the sink among them, do not
        // depend on this object while it runs. It is called last because it may start new work or
        // release the sink.
        Done done = std::move(m_done);
        deleteLater();
        done(error, status);
    }

    QNetworkReply* m_reply = nullptr;
    QIODevice* m_sink;
    qint64 m_cap;
    qint64 m_received = 0;
    QString m_tooLarge;
    Done m_done;
    QTimer m_timer;
    bool m_finished = false;
};

// Writes `error` on failure and leaves it alone otherwise, so a caller starts with an empty text
// and tests it after the call. Blank text counts as missing, but a good value comes back
// untrimmed.
QString requiredText(const QJsonObject& object, const char* name, QString* error)
{
    const QJsonValue value = object.value(QLatin1StringView(name));
    if (!value.isString() || value.toString().trimmed().isEmpty()) {
        *error = QStringLiteral("the update manifest lacks \"%1\"").arg(QLatin1StringView(name));
        return {};
    }
    return value.toString();
}

// Whether the signed trusted comment names `version` ("version:0.1.33"), so an older
// signed package cannot be passed off as a newer version.
bool commentNamesVersion(const QByteArray& comment, const QString& version)
{
    // Whole tokens are compared: "version:0.1.3" is not found in a comment that says
    // "version:0.1.33". simplified() first turns tabs and runs of spaces into single spaces.
    const QByteArray wanted = "version:" + version.toUtf8();
    for (const QByteArray& token : comment.simplified().split(' '))
        if (token == wanted)
            return true;
    return false;
}

using Promise = std::shared_ptr<QPromise<HostResult>>;

// QPromise can be moved but not copied, while std::function needs callables that can be copied;
// the shared pointer lets callbacks hold it. If the last holder goes without settling it, QPromise
// cancels the future.
Promise startedPromise()
{
    auto promise = std::make_shared<QPromise<HostResult>>();
    promise->start();
    return promise;
}

// Call it once for a promise: after finish() a further result is ignored.
void settle(const Promise& promise, HostResult result)
{
    promise->addResult(std::move(result));
    promise->finish();
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray& json, const QString& target,
                                                    QString* error)
{
    QString why;
    auto fail = [&](QString text) {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return fail(QStringLiteral("the update manifest is not a JSON object"));
    const QJsonObject root = document.object();
    UpdateManifest m;
    m.version = requiredText(root, "version", &why).trimmed();
    if (!why.isEmpty())
        return fail(why);
    if (!SemVer::parse(m.version))
        return fail(QStringLiteral("the update manifest's version is not a semantic version"));
    const QJsonValue notes = root.value(QLatin1StringView("notes"));
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return fail(QStringLiteral("the update manifest's notes are not a text"));
    m.notes = notes.toString();
    // toObject() gives an empty object for a missing or mistyped value, so a manifest without
    // "platforms", without this target or with a text in its place ends in the same error below.
    const QJsonObject platform =
        root.value(QLatin1StringView("platforms")).toObject().value(target).toObject();
    if (platform.isEmpty())
        return fail(QStringLiteral("the update manifest has no package for %1").arg(target));
    m.packageUrl = QUrl(requiredText(platform, "url", &why), QUrl::StrictMode);
    if (!why.isEmpty())
        return fail(why);
    if (!m.packageUrl.isValid() || m.packageUrl.host().isEmpty() ||
        (m.packageUrl.scheme() != u"https" && m.packageUrl.scheme() != u"http"))
        return fail(QStringLiteral("the package address is not an http(s) address"));
    // Here the signature just has to be present; verify() parses it after the download.
    m.signature = requiredText(platform, "signature", &why).toUtf8();
    if (!why.isEmpty())
        return fail(why);
    const QJsonValue size = platform.value(QLatin1StringView("size"));
    const double bytes = size.toDouble(-1);
    // JSON numbers are doubles. A missing or non-numeric size becomes -1 and fails, and 1234.5
    // fails because it differs from 1234 after the cast. The range is tested before the cast,
    // since converting a double that does not fit qint64 is undefined.
    if (!size.isDouble() || bytes < 1 || bytes > 9007199254740992.0 || bytes != qint64(bytes))
        return fail(QStringLiteral("the update manifest lacks the package's \"size\""));
    m.size = qint64(bytes);
    return m;
}

UpdaterOptions UpdaterOptions::fromConfig(const AppConfig& config)
{
    // Byte caps and time limits are not taken from the configuration and stay as UpdaterOptions
    // sets them up.
    UpdaterOptions o;
    o.baseUrl = config.updateUrl;
    o.publicKey = config.updatePublicKey;
    o.target = updateTarget();
    o.currentVersion = appVersion();
    o.installPath = installedExecutablePath();
    return o;
}

// The result, such as "linux-aarch64", serves both as part of the manifest's file name and as the
// key under "platforms", so changing a spelling here means changing what the service publishes.
QString updateTarget()
{
    QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == u"x86_64" || arch == u"amd64")
        arch = QStringLiteral("x86_64");
    else if (arch == u"arm64")
        arch = QStringLiteral("aarch64");
#if defined(Q_OS_WIN)
    return QStringLiteral("windows-") + arch;
#elif defined(Q_OS_MACOS)
    return QStringLiteral("darwin-") + arch;
#else
    return QStringLiteral("linux-") + arch;
#endif
}

QString installedExecutablePath()
{
    // Worked out on the first call and then kept, so the path stays the same after an update has
    // replaced the file. The application object has to exist by then.
    static const QString path =
        QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    return path;
}

Updater* Updater::create(const UpdaterOptions& options, QString* error, QObject* parent)
{
    // The explicit return type is needed: the lambda returns nullptr, and each caller returns its
    // result as an Updater pointer.
    auto fail = [error](QString text) -> Updater* {
        if (error)
            *error = std::move(text);
        return nullptr;
    };
    const QUrl base(options.baseUrl, QUrl::StrictMode);
    if (options.baseUrl.trimmed().isEmpty())
        return fail(QStringLiteral("no update address is configured"));
    if (!base.isValid() || base.host().isEmpty() ||
        (base.scheme() != u"https" && base.scheme() != u"http"))
        return fail(QStringLiteral("the update address is not an http(s) address"));
    if (options.publicKey.trimmed().isEmpty())
        return fail(QStringLiteral("no update public key is configured"));
    QString keyError;
    auto key = MinisignPublicKey::parse(options.publicKey, &keyError);
    if (!key)
        return fail(keyError);
    if (!SemVer::parse(options.currentVersion))
        return fail(QStringLiteral("the application's version is not a semantic version"));
    return new Updater(options, *key, parent);
}

Updater* Updater::shared(QString* error)
{
    // Declared before `updater` because the initialiser below writes it. Setup runs once; when it
    // fails, later calls get the same null pointer and the same text, and a changed configuration
    // is not read again.
    static QString setupError;
    static Updater* updater = [] {
        return create(UpdaterOptions::fromConfig(AppConfig::current()), &setupError,
                      QCoreApplication::instance());
    }();
    if (!updater && error)
        *error = setupError;
    return updater;
}

Updater::Updater(const UpdaterOptions& options, MinisignPublicKey key, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_key(std::move(key))
    , m_network(new QNetworkAccessManager(this))
{
    // A base path ending in "/app//" becomes "/app", so manifestUrl() adds its own slash without
    // doubling it.
    while (m_options.baseUrl.endsWith(u'/'))
        m_options.baseUrl.chop(1);
}

QUrl Updater::manifestUrl() const
{
    return QUrl(m_options.baseUrl + QStringLiteral("/updates/latest-") + m_options.target +
                QStringLiteral(".json"));
}

QFuture<HostResult> Updater::check()
{
    if (m_busy)
        return readyResult(HostResult::failure(QStringLiteral("an update is being installed")));
    Promise promise = startedPromise();
    // The callback holds the buffer, because Transfer keeps just the raw pointer. The body is
    // parsed once the whole of it has arrived.
    auto body = std::make_shared<QBuffer>();
    body->open(QIODevice::WriteOnly);
    new Transfer(m_network, manifestUrl(), body.get(), m_options.maxManifestBytes,
                 m_options.manifestTimeLimitMs, m_options.stallTimeLimitMs,
                 QStringLiteral("the update manifest is too large"),
                 [this, promise, body](const QString& error, int status) {
                     if (!error.isEmpty())
                         return settle(promise, HostResult::failure(error));
                     if (status == 204) // the service's way of saying "nothing new"
                         return settle(promise, HostResult::ok());
                     if (status != 200)
                         return settle(
                             promise,
                             HostResult::failure(
                                 QStringLiteral("the update service answered %1").arg(status)));
                     QString why;
                     auto manifest = UpdateManifest::parse(body->data(), m_options.target, &why);
                     if (!manifest)
                         return settle(promise, HostResult::failure(why));
                     if (!isNewerVersion(manifest->version, m_options.currentVersion)) {
                         // An offer from an earlier check is dropped, so downloadAndInstall()
                         // cannot act on one the service has withdrawn in favour of the current or
                         // an older version.
                         m_pending.reset();
                         return settle(promise, HostResult::ok());
                     }
                     // Copies version and notes before the manifest is moved away below. A caller
                     // tells the outcomes apart by the value: this map for an offer, none when
                     // nothing is new.
                     QVariantMap offer{{QStringLiteral("version"), manifest->version},
                                       {QStringLiteral("body"), manifest->notes}};
                     m_pending = std::move(manifest);
                     settle(promise, HostResult::ok(offer));
                 });
    return promise->future();
}

QFuture<HostResult> Updater::downloadAndInstall()
{
    if (m_busy)
        return readyResult(HostResult::failure(QStringLiteral("an update is being installed")));
    if (!m_pending)
        return readyResult(HostResult::failure(QStringLiteral("no update is pending")));
    // Taking the offer empties m_pending, so it is good for one attempt: after a failed install a
    // new check() is needed.
    const UpdateManifest update = *std::exchange(m_pending, std::nullopt);
    // Checked again here: a pending update is never the same version or older.
    if (!isNewerVersion(update.version, m_options.currentVersion))
        return readyResult(HostResult::failure(QStringLiteral("the offered version is not newer")));
    if (update.size > m_options.maxPackageBytes)
        return readyResult(
            HostResult::failure(QStringLiteral("the package exceeds the size limit")));

#ifdef Q_OS_WIN
    const QString stageDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    auto staged = std::make_shared<QTemporaryFile>(
        QDir(stageDir).filePath(QStringLiteral("elmiro-update-XXXXXX.msi")));
#else
    // Beside the executable, so the final rename stays on one file system.
    const QFileInfo target(m_options.installPath);
    auto staged =
        std::make_shared<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                         target.fileName() + QStringLiteral(".update-XXXXXX"));
#endif
    // Opening creates the file, so a directory that cannot be written to is noticed before
    // anything is downloaded.
    if (!staged->open())
        return readyResult(HostResult::failure(QStringLiteral("the update cannot be staged: ") +
                                               staged->errorString()));

    // Set after the last early return. From here on the way out is `finish`, which clears it; a
    // return in between would block later updates.
    m_busy = true;
    Promise promise = startedPromise();
    // Clears m_busy before settling, so that whoever is waiting on the future can start a new
    // check straight away.
    auto finish = [this, promise](HostResult result) {
        m_busy = false;
        settle(promise, std::move(result));
    };
    // The announced size is the cap: a longer package stops the transfer, and a shorter one is
    // caught by the size comparison in the callback.
    new Transfer(
        m_network, update.packageUrl, staged.get(), update.size, m_options.downloadTimeLimitMs,
        m_options.stallTimeLimitMs, QStringLiteral("the package is larger than announced"),
        [this, finish, staged, update](const QString& error, int status) mutable {
            // The first failure stays in `refusal` and the later checks are skipped, but the steps
            // that close the staged file run in either case, so the removal below finds a closed
            // file.
            QString refusal = error;
            if (refusal.isEmpty() && status != 200)
                refusal = QStringLiteral("the package download answered %1").arg(status);
            if (refusal.isEmpty() && !staged->flush())
                refusal = QStringLiteral("could not store the download: ") + staged->errorString();
            // A temporary file keeps its descriptor open until it goes, and a file
            // open for writing cannot be run: let it go, and remove it ourselves.
            const QString path = staged->fileName();
            staged->setAutoRemove(false);
            staged.reset();
            // A connection that breaks after the headers can still arrive here with status 200 and
            // no error text; the length on disk shows it.
            if (refusal.isEmpty() && QFileInfo(path).size() != update.size)
                refusal = QStringLiteral("the package download is incomplete");
            if (refusal.isEmpty())
                refusal = verify(update, path);
            if (!refusal.isEmpty()) {
                QFile::remove(path);
                return finish(HostResult::failure(refusal));
            }
#ifdef Q_OS_WIN
            runInstaller(path, finish);
#else
            // On success the rename has used up the staged name, so there is something to remove
            // just after a failure.
            const HostResult installed = swapIn(path);
            if (!installed.isOk())
                QFile::remove(path);
            finish(installed);
#endif
        });
    return promise->future();
}

// Returns an empty text when the package may be installed, otherwise the reason. The comment is
// compared after the signature check: a manifest that announces 0.1.34 with a package whose
// comment says "version:0.1.33" is refused even though the signature matches.
QString Updater::verify(const UpdateManifest& update, const QString& stagedPath) const
{
    QString error;
    const auto signature = MinisignSignature::parse(update.signature, &error);
    if (!signature)
        return error;
    error = verifyMinisignFile(stagedPath, *signature, m_key);
    if (!error.isEmpty())
        return error;
    if (!commentNamesVersion(signature->trustedComment, update.version))
        return QStringLiteral("the signed comment does not name version %1").arg(update.version);
    return {};
}

#ifdef Q_OS_WIN
void Updater::runInstaller(const QString& path, std::function<void(HostResult)> finish)
{
    // The verified installer, passive: it shows its progress and asks nothing. The staged
    // file goes when the installer has ended.
    auto* installer = new QProcess(this);
    // Connected before start() so that an early failure is not missed. QProcess does not emit
    // finished() after FailedToStart, and a crash emits both signals, so `finish` is called from
    // one of the two handlers and not from both.
    connect(installer, &QProcess::errorOccurred, this,
            [installer, path, finish](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return; // the end is reported by finished()
                installer->deleteLater();
                QFile::remove(path);
                finish(HostResult::failure(QStringLiteral("the installer did not start")));
            });
    connect(installer, &QProcess::finished, this,
            [installer, path, finish](int code, QProcess::ExitStatus status) {
                installer->deleteLater();
                QFile::remove(path);
                // 3010: installed, a system restart is pending.
                if (status != QProcess::NormalExit || (code != 0 && code != 3010))
                    return finish(HostResult::failure(
                        QStringLiteral("the installer failed with code %1").arg(code)));
                finish(HostResult::ok());
            });
    // Returns while the installer is still running; m_busy stays set until one of the handlers
    // calls `finish`.
    installer->start(QStringLiteral("msiexec.exe"),
                     {QStringLiteral("/i"), QDir::toNativeSeparators(path),
                      QStringLiteral("/passive"), QStringLiteral("/norestart")});
}
#else
HostResult Updater::swapIn(const QString& stagedPath)
{
    QFile staged(stagedPath);
    QFile installed(m_options.installPath);
    const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                QFileDevice::WriteUser | QFileDevice::ExeUser;
    // QTemporaryFile creates its file readable and writable for the owner alone. Taking over the
    // installed file's permissions keeps it usable for others, and the owner's execute bit is
    // added: 0644 becomes 0744. With nothing installed it is 0700. This comes before the rename,
    // so the new file can be run as soon as it has the name.
    const QFileDevice::Permissions permissions =
        installed.exists() ? installed.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser
                           : executable;
    if (!staged.setPermissions(permissions))
        return HostResult::failure(QStringLiteral("the update cannot be staged: ") +
                                   staged.errorString());
    // The contents are flushed to disk before the name changes, because after a power loss the new
    // name could otherwise point to data that was not yet written.
    if (staged.open(QIODevice::ReadOnly)) {
        ::fsync(staged.handle());
        staged.close();
    }
    // One rename: the installed file is either the old one or the new one, never a mix.
    if (::rename(QFile::encodeName(stagedPath).constData(),
                 QFile::encodeName(m_options.installPath).constData()) != 0)
        return HostResult::failure(
            QStringLiteral("the installed application cannot be replaced: ") +
            QString::fromLocal8Bit(std::strerror(errno)));
    // The running process keeps the old file open under no name, so the new version takes effect
    // with the next start.
    return HostResult::ok();
}
#endif

void startUpdateSelfTest(const AppConfig& config)
{
    // Deferred until the event loop runs, because QCoreApplication::exit() has no effect before
    // that. The configuration is captured by copy, as the caller's may be gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [config] {
        auto finish = [](const QString& message) {
            std::fprintf(stderr, "update selftest: %s\n", qUtf8Printable(message));
            std::fflush(stderr);
            QCoreApplication::exit(0);
        };
        QString error;
        // Uses create() and not shared(), so the configuration passed in is the one tested.
        Updater* updater = Updater::create(UpdaterOptions::fromConfig(config), &error,
                                           QCoreApplication::instance());
        if (!updater)
            return finish(error);
        // Naming `updater` as the context runs the continuation in its thread and drops it if the
        // updater is destroyed. The exit code is 0 for failures too, so whoever runs the test has
        // to read the line on standard error, such as "up to date" or "installed 0.1.34".
        updater->check().then(updater, [updater, finish](const HostResult& checked) {
            if (!checked.isOk())
                return finish(QStringLiteral("check: ") + checked.error);
            if (checked.value.isNull())
                return finish(QStringLiteral("up to date"));
            const QString version =
                checked.value.toMap().value(QStringLiteral("version")).toString();
            updater->downloadAndInstall().then(
                updater, [version, finish](const HostResult& installed) {
                    finish(installed.isOk() ? QStringLiteral("installed ") + version
                                            : QStringLiteral("install ") + version +
                                                  QStringLiteral(": ") + installed.error);
                });
        });
    });
}

} // namespace elmiro
