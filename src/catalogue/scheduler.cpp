/*
 * Runs delayed one-shot tasks on Qt timers, tracked by id in m_timers until they fire or are
 * cancelled.
 */
#include "scheduler.h"

#include <QDateTime>
#include <QTimer>

namespace elmiro {

qint64 TimerScheduler::now() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Scheduler::TaskId TimerScheduler::schedule(qint64 delayMs, std::function<void()> task)
{
    const TaskId id = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, task = std::move(task)] {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        // The timer is still emitting, so its deletion is deferred. Erasing first makes cancel()
        // with this id harmless inside the task.
        it->second->deleteLater();
        m_timers.erase(it);
        task();
    });
    m_timers.emplace(id, timer);
    // Negative delays become 0; longer ones stop at about 24.8 days.
    timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void TimerScheduler::cancel(TaskId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    delete it->second;
    m_timers.erase(it);
}

} // namespace elmiro
