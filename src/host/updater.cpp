/*
 * Asks an update service for a newer version, downloads the offered package, verifies its
 * signature and installs it over the application. A check leaves its offer in m_pending and an
 * install takes it from there, so the check has to come first. Each download is one self-deleting
 * Transfer with a single callback, which settles the promise behind the future the caller got. On
 * Windows the package is an installer to run; elsewhere it holds an executable and a web module,
 * staged as locked files beside their targets and renamed over them. While an install runs, m_busy
 * turns away further checks and installs.
 */
#include "updater.h"

#include "appconfig.h"
#include "buildconfig.h"
#include "semver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QPromise>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QStandardPaths>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace elmiro {

namespace {

// One GET with a byte cap, a time limit for the whole transfer and one for a stall.
// It answers once, with an error text or the HTTP status, then goes.
class Transfer : public QObject {
public:
    using Done = std::function<void(const QString& error, int status)>;

    // The sink is borrowed: callers keep it alive by capturing its owner in `done`, which is held
    // until the answer. As a child of the network manager, the transfer goes with it if that is
    // destroyed first, and `done` is then not called.
    Transfer(QNetworkAccessManager* network, const QUrl& url, QIODevice* sink, qint64 cap,
             int timeLimitMs, int stallLimitMs, bool allowLoopbackHttp, QString tooLarge, Done done)
        : QObject(network)
        , m_sink(sink)
        , m_cap(cap)
        , m_tooLarge(std::move(tooLarge))
        , m_done(std::move(done))
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(stallLimitMs);
        // Every redirect meets the rule of the first address.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        // Reparented so that the reply is deleted together with this transfer instead of staying
        // with the manager.
        m_reply = network->get(request);
        m_reply->setParent(this);
        connect(
            m_reply, &QNetworkReply::redirected, this, [this, allowLoopbackHttp](const QUrl& to) {
                // Under the user-verified policy the reply waits for redirectAllowed() before it
                // follows. A refused address is therefore never contacted: fail() aborts first.
                const QString refusal =
                    addressRefusal(to, allowLoopbackHttp, QStringLiteral("the redirect address"));
                if (!refusal.isEmpty())
                    return fail(refusal);
                emit m_reply->redirectAllowed();
            });
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::drain);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::onFinished);
        // Runs from the start whether or not data arrives, so it also ends a slow trickle that
        // keeps resetting the stall limit.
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
        // Counted before writing, so the sink never gets more than the cap. With a cap of 100 and
        // 90 received, a chunk of 20 makes 110 and fails unwritten; exactly 100 passes.
        m_received += chunk.size();
        if (m_received > m_cap)
            return fail(m_tooLarge);
        if (m_sink->write(chunk) != chunk.size())
            return fail(QStringLiteral("could not store the download: ") + m_sink->errorString());
    }

    void onFinished()
    {
        if (m_finished)
            return;
        // Bytes may still be unread when the reply finishes. Draining them can itself fail and
        // give the answer, hence the second test of m_finished.
        drain();
        if (m_finished)
            return;
        // answer() disconnects from the reply before aborting it, so a cancellation seen here is
        // not our own abort but the stall limit.
        if (m_reply->error() == QNetworkReply::OperationCanceledError)
            return fail(QStringLiteral("the transfer stalled"));
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An HTTP error such as 404 also sets error() but has a status, and is passed on for the
        // callback to judge. Status 0 means that no HTTP answer came, for instance because the
        // host was not found.
        if (m_reply->error() != QNetworkReply::NoError && status == 0)
            return fail(m_reply->errorString());
        answer(QString(), status);
    }

    void fail(const QString& error) { answer(error, 0); }

    // The flag is set and the reply disconnected before abort(), which would otherwise come back
    // through finished(). The callback is moved out so that what it captures is released when this
    // returns. Deletion is deferred because this runs inside a signal of the reply or the timer.
    void answer(const QString& error, int status)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        m_reply->disconnect(this);
        m_reply->abort();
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

// Writes `error` only on failure, so callers can share one text over several calls and test it
// after each. A text of blanks counts as missing, yet the value comes back untrimmed.
QString requiredText(const QJsonObject& object, const char* name, QString* error)
{
    const QJsonValue value = object.value(QLatin1StringView(name));
    if (!value.isString() || value.toString().trimmed().isEmpty()) {
        *error = QStringLiteral("the update manifest lacks \"%1\"").arg(QLatin1StringView(name));
        return {};
    }
    return value.toString();
}

// Whether the signed trusted comment holds `token` ("version:0.1.33", "target:linux-x86_64"),
// so that an older signed package cannot be passed off as a newer one, nor a package for
// another platform as one for this.
bool commentNames(const QByteArray& comment, const QString& token)
{
    // Whole words are compared after tabs and runs of spaces are folded, so "version:0.1.3" is not
    // found in "version:0.1.33".
    const QByteArray wanted = token.toUtf8();
    for (const QByteArray& word : comment.simplified().split(' '))
        if (word == wanted)
            return true;
    return false;
}

#ifndef Q_OS_WIN
// Reads errno, so it has to be called right after the system call that failed, before anything
// else can change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The start of the name of what is staged for `target` (".elmiro.update-"): hidden, and
// known to the next start as a leftover.
QString stagingName(const QString& target)
{
    // StagedFile, spareName() and removeStaleUpdateFiles() share this prefix. If they disagreed,
    // leftovers of a killed install would stay in the folder.
    return u'.' + QFileInfo(target).fileName() + QLatin1StringView(kStagingInfix);
}

// A file staged beside `target` under the name that marks it (".elmiro.update-XXXXXX"),
// locked for as long as it lives, removed when it goes unless it was moved into place.
class StagedFile {
public:
    explicit StagedFile(const QString& target)
        : m_file(QFileInfo(target).absolutePath() + u'/' + stagingName(target) +
                 QStringLiteral("XXXXXX"))
    {
        // The destructor removes the file instead, because it knows whether the file was moved
        // into place.
        m_file.setAutoRemove(false);
    }
    ~StagedFile()
    {
        // Nothing is removed if the file was never created or now has the target's name. The lock
        // is closed after the removal, so another process's clean-up does not find the file
        // unlocked while it still has a name.
        if (m_created && !m_placed)
            QFile::remove(m_file.fileName());
        if (m_lock >= 0)
            ::close(m_lock);
    }
    // A copy would remove the file and close the descriptor a second time.
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates and locks the file; why not when it cannot.
    QString open()
    {
        if (!m_file.open())
            return QStringLiteral("the update cannot be staged: ") + m_file.errorString();
        m_created = true;
        // The lock lives on a descriptor of its own that only reads: a file open for
        // writing cannot be run, and the staged executable runs right after the swap.
        m_lock = ::open(nativePath(m_file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        // A lock held elsewhere fails at once instead of waiting. The lock belongs to this
        // descriptor, so closing m_file in finish() does not release it; on failure the destructor
        // still closes the descriptor.
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0)
            return QStringLiteral("the update cannot be staged: ") + systemError();
        return {};
    }
    QFile& file() { return m_file; }
    QString path() const { return m_file.fileName(); }
    bool isPlaced() const { return m_placed; }
    // Written: on disk, closed, with these permissions.
    QString finish(QFileDevice::Permissions permissions)
    {
        // flush() empties Qt's buffer and fsync() brings the data to disk. Both come before the
        // rename, so that a power cut cannot leave the target's name on a file whose content was
        // never written.
        if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
            return QStringLiteral("could not store the update: ") + m_file.errorString();
        m_file.close();
        // QTemporaryFile creates its file for the owner alone, so the wanted permissions have to
        // be set explicitly.
        if (!m_file.setPermissions(permissions))
            return QStringLiteral("the update cannot be staged: ") + m_file.errorString();
        return {};
    }
    // Renamed over `target`: one step, the file there is either the old or the new one.
    QString placeOver(const QString& target)
    {
        if (::rename(nativePath(path()).constData(), nativePath(target).constData()) != 0)
            return QStringLiteral("the installed application cannot be replaced: ") + systemError();
        // Stops the destructor from removing anything. path() keeps returning the staging name,
        // which no longer exists.
        m_placed = true;
        return {};
    }

private:
    QTemporaryFile m_file;
    // -1 until open() gets a descriptor, then held until destruction, through finish() and
    // placeOver().
    int m_lock = -1;
    bool m_created = false;
    bool m_placed = false;
};

// Copies in pieces of at most 1 MiB, so a large package never sits in memory whole: 2,500,000
// bytes go as 1,048,576 twice and then 402,848.
QString copyRange(QFile& from, qint64 offset, qint64 size, QFile& to)
{
    if (!from.seek(offset))
        return QStringLiteral("the update package cannot be read: ") + from.errorString();
    QByteArray chunk;
    while (size > 0) {
        chunk = from.read(qMin<qint64>(size, 1 << 20));
        // Bytes are still due here, so an empty read is an early end or an error, and both fail
        // the copy.
        if (chunk.isEmpty())
            return QStringLiteral("the update package cannot be read: ") + from.errorString();
        if (to.write(chunk) != chunk.size())
            return QStringLiteral("could not store the update: ") + to.errorString();
        size -= chunk.size();
    }
    return {};
}

// A name for a second link to `target` that the next start recognises as a leftover.
QString spareName(const QString& target)
{
    // A 64-bit random number in base 36. Should the name exist already, link() fails and the
    // install is refused; nothing is overwritten.
    return QFileInfo(target).absolutePath() + u'/' + stagingName(target) +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}
#endif

using Promise = std::shared_ptr<QPromise<HostResult>>;

Promise startedPromise()
{
    // Shared because the callbacks are kept in std::function, which needs copyable captures, while
    // QPromise can only be moved. If the last copy goes unfinished, QPromise cancels the future,
    // so a waiting caller is not left hanging.
    auto promise = std::make_shared<QPromise<HostResult>>();
    promise->start();
    return promise;
}

void settle(const Promise& promise, HostResult result)
{
    // The result has to be added before finish(), since a finished promise accepts no more.
    promise->addResult(std::move(result));
    promise->finish();
}

} // namespace

QString addressRefusal(const QUrl& address, bool allowLoopbackHttp, const QString& what)
{
    if (address.isValid() && !address.host().isEmpty()) {
        if (address.scheme() == u"https")
            return {};
        const QString host = address.host();
        const bool loopback = host == u"localhost" || QHostAddress(host).isLoopback();
        if (allowLoopbackHttp && loopback && address.scheme() == u"http")
            return {};
    }
    return what + QStringLiteral(" is not an https address");
}

std::optional<QList<UpdatePackageEntry>> readUpdatePackage(QIODevice& device, QString* error)
{
    auto fail = [error](QString text) {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    const qint64 total = device.size();
    if (!device.seek(0))
        return fail(QStringLiteral("the update package cannot be read"));
    const QByteArray magic = device.readLine(64);
    // At most 64 bytes are read, so a file without line breaks is not pulled into memory; it just
    // fails the comparison.
    if (magic != QByteArray(kPackageMagic) + '\n')
        return fail(
            QStringLiteral("the update package does not hold an executable and its web module "
                           "(a single-file package of an older version?)"));
    QList<UpdatePackageEntry> entries;
    // The order is fixed, the executable and then the module, and install() takes entries 0 and 1
    // on the strength of it.
    for (const char* name : {kPackageExecutable, kPackageModule}) {
        const QByteArray line = device.readLine(64);
        const QByteArray prefix = QByteArray(name) + ' ';
        const qint64 offset = device.pos();
        bool ok = false;
        qint64 size = 0;
        if (line.startsWith(prefix) && line.endsWith('\n')) {
            // The digits must be the number's plain spelling: "007" and "+7" both parse as 7 but
            // differ from "7" and are refused. A number too large for 64 bits fails the parse.
            // Comparing the size with what remains after the offset keeps the entry inside the
            // file without an addition that could overflow.
            const QByteArray digits = line.sliced(prefix.size(), line.size() - prefix.size() - 1);
            size = digits.toLongLong(&ok);
            ok = ok && size >= 1 && digits == QByteArray::number(size) && size <= total - offset;
        }
        if (!ok)
            return fail(QStringLiteral("the update package's entry \"%1\" is malformed")
                            .arg(QLatin1StringView(name)));
        entries.append({QString::fromLatin1(name), offset, size});
        if (!device.seek(offset + size))
            return fail(QStringLiteral("the update package cannot be read"));
    }
    if (device.pos() != total)
        return fail(QStringLiteral("the update package holds more than its two entries"));
    return entries;
}

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray& json, const QString& target,
                                                    bool allowLoopbackHttp, QString* error)
{
    // Stays empty until a step fails, so one test after each call is enough.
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
    // Notes may be missing or null, and both become an empty text; a number, list or object is
    // refused.
    const QJsonValue notes = root.value(QLatin1StringView("notes"));
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString())
        return fail(QStringLiteral("the update manifest's notes are not a text"));
    m.notes = notes.toString();
    // toObject() gives an empty object for anything absent or of another type, so a missing
    // "platforms" and a missing target end in the same message.
    const QJsonObject platform =
        root.value(QLatin1StringView("platforms")).toObject().value(target).toObject();
    if (platform.isEmpty())
        return fail(QStringLiteral("the update manifest has no package for %1").arg(target));
    // Strict parsing makes a malformed address invalid, and addressRefusal() then turns it down.
    m.packageUrl = QUrl(requiredText(platform, "url", &why), QUrl::StrictMode);
    if (!why.isEmpty())
        return fail(why);
    why = addressRefusal(m.packageUrl, allowLoopbackHttp, QStringLiteral("the package address"));
    if (!why.isEmpty())
        return fail(why);
    // Only its presence is checked here; verify() parses it once the package has been downloaded.
    m.signature = requiredText(platform, "signature", &why).toUtf8();
    if (!why.isEmpty())
        return fail(why);
    const QJsonValue size = platform.value(QLatin1StringView("size"));
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53, the upper limit
    // here. The range is tested before the conversion to qint64, which is undefined for values
    // that do not fit. A size of 10.5 converts to 10, differs and is refused.
    const double bytes = size.toDouble(-1);
    if (!size.isDouble() || bytes < 1 || bytes > 9007199254740992.0 || bytes != qint64(bytes))
        return fail(QStringLiteral("the update manifest lacks the package's \"size\""));
    m.size = qint64(bytes);
    return m;
}

UpdaterOptions UpdaterOptions::fromConfig(const AppConfig& config)
{
    UpdaterOptions o;
    o.baseUrl = config.updateUrl;
    o.publicKey = config.updatePublicKey;
    o.target = updateTarget();
    o.currentVersion = appVersion();
    o.installPath = installedExecutablePath();
    o.modulePath = webModulePath();
    // Plain http to this machine is for development builds only. The size and time limits are not
    // set here and keep the values the structure gives them.
    o.allowLoopbackHttp = config.devBuild;
    return o;
}

// The result selects the manifest's address, the package inside it and the "target:" word of the
// signed comment, so the publishing side must use the same spelling. An arm64 processor on Linux
// gives linux-aarch64; an architecture not handled below keeps Qt's name.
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
    // Worked out at the first call and kept, so the path stays the same after an update has
    // replaced the file there.
    static const QString path =
        QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    return path;
}

QString webModulePath()
{
    // The module's place is given relative to the executable's folder. A development build run
    // from its build tree has none there and falls back to the built one; other builds return this
    // path even if nothing exists at it.
    const QString installed = QDir::cleanPath(QFileInfo(installedExecutablePath()).absolutePath() +
                                              u'/' + QStringLiteral(ELMIRO_WEB_MODULE_FROM_BINDIR));
#if ELMIRO_DEV_BUILD_ENABLED
    if (!QFileInfo::exists(installed))
        return QStringLiteral(ELMIRO_WEB_MODULE_BUILT);
#endif
    return installed;
}

void removeStaleUpdateFiles(const QString& executablePath, const QString& modulePath)
{
#ifdef Q_OS_WIN
    Q_UNUSED(executablePath);
    Q_UNUSED(modulePath);
#else
    for (const QString& target : {executablePath, modulePath}) {
        const QFileInfo info(target);
        if (target.isEmpty() || ::access(nativePath(info.absolutePath()).constData(), W_OK) != 0)
            continue; // nothing can have been staged there by this user
        const QDir folder = info.absoluteDir();
        const QString pattern = stagingName(target) + u'*';
        for (const QString& name :
             folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
            const QByteArray path = nativePath(folder.filePath(name));
            // Opened without following a symbolic link, and without blocking, since opening a
            // named pipe could otherwise wait for a writer. Only a regular file whose lock can be
            // taken at once is removed.
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                continue;
            struct stat st = {};
            // A lock held means an install of a running copy is writing it.
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(path.constData());
            ::close(fd);
        }
    }
#endif
}

QString updateInstallRefusal(const UpdaterOptions& options)
{
#ifdef Q_OS_WIN
    // The installer asks for the rights it needs.
    Q_UNUSED(options);
    return {};
#else
    // The swap is a rename, which needs write access to the folder. A target the user may not
    // write is refused as well, although rename() alone would not mind. A missing target passes,
    // because install() can put a new file there.
    for (const QString& path : {options.installPath, options.modulePath}) {
        if (path.isEmpty())
            return QStringLiteral("the installed application's files are not known");
        const QFileInfo info(path);
        if (::access(nativePath(info.absolutePath()).constData(), W_OK) != 0)
            return QStringLiteral("this user cannot write the folder %1").arg(info.absolutePath());
        if (info.exists() && ::access(nativePath(path).constData(), W_OK) != 0)
            return QStringLiteral("this user cannot replace %1").arg(path);
    }
    return {};
#endif
}

Updater* Updater::create(const UpdaterOptions& options, QString* error, QObject* parent)
{
    auto fail = [error](QString text) -> Updater* {
        if (error)
            *error = std::move(text);
        return nullptr;
    };
    const QUrl base(options.baseUrl, QUrl::StrictMode);
    // Comes before the address rule, which would otherwise report an unset address as not being
    // https.
    if (options.baseUrl.trimmed().isEmpty())
        return fail(QStringLiteral("no update address is configured"));
    const QString refusal =
        addressRefusal(base, options.allowLoopbackHttp, QStringLiteral("the update address"));
    if (!refusal.isEmpty())
        return fail(refusal);
    if (options.publicKey.trimmed().isEmpty())
        return fail(QStringLiteral("no update public key is configured"));
    QString keyError;
    auto key = MinisignPublicKey::parse(options.publicKey, &keyError);
    if (!key)
        return fail(keyError);
    // isNewerVersion() is false for text that is no version, so without this test each check would
    // report that nothing is new.
    if (!SemVer::parse(options.currentVersion))
        return fail(QStringLiteral("the application's version is not a semantic version"));
    return new Updater(options, *key, parent);
}

// Built at the first call and owned by the application object. A failed set-up is kept too: later
// calls return null with the same text and do not try again.
Updater* Updater::shared(QString* error)
{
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
    // manifestUrl() adds its own slash, so a base ending in "/app//" is cut to "/app".
    while (m_options.baseUrl.endsWith(u'/'))
        m_options.baseUrl.chop(1);
}

QUrl Updater::manifestUrl() const
{
    // For linux-x86_64 the path ends in /updates/latest-linux-x86_64.json.
    return QUrl(m_options.baseUrl + QStringLiteral("/updates/latest-") + m_options.target +
                QStringLiteral(".json"));
}

QFuture<HostResult> Updater::check()
{
    if (m_busy)
        return readyResult(HostResult::failure(QStringLiteral("an update is being installed")));
    // Nothing is offered that could not be installed.
    if (const QString refusal = updateInstallRefusal(m_options); !refusal.isEmpty())
        return readyResult(HostResult::failure(refusal));
    Promise promise = startedPromise();
    // The callback shares the buffer, which keeps it alive for as long as the transfer writes to
    // it.
    auto body = std::make_shared<QBuffer>();
    body->open(QIODevice::WriteOnly);
    // The transfer belongs to m_network and so to this updater, which means the callback cannot
    // run after `this` is gone.
    new Transfer(m_network, manifestUrl(), body.get(), m_options.maxManifestBytes,
                 m_options.manifestTimeLimitMs, m_options.stallTimeLimitMs,
                 m_options.allowLoopbackHttp, QStringLiteral("the update manifest is too large"),
                 [this, promise, body](const QString& error, int status) {
                     if (!error.isEmpty())
                         return settle(promise, HostResult::failure(error));
                     // Success without a value is how "nothing new" reaches the caller; an offer
                     // is success with a map.
                     if (status == 204) // the service's way of saying "nothing new"
                         return settle(promise, HostResult::ok());
                     if (status != 200)
                         return settle(
                             promise,
                             HostResult::failure(
                                 QStringLiteral("the update service answered %1").arg(status)));
                     QString why;
                     auto manifest = UpdateManifest::parse(body->data(), m_options.target,
                                                           m_options.allowLoopbackHttp, &why);
                     if (!manifest)
                         return settle(promise, HostResult::failure(why));
                     if (!isNewerVersion(manifest->version, m_options.currentVersion)) {
                         // An offer from an earlier check is dropped, so it cannot be installed
                         // after the service has gone back to a version that is not newer.
                         m_pending.reset();
                         return settle(promise, HostResult::ok());
                     }
                     // Filled before the manifest is moved into m_pending, which leaves the local
                     // one without its texts.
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
    // The offer is taken out before anything is tried, so each attempt uses it up: after a failure
    // a new check() is needed.
    const UpdateManifest update = *std::exchange(m_pending, std::nullopt);
    // Checked again here: a pending update is never the same version or older.
    if (!isNewerVersion(update.version, m_options.currentVersion))
        return readyResult(HostResult::failure(QStringLiteral("the offered version is not newer")));
    // The announced size becomes the transfer's cap below, so it has to be within our own limit
    // first.
    if (update.size > m_options.maxPackageBytes)
        return readyResult(
            HostResult::failure(QStringLiteral("the package exceeds the size limit")));
    // Asked again because permissions may have changed since check().
    if (const QString refusal = updateInstallRefusal(m_options); !refusal.isEmpty())
        return readyResult(HostResult::failure(refusal));

#ifdef Q_OS_WIN
    const QString stageDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    auto staged = std::make_shared<QTemporaryFile>(
        QDir(stageDir).filePath(QStringLiteral("elmiro-update-XXXXXX.msi")));
    if (!staged->open())
        return readyResult(HostResult::failure(QStringLiteral("the update cannot be staged: ") +
                                               staged->errorString()));
    QIODevice* sink = staged.get();
#else
    // Beside the executable, so that what is taken from it stays on one file system; if
    // the process is killed meanwhile, its next start removes the file.
    auto staged = std::make_shared<StagedFile>(m_options.installPath);
    if (const QString error = staged->open(); !error.isEmpty())
        return readyResult(HostResult::failure(error));
    QIODevice* sink = &staged->file();
#endif

    // Set after the last early return above. From here on `finish` is the one way out, and it
    // clears the flag.
    m_busy = true;
    Promise promise = startedPromise();
    auto finish = [this, promise](HostResult result) {
        // Cleared before the promise is settled, so that a continuation can start a new check at
        // once.
        m_busy = false;
        settle(promise, std::move(result));
    };
    new Transfer(
        m_network, update.packageUrl, sink, update.size, m_options.downloadTimeLimitMs,
        m_options.stallTimeLimitMs, m_options.allowLoopbackHttp,
        QStringLiteral("the package is larger than announced"),
        [this, finish, staged, sink, update](const QString& error, int status) mutable {
            // Holds the first failure; the later steps run only while it is empty, so the reported
            // reason is the earliest one.
            QString refusal = error;
            if (refusal.isEmpty() && status != 200)
                refusal = QStringLiteral("the package download answered %1").arg(status);
            // Transfer already stops at one byte more than announced, so this catches the short
            // case, including a connection that broke after status 200.
            if (refusal.isEmpty() && sink->size() != update.size)
                refusal = QStringLiteral("the package download is incomplete");
#ifdef Q_OS_WIN
            if (refusal.isEmpty() && !staged->flush())
                refusal = QStringLiteral("could not store the download: ") + staged->errorString();
            // A temporary file keeps its descriptor open until it goes, and a file
            // open for writing cannot be run: let it go, and remove it ourselves.
            const QString path = staged->fileName();
            staged->setAutoRemove(false);
            staged.reset();
            if (refusal.isEmpty())
                refusal = verify(update, path);
            if (!refusal.isEmpty()) {
                QFile::remove(path);
                return finish(HostResult::failure(refusal));
            }
            // Returns while the installer is still running, so m_busy stays set until it has ended
            // or failed to start.
            runInstaller(path, finish);
#else
            // The package is only read, so it gets no execute permission. It must be flushed and
            // closed before verify(), which opens it by its path.
            if (refusal.isEmpty())
                refusal = staged->finish(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (refusal.isEmpty())
                refusal = verify(update, staged->path());
            if (!refusal.isEmpty())
                return finish(HostResult::failure(refusal));
            const HostResult installed = install(staged->path());
            staged.reset(); // the package goes; what it held is in place or gone
            finish(installed);
#endif
        });
    return promise->future();
}

QString Updater::verify(const UpdateManifest& update, const QString& stagedPath) const
{
    QString error;
    const auto signature = MinisignSignature::parse(update.signature, &error);
    if (!signature)
        return error;
    error = verifyMinisignFile(stagedPath, *signature, m_key);
    if (!error.isEmpty())
        return error;
    if (!commentNames(signature->trustedComment, QStringLiteral("version:") + update.version))
        return QStringLiteral("the signed comment does not name version %1").arg(update.version);
    if (!commentNames(signature->trustedComment, QStringLiteral("target:") + m_options.target))
        return QStringLiteral("the signed comment does not name target %1").arg(m_options.target);
    return {};
}

#ifdef Q_OS_WIN
void Updater::runInstaller(const QString& path, std::function<void(HostResult)> finish)
{
    // The verified installer, passive: it shows its progress and asks nothing. The staged
    // file goes when the installer has ended.
    auto* installer = new QProcess(this);
    // QProcess reports a failed start here and nowhere else, while a crash is followed by
    // finished(). Ignoring the other errors makes `finish` run exactly once. Both connections
    // precede start(), which can report its failure immediately.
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
    // The arguments go as a list, so a path with spaces stays one argument.
    installer->start(QStringLiteral("msiexec.exe"),
                     {QStringLiteral("/i"), QDir::toNativeSeparators(path),
                      QStringLiteral("/passive"), QStringLiteral("/norestart")});
}
#else
HostResult Updater::install(const QString& packagePath)
{
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return HostResult::failure(QStringLiteral("the update package cannot be read: ") +
                                   package.errorString());
    QString error;
    const auto entries = readUpdatePackage(package, &error);
    if (!entries)
        return HostResult::failure(error);

    // Both staged beside the files they replace, so that each swap is one rename.
    StagedFile executable(m_options.installPath);
    StagedFile module(m_options.modulePath);
    for (StagedFile* staged : {&executable, &module})
        if (error = staged->open(); !error.isEmpty())
            return HostResult::failure(error);
    error = copyRange(package, entries->at(0).offset, entries->at(0).size, executable.file());
    if (error.isEmpty())
        error = copyRange(package, entries->at(1).offset, entries->at(1).size, module.file());
    package.close();

    // Mode 0700, used only when there is no old executable whose permissions could be carried
    // over.
    const QFileDevice::Permissions ownerRun = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QFileInfo oldExecutable(m_options.installPath);
    const QFileInfo oldModule(m_options.modulePath);
    // The old permissions are kept with the owner's execute bit added, so 0644 becomes 0744.
    if (error.isEmpty())
        error = executable.finish(oldExecutable.exists()
                                      ? oldExecutable.permissions() | QFileDevice::ExeOwner |
                                            QFileDevice::ExeUser
                                      : ownerRun);
    // The module keeps its old permissions as they are; a new one gets 0644, readable by everyone
    // and writable by its owner.
    if (error.isEmpty())
        error =
            module.finish(oldModule.exists() ? oldModule.permissions()
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!error.isEmpty())
        return HostResult::failure(error);

    // The module first, the executable last: until the last rename the old executable
    // runs, and it refuses a module of another build (its player shows that it cannot
    // play) instead of loading it. A second link keeps the old module, to put it back
    // if the executable cannot be replaced.
    QString spare;
    if (oldModule.exists()) {
        // A hard link is a second name for the same file. The rename below moves only the module's
        // usual name to the new file, and the old content stays reachable under this one.
        spare = spareName(m_options.modulePath);
        if (::link(nativePath(m_options.modulePath).constData(), nativePath(spare).constData()) !=
            0)
            return HostResult::failure(
                QStringLiteral("the installed application cannot be replaced: ") + systemError());
    }
    // The executable is not touched unless the module is in place.
    if (error = module.placeOver(m_options.modulePath); error.isEmpty())
        error = executable.placeOver(m_options.installPath);
    // Only a module that went in before the executable failed has to be undone. Without a spare
    // there was no module before, so the new one is removed. Otherwise the old one is renamed
    // back, which uses up the spare's name, hence the clear().
    if (!error.isEmpty() && module.isPlaced()) {
        if (spare.isEmpty())
            QFile::remove(m_options.modulePath);
        else if (::rename(nativePath(spare).constData(),
                          nativePath(m_options.modulePath).constData()) == 0)
            spare.clear();
    }
    // After a complete swap, or when the module was never replaced, the extra name is dropped; the
    // file at the module's own path is not affected.
    if (!spare.isEmpty())
        QFile::remove(spare);
    return error.isEmpty() ? HostResult::ok() : HostResult::failure(error);
}
#endif

void startUpdateSelfTest(const AppConfig& config)
{
    // Deferred until the event loop runs, because exit() has no effect before that and the
    // transfers need the loop. An offered update is really installed, not merely tried out.
    QTimer::singleShot(0, QCoreApplication::instance(), [config] {
        // Each outcome ends with exit code 0, so a script has to read the line on standard error
        // to learn the result.
        auto finish = [](const QString& message) {
            std::fprintf(stderr, "update selftest: %s\n", qUtf8Printable(message));
            std::fflush(stderr);
            QCoreApplication::exit(0);
        };
        QString error;
        Updater* updater = Updater::create(UpdaterOptions::fromConfig(config), &error,
                                           QCoreApplication::instance());
        if (!updater)
            return finish(error);
        // Watched, not continued: the application may end (SIGTERM) while a step is
        // pending, and then the updater and its unsettled steps go first.
        whenReady(updater->check(), updater, [updater, finish](const HostResult& checked) {
            if (!checked.isOk())
                return finish(QStringLiteral("check: ") + checked.error);
            // A null value is what check() gives when the service has nothing newer.
            if (checked.value.isNull())
                return finish(QStringLiteral("up to date"));
            const QString version =
                checked.value.toMap().value(QStringLiteral("version")).toString();
            whenReady(updater->downloadAndInstall(), updater,
                      [version, finish](const HostResult& installed) {
                          finish(installed.isOk() ? QStringLiteral("installed ") + version
                                                  : QStringLiteral("install ") + version +
                                                        QStringLiteral(": ") + installed.error);
                      });
        });
    });
}

} // namespace elmiro
