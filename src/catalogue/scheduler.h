#pragma once

#include <QObject>

#include <functional>
#include <map>

namespace elmiro {

// Time and delayed work for the query cache, so that tests can drive both by hand.
class Scheduler {
public:
    using TaskId = quint64;
    virtual ~Scheduler() = default;
    virtual qint64 now() const = 0;                       // ms since the epoch
    virtual TaskId schedule(qint64 delayMs, std::function<void()> task) = 0;
    virtual void cancel(TaskId id) = 0;
};

// The real clock and Qt timers.
class TimerScheduler : public QObject, public Scheduler {
public:
    using QObject::QObject;
    qint64 now() const override;
    TaskId schedule(qint64 delayMs, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    std::map<TaskId, QObject*> m_timers;
    TaskId m_next = 1;
};

} // namespace elmiro
