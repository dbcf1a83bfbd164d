#pragma once

#include "scheduler.h"

#include <map>

namespace elmiro {

// A clock that moves only when told to; due tasks run in time order as it advances.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(qint64 start = 1'700'000'000'000) : m_now(start) {}
    qint64 now() const override { return m_now; }
    TaskId schedule(qint64 delayMs, std::function<void()> task) override;
    void cancel(TaskId id) override;
    void advance(qint64 ms);
    int pending() const { return int(m_tasks.size()); }

private:
    struct Task {
        qint64 due;
        std::function<void()> run;
    };
    qint64 m_now;
    std::map<TaskId, Task> m_tasks;
    TaskId m_next = 1;
};

} // namespace elmiro
