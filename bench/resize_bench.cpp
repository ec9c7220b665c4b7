// What a resize costs at a large canvas, beside the floor: a minimal canvas
// that, on each size event, makes a window-sized picture and buffer and
// blits them (bench/minimal_canvas.cpp). Each resize is a size event 2 pixels
// narrower or wider than the last, as dragging a window's edge sends them,
// then the paint that follows it and the X server's blit, to its end.

#include <benchmark/benchmark.h>

#include <cstddef>

#include <wx/frame.h>

#include "app/main_frame.h"
#include "bench_support.h"
#include "minimal_canvas.h"
#include "view/canvas.h"
#include "test_support.h"

namespace
{

constexpr std::size_t kStartHead = 1250 + 10;

// Logical pixels for a size given in device pixels at the display's scale.
wxSize LogicalSize(const benchmark::State& state, double scale)
{
    return wxSize(static_cast<int>(state.range(0) / scale), static_cast<int>(state.range(1) / scale));
}

double DisplayScale()
{
    return Canvas()->GetContentScaleFactor();
}

// The size event of a drag: every other one 2 pixels narrower.
void SendSize(wxWindow& window, const wxSize& size, std::size_t i)
{
    wxSizeEvent event(wxSize(size.GetWidth() - 2 * static_cast<int>(i % 2), size.GetHeight()), window.GetId());
    event.SetEventObject(&window);
    window.ProcessWindowEvent(event);
}

// A resize to its end on the screen.
void Resize(wxWindow& window, const wxSize& size, std::size_t i)
{
    SendSize(window, size, i);
    window.Update();
    WaitForServer();
}

// The first resizes of a window cost far more than the later ones (the
// server's and the toolkit's first uses of a window this size): untimed.
constexpr std::size_t kWarmUpResizes = 6;

bool PrepareGame(benchmark::State& state, wxSize& size)
{
    size = LogicalSize(state, DisplayScale());
    const BoardCycle cycle;
    std::size_t food = 0;
    if (!PrepareFullBoard(cycle, size, kStartHead, food))
    {
        state.SkipWithError("cannot lay out the game");
        return false;
    }
    MainFrame()->Raise();
    WaitForServer();
    return true;
}

void BM_Resize(benchmark::State& state)
{
    wxSize size;
    if (!PrepareGame(state, size))
        return;
    QuorvelCanvas& canvas = *Canvas();
    std::size_t i = 0;
    while (i < kWarmUpResizes)
        Resize(canvas, size, ++i);
    for (auto _ : state)
        Resize(canvas, size, ++i);
    // Back to the size the window has.
    Resize(canvas, size, 0);
}

void BM_ResizeFloor(benchmark::State& state)
{
    const wxSize size = LogicalSize(state, DisplayScale());
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "floor", wxPoint(0, 0));
    MinimalCanvas* canvas = new MinimalCanvas(frame, wxID_ANY);
    frame->SetClientSize(size);
    frame->Show();
    // On top, as the game's frame is in its own benchmark: the server skips
    // drawing into a window that another one covers.
    frame->Raise();
    // Until a new frame has been painted once, the toolkit paints it on no
    // resize: the floor would then time no blit at all.
    if (!WaitFor([&] {
            return canvas->GetClientSize() == size && canvas->IsShownOnScreen() && canvas->GetPaintCount() > 0;
        }))
    {
        state.SkipWithError("the floor's frame did not get its size or its first paint");
    }
    else
    {
        std::size_t i = 0;
        while (i < kWarmUpResizes)
            Resize(*canvas, size, ++i);
        const int paints = canvas->GetPaintCount();
        for (auto _ : state)
            Resize(*canvas, size, ++i);
        if (canvas->GetPaintCount() - paints != static_cast<int>(state.iterations()))
            state.SkipWithError("a resize of the floor was not painted");
    }
    frame->Destroy();
    WaitFor([] { return false; }, 200);
}

// Canvases of 3840 x 2160 and 3840 x 2400 device pixels: at scale 2 they are
// 1920 x 1080 and 1920 x 1200 logical pixels. At 3840 x 2400 a window-sized
// bitmap (37 MB at scale 1) is larger than the C library ever serves from
// its heap: each one made is fresh memory.
// A resize costs tens of milliseconds: a second of them for a median.
void AtLargeCanvas(benchmark::internal::Benchmark* family)
{
    family->Args({3840, 2160})->Args({3840, 2400})->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1);
}

} // namespace

BENCHMARK(BM_Resize)->Name("Resize")->Apply(AtLargeCanvas);
BENCHMARK(BM_ResizeFloor)->Name("ResizeFloor")->Apply(AtLargeCanvas);
