/*
 * Keeps each answer as a JSON record in a file named by a hash of its key, and gives it back only
 * after checking the record. load() reads on the caller's thread, while save(), drop() and clear()
 * queue their work on a single writer thread. A load() straight after a save() can therefore still
 * find the previous file. Each successful write is followed by a trim of the folder.
 */
#include "savedanswers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

namespace elmiro {

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSaved, "elmiro.catalogue.saved", QtWarningMsg)

constexpr auto kKind = "org.elmiro.saved-answer"_L1;
constexpr int kVersion = 1;

} // namespace

SavedAnswers::SavedAnswers(QString directory, qint64 maxBytes, qint64 maxAgeMs)
    : m_directory(std::move(directory))
    , m_maxBytes(maxBytes)
    , m_maxAgeMs(maxAgeMs)
{
    m_writer.setMaxThreadCount(1); // one writer: what is handed over lands in order
    // A negative expiry keeps the writer thread alive while idle, instead of ending it and
    // starting another for a later write.
    m_writer.setExpiryTimeout(-1);
}

SavedAnswers::~SavedAnswers()
{
    // Queued tasks reach m_directory and the bounds through `this`, so they finish while those
    // members still exist.
    flush();
}

void SavedAnswers::flush()
{
    m_writer.waitForDone();
}

QString SavedAnswers::fileFor(const QString& key) const
{
    // 32 hex digits are 16 bytes of the hash: a short name of fixed length, valid as a file name
    // whatever characters the key holds.
    const QByteArray name =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return m_directory + u'/' + QString::fromLatin1(name) + u".json"_s;
}

std::optional<SavedAnswers::Saved> SavedAnswers::load(const QString& key, qint64 now)
{
    QFile file(fileFor(key));
    if (!file.exists())
        return std::nullopt;
    const auto unsound = [&](const char* why) -> std::optional<Saved> {
        qCInfo(lcSaved, "dropping the saved answer %s: %s", qPrintable(file.fileName()), why);
        drop(key);
        return std::nullopt;
    };
    if (file.size() > m_maxBytes)
        return unsound("larger than the whole folder may be");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt; // not ours to read now; left alone
    QJsonParseError error{};
    // The cap holds even if the file grew after the size check; a record cut short by it fails to
    // parse and is dropped.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(m_maxBytes + 1), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return unsound("not JSON");
    const QJsonObject o = doc.object();
    if (o.value("kind"_L1).toString() != kKind || o.value("version"_L1).toInt(-1) != kVersion)
        return unsound("not a saved answer of this version");
    // The name is a hash of the key: the key inside says whose answer it really is.
    if (o.value("key"_L1).toString() != key)
        return unsound("another query's answer");
    const QJsonValue stamp = o.value("savedAt"_L1);
    if (!stamp.isDouble())
        return unsound("no time");
    const qint64 savedAt = qint64(stamp.toDouble());
    // With the slack of 10 minutes, a stamp 5 minutes ahead passes, and its negative age passes
    // the next test too; one 11 minutes ahead is dropped.
    if (savedAt > now + kClockSlackMs)
        return unsound("stamped in the future");
    if (now - savedAt > m_maxAgeMs)
        return unsound("too old");
    if (!o.contains("body"_L1))
        return unsound("no body");
    return Saved{o.value("body"_L1), savedAt};
}

void SavedAnswers::save(const QString& key, std::function<QJsonValue()> produce, qint64 savedAt)
{
    m_writer.start([this, key, produce = std::move(produce), savedAt] {
        if (!QDir().mkpath(m_directory))
            return;
        const QJsonValue body = produce();
        const QJsonObject record{{"kind"_L1, kKind},
                                 {"version"_L1, kVersion},
                                 {"key"_L1, key},
                                 {"savedAt"_L1, double(savedAt)},
                                 {"body"_L1, body}};
        // QSaveFile writes to a temporary file that commit() puts in place of the old one, so a
        // load() running meanwhile does not meet a half-written record.
        QSaveFile file(fileFor(key));
        // A full or read-only disk: nothing kept this time, the last sound copy stays.
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(record).toJson(QJsonDocument::Compact)) < 0
            || !file.commit()) {
            qCInfo(lcSaved, "answer not kept: %s", qPrintable(file.errorString()));
            return;
        }
        trim(QDateTime::currentMSecsSinceEpoch());
    });
}

void SavedAnswers::drop(const QString& key)
{
    // Queue order decides the result: a save() handed over earlier is removed by this, one handed
    // over later survives.
    m_writer.start([file = fileFor(key)] { QFile::remove(file); });
}

void SavedAnswers::clear()
{
    m_writer.start([this] {
        const QFileInfoList files = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& info : files)
            QFile::remove(info.filePath());
    });
}

void SavedAnswers::trim(qint64 now) const
{
    // Newest first: what is past the age bound, and the oldest beyond the size bound, go.
    const QFileInfoList files =
        QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& info : files) {
        const qint64 age = now - info.lastModified().toMSecsSinceEpoch();
        // A removed file adds nothing to the total, so an older, smaller one may still fit. With a
        // 16 MB bound and files of 10, 5, 3 and 1 MB, newest first, only the 3 MB one goes.
        if (age > m_maxAgeMs || total + info.size() > m_maxBytes)
            QFile::remove(info.filePath());
        else
            total += info.size();
    }
}

} // namespace elmiro
