// The game's pace: the schedule of deadlines on its own with a clock the
// test sets, the view keeping to it through real key and timer events, and
// the toolkit's real timer held only to what a loaded machine keeps: a tick
// never before its deadline, never two at once, and steps that keep coming.
// How close the real timer keeps to its deadlines is a benchmark's figure
// (the pace in bench/report.py), not a test's.

#include <gtest/gtest.h>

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

// The one table of where lateness ends and a stall begins: a tick handled up
// to half an interval late leaves the grid alone (the next is due at two
// intervals from the start); later than that, the late tick is the one
// step, the missed deadlines are dropped, and the next comes a full
// interval after it. The view and the real timer keep to this schedule
// (PaceTest, RealTimer below).
TEST(TickSchedule, LateByMoreThanHalfAnIntervalStartsAfresh)
{
    struct Case
    {
        int intervalMs;
        int lateMs;
        int delayMs; // from the late tick to the next deadline
    };
    const Case cases[] = {
        {50, 0, 50},
        {50, 25, 25},
        {50, 26, 50},
        {50, 180, 50},
        {300, 150, 150},
        {300, 151, 300},
        {300, 600, 300},
        // Half of an odd interval lies between two milliseconds.
        {335, 167, 168},
        {335, 168, 335},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.lateMs) + " ms late at " + std::to_string(c.intervalMs) + " ms");
        TickSchedule schedule;
        schedule.Start(At(0), milliseconds(c.intervalMs));
        const int handled = c.intervalMs + c.lateMs;
        schedule.Advance(At(handled));
        EXPECT_EQ(schedule.DelayMs(At(handled)), c.delayMs);
        // The next tick on time keeps the grid from there.
        schedule.Advance(At(handled + c.delayMs));
        EXPECT_EQ(schedule.DelayMs(At(handled + c.delayMs)), c.intervalMs);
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
    // The deadline itself is kept to the microsecond: 1.5 ms before it, a
    // microsecond either way rounds to 2 and to 1.
    EXPECT_EQ(schedule.DelayMs(At(50) - std::chrono::microseconds(1501)), 2);
    EXPECT_EQ(schedule.DelayMs(At(50) - std::chrono::microseconds(1499)), 1);
}

namespace
{

Clock::time_point g_fakeNow;

Clock::time_point FakeNow()
{
    return g_fakeNow;
}

// A game that can be brought to its shortest interval.
class PaceGame : public GameTest
{
protected:
    // Eats with a tick of its own (a snake of 22 cells eats and runs at
    // 50 ms from then on, heading left along row 25 from (14, 25) with two
    // free cells ahead of it) and returns when it ate; the food goes out of
    // the way.
    Clock::time_point EatToTheShortestInterval()
    {
        QuorvelDocumentTestAccess::SetSnake(*document, RowSnake(22));
        QuorvelDocumentTestAccess::SetFood(*document, Cell{14, 25});
        const Clock::time_point ate = Clock::now();
        Tick();
        QuorvelDocumentTestAccess::SetFood(*document, kParkedFood);
        return ate;
    }
};

// The view with the test's clock: what its timer is armed for after each
// real key and timer event.
class PaceTest : public PaceGame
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

    int ArmedMs() const { return QuorvelViewTestAccess::Timer(*view)->GetInterval(); }
};

// The view with the real clock and the toolkit's own timer.
class RealTimer : public PaceGame
{
protected:
    void SetUp() override
    {
        started = Clock::now();
        GameTest::SetUp();
        LetTheTimerTick(*view);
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
            EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), e.intervalMs);
            EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
            EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsOneShot());
        }
    }
}

// At 50 ms, where a timer that re-arms from each tick's handling drifts
// fastest: late ticks and stalls, each tick's step taken, over two seconds.
TEST_F(PaceTest, AtTheShortestIntervalLateTicksNeverAddUp)
{
    struct Due
    {
        int atMs;
        int armedMs;
    };
    struct Case
    {
        const char* name;
        std::vector<Due> ticks;
    };
    // Forty ticks, each late by 0 to 25 ms (25 is half the interval): the
    // timer is armed for what is left to the next multiple of 50 each
    // time, so the fortieth tick is still due at 2000 ms.
    std::vector<Due> late;
    for (int k = 1; k <= 40; ++k)
    {
        const int lateness = (k * 7) % 26;
        late.push_back({50 * k + lateness, 50 - lateness});
    }
    const Case cases[] = {
        {"forty late ticks", late},
        // Due at 250, handled at 430 (held up 180 ms): one step, then a
        // full interval; the deadlines at 300 and 350 and 400 are dropped.
        {"a stall at the fifth tick",
         {{50, 50}, {100, 50}, {150, 50}, {200, 50}, {430, 50}, {480, 50}, {545, 35}, {580, 50}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewGame();
        g_fakeNow = At(0);
        QuorvelViewTestAccess::UseClock(*view, FakeNow);
        EatToTheShortestInterval();
        ASSERT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 50);
        ASSERT_EQ(ArmedMs(), 50);
        int column = 14;
        for (const Due& t : c.ticks)
        {
            SCOPED_TRACE(t.atMs);
            g_fakeNow = At(t.atMs);
            Tick();
            column = (column + 24) % 25;
            EXPECT_EQ(SnakeCells(*document).front(), (Cell{column, 25})) << "one step a tick";
            EXPECT_EQ(ArmedMs(), t.armedMs);
            EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 50);
        }
        EXPECT_FALSE(document->IsGameOver());
    }
}

TEST_F(PaceTest, TheScheduleGoesOnAfterGameOver)
{
    // Heading left into its own body.
    QuorvelDocumentTestAccess::SetSnake(*document, {{15, 25}, {15, 24}, {14, 24}, {14, 25}, {14, 26}});
    const struct
    {
        int atMs;
        int armedMs;
    } ticks[] = {{300, 300}, {620, 280}, {1500, 300}, {1800, 300}};
    for (const auto& t : ticks)
    {
        SCOPED_TRACE(t.atMs);
        g_fakeNow = At(t.atMs);
        Tick();
        EXPECT_TRUE(document->IsGameOver());
        EXPECT_EQ(ArmedMs(), t.armedMs);
        EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
    }
}

TEST_F(PaceTest, NewGameStartsAFreshScheduleAtTheStartingInterval)
{
    EatToTheShortestInterval();
    ASSERT_EQ(ArmedMs(), 50);
    // The new game's view keeps the real clock: armed for a full 300 ms,
    // less only what making the game took.
    const Clock::time_point before = Clock::now();
    NewGame();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 300);
    EXPECT_LE(ArmedMs(), 300);
    EXPECT_GE(ArmedMs(), 300 - took - 1);
    EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
}

namespace
{

// The arrival of every timer event of one view, seen before the view
// handles it; optionally holds one of them up, as a busy machine would.
class TickRecorder : public wxEventFilter
{
public:
    explicit TickRecorder(const QuorvelView& view) : m_timerId(QuorvelViewTestAccess::Timer(view)->GetId())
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

// A timer armed for a whole number of milliseconds, rounded to the nearest,
// may come that much early, and the toolkit's own clock may lag the test's
// by a fraction of one: the slack of every "never before" below. A tick
// that caught up would come tens of milliseconds early.
constexpr double kSlackMs = 2;
// Waits long enough for a machine that other work keeps busy.
constexpr int kGenerousMs = 30000;

} // namespace

TEST_F(RealTimer, FirstTickComesNotBeforeItsInterval)
{
    TickRecorder recorder(*view);
    ASSERT_TRUE(WaitFor([&] { return !recorder.times.empty(); }, kGenerousMs)) << "no tick came";
    EXPECT_GE(MsBetween(started, recorder.times[0]), 300 - kSlackMs);
    // Left along its row, one cell a tick (a loaded machine may let a
    // second one come before the wait ends).
    const int ticks = static_cast<int>(recorder.times.size());
    EXPECT_EQ(SnakeCells(*document).front(), (Cell{15 - ticks, 25}));
    EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 300);
    EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
}

TEST_F(RealTimer, StepsKeepComingNeverBeforeTheirDeadlines)
{
    TickRecorder recorder(*view);
    const Clock::time_point ate = EatToTheShortestInterval();
    ASSERT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 50);
    recorder.times.clear();

    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 20; }, kGenerousMs)) << "the steps stopped";
    for (size_t k = 0; k < recorder.times.size(); ++k)
    {
        SCOPED_TRACE(k + 1);
        // Deadlines are start + n x 50 ms, or later after a stall.
        EXPECT_GE(MsBetween(ate, recorder.times[k]), 50.0 * (k + 1) - kSlackMs) << "a tick before its deadline";
        // However late one came, the next is at least half an interval after it.
        if (k > 0)
        {
            EXPECT_GE(MsBetween(recorder.times[k - 1], recorder.times[k]), 25 - kSlackMs) << "two steps at once";
        }
    }
    // A step each tick: the head went as many cells left along its row.
    const int ticks = static_cast<int>(recorder.times.size());
    EXPECT_EQ(SnakeCells(*document).front(), (Cell{((14 - ticks) % 25 + 25) % 25, 25}));
    EXPECT_FALSE(document->IsGameOver());
}

TEST_F(RealTimer, AfterAStallNothingBursts)
{
    TickRecorder recorder(*view);
    EatToTheShortestInterval();
    recorder.times.clear();
    // The fifth tick is held up 180 ms before the view handles it: that step
    // is the only one, and the next comes at least a full 50 ms after it,
    // then on a grid from there. A machine's load can only make them later.
    recorder.stallAt = 5;
    recorder.stallMs = 180;

    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() >= 9; }, kGenerousMs)) << "the steps stopped";
    const Clock::time_point stalled = recorder.times[4];
    for (size_t k = 5; k < recorder.times.size(); ++k)
    {
        SCOPED_TRACE(k + 1);
        const double fromTheStall = MsBetween(stalled, recorder.times[k]);
        EXPECT_GE(fromTheStall, 180 + 50.0 * (k - 4) - kSlackMs) << "a missed tick caught up";
        EXPECT_GE(MsBetween(recorder.times[k - 1], recorder.times[k]), 25 - kSlackMs) << "two steps at once";
    }
}

TEST_F(RealTimer, TurningKeyThatEatsWaitsAFullNewInterval)
{
    TickRecorder recorder(*view);
    // Most of the first interval, events flowing; then a turn that eats.
    // The food goes above the head as it is then: on a loaded machine the
    // first tick may have come first.
    ASSERT_TRUE(WaitFor([&] { return Clock::now() - started >= milliseconds(200); }));
    const Cell head = SnakeCells(*document).front();
    const Cell food{head.x, head.y - 1};
    QuorvelDocumentTestAccess::SetFood(*document, food);
    const size_t before = recorder.times.size();
    const Clock::time_point eaten = Clock::now();
    ASSERT_TRUE(PressKey(WXK_UP));
    ASSERT_EQ(document->GetScore(), 10u);
    QuorvelDocumentTestAccess::SetFood(*document, kParkedFood);
    EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 335);

    // Not at the old schedule's next deadline (at most 100 ms away when no
    // tick came first), but a full 335 ms after the key.
    ASSERT_TRUE(WaitFor([&] { return recorder.times.size() > before; }, kGenerousMs)) << "no tick came";
    EXPECT_GE(MsBetween(eaten, recorder.times[before]), 335 - kSlackMs);
    // Up from the food, one cell a tick.
    const int ticks = static_cast<int>(recorder.times.size() - before);
    EXPECT_EQ(SnakeCells(*document).front(), (Cell{food.x, food.y - ticks}));
}
