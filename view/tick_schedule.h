#ifndef QUORVEL_VIEW_TICK_SCHEDULE_H
#define QUORVEL_VIEW_TICK_SCHEDULE_H

#include <chrono>

// The deadlines of the game's ticks, start + n x interval, kept apart from
// any timer so that the delay to the next one is known for a given time.
// A timer re-armed after each tick with DelayMs keeps to the schedule,
// however late each tick was handled.
class TickSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    // A new schedule whose first tick is one full interval after now.
    void Start(Clock::time_point now, std::chrono::milliseconds interval);
    // The tick due at the next deadline has been handled at now. Late by no
    // more than half an interval, the schedule goes on unmoved, so ordinary
    // lateness never adds up. Later than that (a stall), the late tick is
    // the one step and the schedule starts afresh from it: the next deadline
    // is a full interval away. Two ticks never come closer than half an
    // interval, so the snake never jumps.
    void Advance(Clock::time_point now);
    // Whole milliseconds from now to the next deadline, to the nearest, and
    // at least 1: a timer cannot be armed for less.
    int DelayMs(Clock::time_point now) const;

private:
    // Lets the tests read the interval the view's game runs at.
    friend class QuorvelViewTestAccess;

    std::chrono::milliseconds m_interval{0};
    Clock::time_point m_next;
};

#endif
