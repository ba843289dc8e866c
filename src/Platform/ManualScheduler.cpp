/*
 * Keeps scheduled work in an unsorted list and runs it by picking the earliest due entry until
 * none falls within the advanced span.
 */
#include "Platform/ManualScheduler.h"

#include <algorithm>
#include <cmath>

void ManualScheduler::after(double seconds, QObject* context, std::function<void()> work)
{
    const double delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    m_queue.push_back({m_now + delay, m_order++, context, context != nullptr, std::move(work)});
}

void ManualScheduler::advance(double seconds)
{
    // A small tolerance keeps sums such as 1.4 + 0.25 + ... from missing their
    // slot by one rounding step.
    const double end = m_now + seconds + 1e-9;
    for (;;) {
        auto next = std::min_element(m_queue.begin(), m_queue.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_queue.end() || next->due > end)
            break;
        // Taken out of the queue before it runs, because the work may call after(), and a growing
        // vector would invalidate `next`.
        Entry entry = std::move(*next);
        m_queue.erase(next);
        m_now = std::max(m_now, entry.due);
        if (entry.hasContext && !entry.context)
            continue;
        entry.work();
    }
    // Takes the tolerance off again, so it does not add up over many advances.
    m_now = std::max(m_now, end - 1e-9);
}
