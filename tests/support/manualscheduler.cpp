/*
 * Keeps delayed tasks by due time and runs them inside advance, on the caller's stack.
 */
#include "manualscheduler.h"

#include <algorithm>

namespace elmiro {

Scheduler::TaskId ManualScheduler::schedule(qint64 delayMs, std::function<void()> task)
{
    const TaskId id = m_next++;
    m_tasks.emplace(id, Task{m_now + std::max<qint64>(delayMs, 0), std::move(task)});
    return id;
}

void ManualScheduler::cancel(TaskId id)
{
    m_tasks.erase(id);
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        auto next = m_tasks.end();
        // Ids ascend and the comparison is strict, so tasks due together run in scheduling order.
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
            if (it->second.due <= end && (next == m_tasks.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_tasks.end())
            break;
        m_now = std::max(m_now, next->second.due);
        auto run = std::move(next->second.run);
        // Erased before running, so the task may schedule or cancel; after advance(50), one run at
        // +20 that schedules 10 more sees it run at +30.
        m_tasks.erase(next);
        run();
    }
    m_now = end;
}

} // namespace elmiro
