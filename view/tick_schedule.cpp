#include "view/tick_schedule.h"

void TickSchedule::Start(Clock::time_point now, std::chrono::milliseconds interval)
{
    m_interval = interval;
    m_next = now + interval;
}

void TickSchedule::Advance(Clock::time_point now)
{
    // Kept on the grid, a tick late by more than half an interval would be
    // followed by the next one less than half an interval later.
    const Clock::duration late = now - m_next;
    if (2 * late <= m_interval)
        m_next += m_interval;
    else
        m_next = now + m_interval;
}

int TickSchedule::DelayMs(Clock::time_point now) const
{
    const auto left = std::chrono::round<std::chrono::milliseconds>(m_next - now).count();
    return left < 1 ? 1 : static_cast<int>(left);
}
