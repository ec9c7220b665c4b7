// The picture of a step, each beside its floor at the same canvas size.
//
// A step ends when its picture is on the screen. The program draws into its
// buffer and calls Refresh; the event loop then paints, and the paint
// handler blits the buffer to the window. Here Update runs that same paint
// at once, and WaitForServer waits for the X server to have carried it out,
// so each figure runs from the start of the step to the end of the blit.
//
// The floor is the least that any program showing a fresh full-window
// picture per step must do: one DrawBitmap of a bitmap the size of the
// buffer into the buffer, and the same blit to the window.

#include <benchmark/benchmark.h>

#include <cstddef>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "app/main_frame.h"
#include "board_cycle.h"
#include "bench_support.h"
#include "game/document.h"
#include "view/canvas.h"
#include "view/view.h"
#include "test_support.h"

namespace
{

// Somewhere in the middle of a row, so that the first steps go straight.
constexpr std::size_t kStartHead = 1250 + 10;

wxSize SizeOf(const benchmark::State& state)
{
    return wxSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void ShowBuffer(QuorvelCanvas& canvas)
{
    canvas.Refresh();
    canvas.Update();
    WaitForServer();
}

bool OnCycle(const BoardCycle& cycle, std::size_t head)
{
    const QuorvelDocument* document = CurrentDocument();
    return document && !document->IsGameOver() && document->GetSnake().GetCount() == cycle.GetLength() &&
           *document->GetSnake().GetFirst()->GetData() == cycle.At(head);
}

// A game laid out at the canvas size of the run, the snake filling the
// board along the cycle with its head at kStartHead.
class FullBoard : public benchmark::Fixture
{
public:
    using benchmark::Fixture::SetUp;

    void SetUp(benchmark::State& state) override
    {
        head = kStartHead;
        food = 0;
        if (!PrepareFullBoard(cycle, SizeOf(state), head, food))
            state.SkipWithError("cannot lay out the game");
    }

protected:
    const BoardCycle cycle;
    std::size_t head = kStartHead;
    std::size_t food = 0;
};

// The whole picture redrawn, as a paint after a resize does, with the full-board snake.
BENCHMARK_DEFINE_F(FullBoard, Redraw)(benchmark::State& state)
{
    QuorvelCanvas& canvas = *Canvas();
    for (auto _ : state)
    {
        QuorvelCanvasTestAccess::RedrawAfresh(canvas);
        ShowBuffer(canvas);
    }
}

BENCHMARK_DEFINE_F(FullBoard, RedrawFloor)(benchmark::State& state)
{
    QuorvelCanvas& canvas = *Canvas();
    // Made as the canvas makes its buffer, at the display's scale, holding
    // the game's picture.
    const wxSize size = SizeOf(state);
    const double scale = QuorvelCanvasTestAccess::BufferScale(canvas);
    wxBitmap picture;
    picture.CreateWithDIPSize(size, scale);
    {
        wxMemoryDC dc(picture);
        dc.DrawBitmap(wxBitmap(QuorvelCanvasTestAccess::Snapshot(canvas), -1, scale), 0, 0, false);
    }
    wxDC& buffer = QuorvelCanvasTestAccess::BufferDC(canvas);
    for (auto _ : state)
    {
        buffer.DrawBitmap(picture, 0, 0, false);
        ShowBuffer(canvas);
    }
}

// A step as the game takes it along the cycle: a tick where the snake goes
// straight on, the turning key at the corners.
BENCHMARK_DEFINE_F(FullBoard, WholeStep)(benchmark::State& state)
{
    QuorvelCanvas& canvas = *Canvas();
    QuorvelView& view = *CurrentView();
    QuorvelDocument& document = *CurrentDocument();
    std::size_t keys = 0;
    for (auto _ : state)
    {
        if (cycle.DirectionFrom(head) == QuorvelViewTestAccess::Direction(view))
        {
            SendTick(view);
        }
        else
        {
            SendKey(cycle.KeyFrom(head));
            ++keys;
        }
        canvas.Update();
        WaitForServer();
        ++head;
        KeepFoodAhead(document, cycle, head, food);
    }
    state.counters["keys"] = static_cast<double>(keys);
    if (!OnCycle(cycle, head))
        state.SkipWithError("the snake left the cycle");
}

// From the key event to the end of the blit, every key a turn. The cycle
// turns twice at the end of each row: the straight run in between is
// skipped, untimed, by laying the snake down again at the next corner.
BENCHMARK_DEFINE_F(FullBoard, TurningKey)(benchmark::State& state)
{
    const std::size_t n = cycle.GetLength();
    QuorvelCanvas& canvas = *Canvas();
    QuorvelView& view = *CurrentView();
    QuorvelDocument& document = *CurrentDocument();
    for (auto _ : state)
    {
        if (cycle.DirectionFrom(head) == QuorvelViewTestAccess::Direction(view))
        {
            state.PauseTiming();
            while (cycle.DirectionFrom(head) == cycle.DirectionFrom(head + n - 1))
                ++head;
            QuorvelDocumentTestAccess::SetSnake(document, cycle.Snake(head, n));
            food = head;
            KeepFoodAhead(document, cycle, head, food);
            state.ResumeTiming();
        }
        SendKey(cycle.KeyFrom(head));
        canvas.Update();
        WaitForServer();
        ++head;
        KeepFoodAhead(document, cycle, head, food);
    }
    if (!OnCycle(cycle, head))
        state.SkipWithError("the snake left the cycle");
}

// The canvas sizes of the table: the program's own, and two large screens.
void AtCanvasSizes(benchmark::internal::Benchmark* family)
{
    family->Args({400, 275})->Args({1920, 1080})->Args({3840, 2160});
}

} // namespace

// Each beside its floor, so that a slow spell of the machine hits both.
BENCHMARK_REGISTER_F(FullBoard, Redraw)->Name("Redraw")->Apply(AtCanvasSizes)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(FullBoard, RedrawFloor)->Name("RedrawFloor")->Apply(AtCanvasSizes)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(FullBoard, WholeStep)->Name("WholeStep")->Apply(AtCanvasSizes)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(FullBoard, TurningKey)->Name("TurningKey")->Args({400, 275})->UseRealTime()->Unit(benchmark::kMicrosecond);
