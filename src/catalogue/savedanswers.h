#pragma once

#include <QJsonValue>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace elmiro {

// The catalogue's last answers kept on disk between starts, one file per query key in a
// folder of their own. It is a cache, never the viewer's data: a file that does not read
// as one of ours, is too old or too large is dropped. Writes and removals run in order on
// a thread of their own; a folder or disk that cannot be written keeps nothing and breaks
// nothing.
class SavedAnswers {
public:
    static constexpr qint64 kMaxAgeMs = 7LL * 24 * 60 * 60 * 1000;
    static constexpr qint64 kMaxBytes = 16LL * 1024 * 1024;
    // A copy stamped this far ahead of the clock was not written by this clock's past.
    static constexpr qint64 kClockSlackMs = 10LL * 60 * 1000;

    struct Saved {
        QJsonValue body; // as the service's answer reads, for the answer's own reader
        qint64 savedAt = 0;
    };

    explicit SavedAnswers(QString directory, qint64 maxBytes = kMaxBytes,
                          qint64 maxAgeMs = kMaxAgeMs);
    ~SavedAnswers(); // waits for the writes handed over

    QString directory() const { return m_directory; }
    // The copy kept for `key`, if a sound one younger than the age bound at `now` is
    // there; an unsound or expired file is removed (later, on the writer thread).
    std::optional<Saved> load(const QString& key, qint64 now);
    // Keeps what `produce` gives as the answer for `key`, received at `savedAt`; then trims
    // the folder to its bounds. `produce` runs on the writer thread and must only read
    // data it owns (shared copies are fine).
    void save(const QString& key, std::function<QJsonValue()> produce, qint64 savedAt);
    // Removes the copy for `key`: its body did not read as an answer of its query.
    void drop(const QString& key);
    // Removes every copy (the viewer cleared the local data: the kept keys name videos
    // of their history).
    void clear();
    // Returns once everything handed over so far is done (tests, the end of the process).
    void flush();

    QString fileFor(const QString& key) const;

private:
    void trim(qint64 now) const;

    QString m_directory;
    qint64 m_maxBytes;
    qint64 m_maxAgeMs;
    QThreadPool m_writer;
};

} // namespace elmiro
