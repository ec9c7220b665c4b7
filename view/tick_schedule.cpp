#include "view/tick_schedule.h"

void TickSchedule::Start(Clock::time_point now, std::chrono::milliseconds interval)
{
    m_interval = interval;
    m_next = now + interval;
}

void TickSchedule::Advance(Clock::time_point now)
{
    const Clock::duration late = now - m_next;
    if (m_interval.count() <= 0 || late <= m_interval)
    {
        m_next += m_interval;
        return;
    }
    // The last deadline that has passed, on the same grid as before.
    m_next += (late / m_interval) * m_interval;
}

int TickSchedule::DelayMs(Clock::time_point now) const
{
    const auto left = std::chrono::round<std::chrono::milliseconds>(m_next - now).count();
    return left < 1 ? 1 : static_cast<int>(left);
}
