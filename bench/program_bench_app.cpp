#include "program_bench_app.h"

#include <cstddef>
#include <cstdio>

#include <wx/app.h>

#include "app/main_frame.h"
#include "game/board.h"
#include "game/document.h"
#include "view/canvas.h"
#include "view/steering.h"
#include "view/view.h"
#include "test_support.h"

wxIMPLEMENT_APP(ProgramBenchApp);

namespace
{

constexpr int kPollMs = 5;
constexpr int kWarmUpMs = 1000;
// The longest snake there can be, whose pace is the game's fastest.
constexpr std::size_t kLongestSnake = static_cast<std::size_t>(kBoardColumns) * kBoardRows;
// Out of the snake's row: it goes straight on and never eats again.
const Cell kFoodAway{2, 2};

void Usage()
{
    std::fprintf(stderr, "usage: quorvel_program_bench start-up | play WIDTH HEIGHT SECONDS | pace MS SECONDS\n");
}

// The shortest snake that eating brings to the interval; 0 for an interval
// that eating never gives.
std::size_t LengthAtInterval(long intervalMs)
{
    // A game starts with 3 cells: a snake that has eaten has 4 or more.
    for (std::size_t length = 4; length <= kLongestSnake; ++length)
    {
        if (IntervalAfterEatingMs(length) == intervalMs)
            return length;
    }
    return 0;
}

// An interval the game runs at: the start's, or one that eating reaches.
bool Reachable(long intervalMs)
{
    return intervalMs == kStartIntervalMs || LengthAtInterval(intervalMs) != 0;
}

} // namespace

bool ProgramBenchApp::OnInit()
{
    const wxString mode = argc > 1 ? argv[1] : wxString();
    if (mode == "play")
    {
        long width = 0;
        long height = 0;
        long seconds = 0;
        if (argc != 5 || !argv[2].ToLong(&width) || !argv[3].ToLong(&height) || !argv[4].ToLong(&seconds))
        {
            Usage();
            return false;
        }
        m_canvasSize = wxSize(static_cast<int>(width), static_cast<int>(height));
        m_seconds = static_cast<int>(seconds);
        m_intervalMs = IntervalAfterEatingMs(kLongestSnake);
    }
    else if (mode == "pace")
    {
        long interval = 0;
        long seconds = 0;
        if (argc != 4 || !argv[2].ToLong(&interval) || !argv[3].ToLong(&seconds) || !Reachable(interval))
        {
            Usage();
            return false;
        }
        m_intervalMs = static_cast<int>(interval);
        m_seconds = static_cast<int>(seconds);
    }
    else if (mode != "start-up" || argc != 2)
    {
        Usage();
        return false;
    }

    if (!QuorvelApp::OnInit())
        return false;
    QuorvelMainFrame* frame = MainFrame();
    if (!frame)
        return false;
    if (mode == "start-up")
    {
        m_probe.WatchFirstPaint(Canvas());
        return true;
    }
    if (!CurrentDocument())
        return false;
    if (mode == "play")
    {
        frame->SetClientSize(m_canvasSize);
        frame->Move(0, 0);
    }

    m_setupTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &ProgramBenchApp::OnSetupTimer, this, m_setupTimer.GetId());
    if (m_intervalMs == kStartIntervalMs)
    {
        // A new game already runs at it: only keep the food off its way.
        QuorvelDocumentTestAccess::SetFood(*CurrentDocument(), kFoodAway);
        m_phase = Phase::WarmingUp;
        m_setupTimer.StartOnce(kWarmUpMs);
    }
    else
    {
        // The first tick eats the food right ahead, and the timer takes the
        // interval for the snake's new length, as in a real game.
        const int length = static_cast<int>(LengthAtInterval(m_intervalMs));
        QuorvelDocumentTestAccess::SetSnake(*CurrentDocument(), RowSnake(length - 1));
        QuorvelDocumentTestAccess::SetFood(*CurrentDocument(), Cell{14, 25});
        m_setupTimer.Start(kPollMs);
    }

    m_probe.SetExtraFields([] {
        const QuorvelDocument* document = CurrentDocument();
        const QuorvelView* view = CurrentView();
        const bool playing = document && view && QuorvelViewTestAccess::Timer(*view) && !document->IsGameOver();
        return wxString::Format(", \"playing\": %s, \"length\": %zu, \"interval_ms\": %d, \"canvas\": \"%dx%d\"",
                                playing ? "true" : "false", document ? document->GetSnake().GetCount() : 0,
                                playing ? QuorvelViewTestAccess::IntervalMs(*view) : 0,
                                Canvas()->GetClientSize().GetWidth(), Canvas()->GetClientSize().GetHeight());
    });
    return true;
}

void ProgramBenchApp::OnSetupTimer(wxTimerEvent&)
{
    QuorvelDocument* document = CurrentDocument();
    if (!document)
        return;
    if (m_phase == Phase::Eating)
    {
        if (document->GetScore() == 0)
            return;
        // Before the next tick, at least 50 ms away: the new food may lie ahead.
        QuorvelDocumentTestAccess::SetFood(*document, kFoodAway);
        const QuorvelView* view = CurrentView();
        if (!view || QuorvelViewTestAccess::IntervalMs(*view) != m_intervalMs)
        {
            std::fprintf(stderr, "the game did not reach the interval of %d ms\n", m_intervalMs);
            std::exit(1);
        }
        m_phase = Phase::WarmingUp;
        m_setupTimer.StartOnce(kWarmUpMs);
        return;
    }
    m_probe.MeasureProcessorUse(Canvas(), m_seconds);
}
