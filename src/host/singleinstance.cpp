/*
 * Decides at start whether this process may run a library, by two guards in turn: a name on the
 * session bus, then a lock file in the data directory. When another process holds the name, the
 * claim becomes a blocking D-Bus call that asks the holder to show itself, and the reply decides
 * between success and refusal. Once neither guard objects, the object is exported whose slots turn
 * later D-Bus calls into the activated() signal. The owned name stays empty unless the bus granted
 * it, and both the export and the release depend on that.
 */
#include "singleinstance.h"

#include "appconfig.h"

#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace elmiro {

namespace {

constexpr auto kApplicationInterface = "org.freedesktop.Application";
constexpr auto kLockName = "instance.lock";

// The directory's path as the file system resolves it, so that two spellings of one
// directory are one library.
QString canonicalDir(const QString& dataDir)
{
    // canonicalFilePath() is empty for a directory that does not exist yet; such a path is made
    // absolute and cleaned instead, so /a/b/../c counts as /a/c.
    const QFileInfo info(dataDir);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// The freedesktop application interface at the application's object path. Only Activate
// does anything: opening files and named actions are not offered.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // The instance must be the parent: Qt finds the adaptors to export among the children of the
    // registered object.
    explicit ApplicationAdaptor(SingleInstance* instance)
        : QDBusAbstractAdaptor(instance)
        , m_instance(instance)
    {}

public slots:
    void Activate(const QVariantMap& platformData) { emit m_instance->activated(platformData); }
    void Open(const QStringList&, const QVariantMap& platformData)
    {
        emit m_instance->activated(platformData);
    }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap& platformData)
    {
        emit m_instance->activated(platformData);
    }

private:
    SingleInstance* m_instance;
};

SingleInstance::SingleInstance(QDBusConnection bus, QString dataDir, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_dataDir(std::move(dataDir))
{}

SingleInstance::~SingleInstance()
{
    // A refusal by the lock file leaves the name owned, so it is released here in that case too.
    // The lock goes after this body, with the members, so a successor can get the name slightly
    // before the lock.
    if (!m_ownedName.isEmpty() && m_bus.isConnected()) {
        m_bus.unregisterObject(objectPath());
        m_bus.unregisterService(m_ownedName);
    }
}

bool SingleInstance::isDefaultLibrary(const QString& dataDir)
{
    return canonicalDir(dataDir) == canonicalDir(defaultDataDir());
}

QString SingleInstance::busName(const QString& dataDir)
{
    const QString appId = QString::fromLatin1(kAppIdentifier);
    if (isDefaultLibrary(dataDir))
        return appId;
    // Only the resolved path goes into the hash, so separate processes arrive at the same name; 16
    // hex digits are 64 bits of it.
    const QString dir = canonicalDir(dataDir);
    // A name element may not start with a digit: the hash follows a letter.
    const QByteArray hash =
        QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return appId + QStringLiteral(".Library.L") + QString::fromLatin1(hash);
}

QString SingleInstance::objectPath()
{
    // An id a.b.c gives /a/b/c. The path is the same for all libraries; the bus name tells them
    // apart.
    return u'/' + QString::fromLatin1(kAppIdentifier).replace(u'.', u'/');
}

QVariantMap SingleInstance::platformDataFromEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QVariantMap data;
    const QString startupId = env.value(QStringLiteral("DESKTOP_STARTUP_ID"));
    if (!startupId.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), startupId);
    const QString token = env.value(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    if (!token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    return data;
}

SingleInstance::Outcome SingleInstance::claim(const QVariantMap& platformData,
                                              qint64 previousPid)
{
    // One deadline covers both waits: if the name takes 4 s of the 15 s to come free, the lock may
    // still wait 11 s. Without a previous process it has expired from the start.
    QDeadlineTimer restartWait(previousPid > 0 ? kRestartWaitMs : 0);
    const QString name = busName(m_dataDir);
    if (m_bus.isConnected()) {
        QDBusConnectionInterface* busInterface = m_bus.interface();
        for (;;) {
            // Not queueing makes a taken name fail at once instead of arriving later, and refusing
            // replacement keeps later starts from taking it away.
            const auto registered = busInterface->registerService(
                name, QDBusConnectionInterface::DontQueueService,
                QDBusConnectionInterface::DontAllowReplacement);
            if (registered.isValid() &&
                registered.value() == QDBusConnectionInterface::ServiceRegistered)
                break;
            // A restart tries again only while the owner is the very process it replaces; another
            // owner, or an expired wait, leads to the hand-over.
            const auto owner = busInterface->servicePid(name);
            if (!owner.isValid() || qint64(owner.value()) != previousPid || restartWait.hasExpired())
                return handOver(name, platformData);
            QThread::msleep(50);
        }
        m_ownedName = name;
    }

    // The lock keeps out a copy that does not share our bus (another session, or none).
    QDir().mkpath(m_dataDir);
    m_lock = std::make_unique<QLockFile>(QDir(m_dataDir).filePath(QLatin1StringView(kLockName)));
    m_lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    // A lock obtained leaves no error and skips both branches. LockFailedError means that another
    // process holds it and goes to the second; other errors take the first and still end as
    // Primary.
    if (!m_lock->tryLock(previousPid > 0 ? int(restartWait.remainingTime()) : 0)
        && m_lock->error() != QLockFile::LockFailedError) {
        // No lock file can be made there, so no store either: there is nothing to keep
        // apart. The application starts all the same, keeping nothing, and says why.
        qWarning("cannot lock the library in %s: it will not be kept", qPrintable(m_dataDir));
        m_lock.reset();
    } else if (m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        m_lock->getLockInfo(&pid, &host, &app);
        m_error = QStringLiteral("this library (%1) is in use by process %2 on %3, which "
                                 "cannot be asked to show itself")
                      .arg(m_dataDir)
                      .arg(pid)
                      .arg(host);
        m_lock.reset();
        return Outcome::Refused;
    }

    // Exported after the lock is settled, so a copy that is refused never offers Activate.
    if (!m_ownedName.isEmpty()) {
        new ApplicationAdaptor(this);
        m_bus.registerObject(objectPath(), this);
    }
    return Outcome::Primary;
}

SingleInstance::Outcome SingleInstance::handOver(const QString& name,
                                                 const QVariantMap& platformData)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, objectPath(), QLatin1StringView(kApplicationInterface), QStringLiteral("Activate"));
    call << platformData;
    // Activate returns nothing, so an empty reply is the whole acknowledgement. An error or a
    // timeout gives another message type and ends as a refusal.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kHandOverTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Outcome::HandedOver;
    m_error = QStringLiteral("this library (%1) is open in another Elmiro, which did not answer "
                             "(%2)")
                  .arg(m_dataDir, reply.errorMessage().isEmpty() ? reply.errorName()
                                                                 : reply.errorMessage());
    return Outcome::Refused;
}

} // namespace elmiro

#include "singleinstance.moc"
