// The game's pace: the schedule of deadlines on its own with a clock the
// test sets, the view keeping to it through real key and timer events, and
// the toolkit's real timer over a few seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "view/tick_schedule.h"
#include "view/view.h"
#include "game_test.h"
#include "test_support.h"

using std::chrono::milliseconds;
using Clock = TickSchedule::Clock;

// Puts a clock of the test's own under a view's schedule.
class QuorvelViewTestAccess
{
public:
    // As if the game had started at the clock's present time.
    static void UseClock(QuorvelView& view, Clock::time_point (*clock)())
    {
        view.m_clock = clock;
        view.m_schedule.Start(clock(), view.m_schedule.GetInterval());
        view.ArmTimer();
    }
};

namespace
{

Clock::time_point At(int ms)
{
    return Clock::time_point(milliseconds(ms));
}

// What the schedule is told, at a time in milliseconds from its start.
enum class Op
{
    Tick,      // the tick due was handled
    Eat,       // a turning key ate: a new schedule
    TickAndEat // the tick due was handled, and its step ate
};

struct Step
{
    Op op;
    int atMs;
    int newIntervalMs; // for eating
    int delayMs;       // expected: from atMs to the next deadline
};

} // namespace

TEST(TickSchedule, KeepsToStartPlusMultiplesOfTheInterval)
{
    struct Case
    {
        const char* name;
        int intervalMs;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"on time", 50, {{Op::Tick, 50, 0, 50}, {Op::Tick, 100, 0, 50}, {Op::Tick, 150, 0, 50}}},
        {"late ticks do not push the later ones back",
         50,
         {{Op::Tick, 53, 0, 47}, {Op::Tick, 104, 0, 46}, {Op::Tick, 170, 0, 30}, {Op::Tick, 200, 0, 50}}},
        {"a timer that fires a little early", 300, {{Op::Tick, 299, 0, 301}, {Op::Tick, 600, 0, 300}}},
        // Due at 50, handled at 75: the next is still due at 100, half an
        // interval later.
        {"late by exactly half an interval goes on unmoved", 50, {{Op::Tick, 75, 0, 25}, {Op::Tick, 100, 0, 50}}},
        // Due at 50, handled at 76: on the grid the next would come 24 ms
        // later; it comes a full interval after the late tick instead.
        {"late by just over half an interval starts afresh",
         50,
         {{Op::Tick, 76, 0, 50}, {Op::Tick, 126, 0, 50}, {Op::Tick, 176, 0, 50}}},
        // Due at 50, handled at 230: the late tick is the one step; the
        // missed deadlines are dropped and nothing catches up.
        {"a stall of several intervals: one step, then a full interval",
         50,
         {{Op::Tick, 230, 0, 50}, {Op::Tick, 280, 0, 50}, {Op::Tick, 330, 0, 50}}},
        {"a stall of two intervals", 300, {{Op::Tick, 900, 0, 300}, {Op::Tick, 1200, 0, 300}}},
        {"a stall, then ordinary lateness after it keeps the new grid",
         50,
         {{Op::Tick, 230, 0, 50}, {Op::Tick, 290, 0, 40}, {Op::Tick, 330, 0, 50}}},
        {"eating by a key starts a full new interval",
         300,
         {{Op::Eat, 120, 335, 335}, {Op::Tick, 455, 0, 335}, {Op::Tick, 790, 0, 335}}},
        {"eating by a tick starts a full new interval",
         300,
         {{Op::TickAndEat, 310, 335, 335}, {Op::Tick, 645, 0, 335}}},
        {"eating on the step after a stall",
         50,
         {{Op::TickAndEat, 230, 50, 50}, {Op::Tick, 280, 0, 50}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TickSchedule schedule;
        schedule.Start(At(0), milliseconds(c.intervalMs));
        EXPECT_EQ(schedule.DelayMs(At(0)), c.intervalMs);
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.atMs);
            if (step.op != Op::Eat)
                schedule.Advance(At(step.atMs));
            if (step.op != Op::Tick)
                schedule.Start(At(step.atMs), milliseconds(step.newIntervalMs));
            EXPECT_EQ(schedule.DelayMs(At(step.atMs)), step.delayMs);
        }
    }
}

TEST(TickSchedule, DelayIsRoundedToTheNearestMillisecond)
{
    TickSchedule schedule;
    schedule.Start(At(0), milliseconds(50));
    const Clock::time_point start = At(0);
    EXPECT_EQ(schedule.DelayMs(start + std::chrono::microseconds(400)), 50);
    EXPECT_EQ(schedule.DelayMs(start + std::chrono::microseconds(600)), 49);
    // Overdue: as soon as a timer can be armed.
    EXPECT_EQ(schedule.DelayMs(start + milliseconds(70)), 1);
    EXPECT_EQ(schedule.GetNextDeadline(), At(50));
}

namespace
{

Clock::time_point g_fakeNow;

Clock::time_point FakeNow()
{
    return g_fakeNow;
}

// The view with the test's clock: what its timer is armed for after each
// real key and timer event.
class PaceTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_fakeNow = At(0);
        QuorvelViewTestAccess::UseClock(*view, FakeNow);
    }

    // After a test the clock is the real one again, with the next new game.
    void TearDown() override { StartNewGame(); }

    int ArmedMs() const { return view->GetTimer()->GetInterval(); }
};

// The view with the real clock and the toolkit's own timer.
class RealTimerPace : public GameTest
{
protected:
    void SetUp() override
    {
        started = Clock::now();
        GameTest::SetUp();
        LetTheTimerTick(*view);
    }

    // Eats with a tick of its own (a snake of 22 cells eats and runs at
    // 50 ms from then on) and returns when it ate; the food goes out of the way.
    Clock::time_point EatToTheShortestInterval()
    {
        QuorvelDocumentTestAccess::SetSnake(*document, RowSnake(22));
        QuorvelDocumentTestAccess::SetFood(*document, Cell{14, 25});
        const Clock::time_point ate = Clock::now();
        Tick();
        QuorvelDocumentTestAccess::SetFood(*document, kParkedFood);
        return ate;
    }

    // Just before the game's schedule started.
    Clock::time_point started;
};

} // namespace

TEST_F(PaceTest, ViewArmsItsOneShotTimerForTheNextDeadline)
{
    struct Event
    {
        int atMs;
        int key;        // 0 for a tick
        bool eats;      // food put right ahead of the head first
        int armedMs;    // what the timer is armed for afterwards
        int intervalMs; // the game's interval afterwards
    };
    struct Case
    {
        const char* name;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"ticks on time", {{300, 0, false, 300, 300}, {600, 0, false, 300, 300}}},
        {"a late tick leaves the rest of the interval", {{340, 0, false, 260, 300}, {600, 0, false, 300, 300}}},
        // Had the key moved the schedule, the tick at 300 would come before
        // the deadline (400), and the timer would be armed for 400.
        {"a turning key leaves the schedule", {{100, WXK_UP, false, 300, 300}, {300, 0, false, 300, 300}}},
        {"a refused key leaves it too", {{100, WXK_RIGHT, false, 300, 300}, {300, 0, false, 300, 300}}},
        {"a stall: the late tick is the one step, then a full interval",
         {{300, 0, false, 300, 300}, {1250, 0, false, 300, 300}, {1550, 0, false, 300, 300}}},
        {"eating by a tick: a full new interval from the step",
         {{320, 0, true, 335, 335}, {655, 0, false, 335, 335}}},
        {"eating by a key: a full new interval from the key",
         {{100, WXK_UP, true, 335, 335}, {435, 0, false, 335, 335}, {770, 0, false, 335, 335}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewGame();
        g_fakeNow = At(0);
        QuorvelViewTestAccess::UseClock(*view, FakeNow);
        wxUint32 score = 0;
        for (const Event& e : c.events)
        {
            SCOPED_TRACE(e.atMs);
            g_fakeNow = At(e.atMs);
            if (e.eats)
            {
                const Cell head = SnakeCells(*document).front();
                QuorvelDocumentTestAccess::SetFood(*document, e.key == WXK_UP ? Cell{head.x, head.y - 1}
                                                                              : Cell{head.x - 1, head.y});
            }
            if (e.key)
                PressKey(e.key);
            else
                Tick();
            score += e.eats ? 10 : 0;
            EXPECT_EQ(document->GetScore(), score);
            QuorvelDocumentTestAccess::SetFood(*document, kParkedFood);
            EXPECT_EQ(ArmedMs(), e.armedMs);
            EXPECT_EQ(view->GetIntervalMs(), e.intervalMs);
            EXPECT_TRUE(view->GetTimer()->IsRunning());
            EXPECT_TRUE(view->GetTimer()->IsOneShot());
        }
    }
}

namespace
{

// The arrival of every timer event of one view, seen before the view
// handles it; optionally holds one of them up, as a busy machine would.
class TickRecorder : public wxEventFilter
{
public:
    explicit TickRecorder(const QuorvelView& view) : m_timerId(view.GetTimer()->GetId())
    {
        wxEvtHandler::AddFilter(this);
    }
    ~TickRecorder() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TIMER && event.GetId() == m_timerId)
        {
            times.push_back(Clock::now());
            if (static_cast<int>(times.size()) == stallAt)
                wxMilliSleep(stallMs);
        }
        return Event_Skip;
    }

    std::vector<Clock::time_point> times;
    int stallAt = 0;
    int stallMs = 0;

private:
    int m_timerId;
};

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

// With the toolkit's own timer: a timer that counts each interval from when
// its tick was handled falls a little further behind with every tick.
TEST_F(RealTimerPace, FortyTicksAt50MsTakeTwoSeconds)
{
    TickRecorder recorder(*view);
    const Clock::time_point ate = EatToTheShortestInterval();
    ASSERT_EQ(view->GetIntervalMs(), 50);
    recorder.times.clear();

    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 40; }, 6000));
    for (size_t k = 0; k < recorder.times.size(); ++k)
    {
        // Never before its deadline (a millisecond of rounding aside).
        SCOPED_TRACE(k + 1);
        EXPECT_GE(MsBetween(ate, recorder.times[k]), 50.0 * (k + 1) - 1.5);
    }
    // The last ten on time, give or take a loaded machine's delay: by then a
    // timer that re-arms from each tick's handling is some 30 ms behind.
    std::vector<double> late;
    for (size_t k = 30; k < 40; ++k)
        late.push_back(MsBetween(ate, recorder.times[k]) - 50.0 * (k + 1));
    std::nth_element(late.begin(), late.begin() + 5, late.end());
    EXPECT_LT(late[5], 15.0) << "the pace drifts";
    EXPECT_FALSE(document->IsGameOver());
}

TEST_F(RealTimerPace, AfterAStallTheLateTickIsTheOneStepThenAFullInterval)
{
    TickRecorder recorder(*view);
    EatToTheShortestInterval();
    recorder.times.clear();
    // The fifth tick, due at 250 ms, is held up 180 ms before the view
    // handles it: that step is the only one, and the next comes a full 50 ms
    // after it, then every 50 ms. A machine's load can only make them later.
    recorder.stallAt = 5;
    recorder.stallMs = 180;

    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 8; }, 4000));
    // The toolkit's timer counts from the start of the event loop's pass, so
    // a tick may come early by what handling the one before took: 10 ms of
    // slack, where a step that caught up would come 49 ms early.
    const double slack = 10;
    EXPECT_GE(MsBetween(recorder.times[4], recorder.times[5]), 180 + 50 - slack) << "a missed tick caught up";
    EXPECT_GE(MsBetween(recorder.times[5], recorder.times[6]), 50 - slack);
    // On the new grid: late ticks after it do not push the later ones back.
    EXPECT_GE(MsBetween(recorder.times[5], recorder.times[7]), 100 - slack);
}

TEST_F(RealTimerPace, TurningKeyLeavesTheScheduleAndEatingRestartsIt)
{
    TickRecorder recorder(*view);
    // A new game: ticks at 300 and 600 ms.
    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 1; }, 3000));
    const Clock::time_point first = recorder.times[0];
    EXPECT_GE(MsBetween(started, first), 300 - 1.5);

    // A turn a third of the way to the next tick, which stays where it was
    // rather than moving to 300 ms after the key.
    ASSERT_TRUE(WaitFor([&] { return Clock::now() - first >= milliseconds(100); }, 1000));
    ASSERT_TRUE(PressKey(WXK_UP));
    ASSERT_EQ(recorder.times.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 2; }, 3000));
    const double second = MsBetween(started, recorder.times[1]);
    EXPECT_GE(second, 600 - 1.5);
    EXPECT_LT(second, 600 + 50) << "the turning key moved the schedule";

    // The third tick eats: the fourth comes a full 335 ms after it.
    const Cell head = SnakeCells(*document).front();
    QuorvelDocumentTestAccess::SetFood(*document, Cell{head.x, head.y - 1});
    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 4; }, 3000));
    ASSERT_EQ(document->GetScore(), 10u);
    const double afterEating = MsBetween(recorder.times[2], recorder.times[3]);
    EXPECT_GE(afterEating, 335 - 2);
    EXPECT_LT(afterEating, 335 + 50);
}
