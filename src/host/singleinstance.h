#pragma once

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace elmiro {

// One running copy per library. The first start of a data directory owns the library's
// name on the session bus and a lock file in the directory; a later start with the same
// directory asks the first to show itself and does not run. Without a session bus the
// lock alone decides. A different data directory is a different library.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Primary,    // this process runs the library
        HandedOver, // the running copy was asked to show itself: leave with success
        Refused,    // the library is in use and the hand-over failed: leave with an error
    };

    // How long a later start waits for the running copy to answer.
    static constexpr int kHandOverTimeoutMs = 5000;

    SingleInstance(QDBusConnection bus, QString dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // How long a restart waits for the copy it replaces to let the library go.
    static constexpr int kRestartWaitMs = 15000;

    // Takes the library or hands over to the copy that has it. `platformData` travels with
    // the hand-over (the desktop's start-up or activation token). A restart names the
    // process it replaces (`previousPid`) and waits for it to leave instead.
    Outcome claim(const QVariantMap& platformData = {}, qint64 previousPid = 0);
    // Why a start was refused, for standard error.
    QString error() const { return m_error; }

    // The bus name of a library: the application id for the default data directory,
    // the id with a suffix made from the directory's path for any other.
    static QString busName(const QString& dataDir);
    // Whether `dataDir` is the default library, however its path is spelled.
    static bool isDefaultLibrary(const QString& dataDir);
    static QString objectPath();
    // The start-up or activation token the desktop gave this process, if any.
    static QVariantMap platformDataFromEnvironment();

signals:
    // Another start of this library asked to be shown.
    void activated(const QVariantMap& platformData);

private:
    friend class ApplicationAdaptor;
    Outcome handOver(const QString& name, const QVariantMap& platformData);

    QDBusConnection m_bus;
    QString m_dataDir;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QString m_ownedName;
};

} // namespace elmiro
