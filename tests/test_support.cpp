/*
 * Lets tests drive and inspect the running program. The access classes read and set private state
 * of the document, canvas and view, while the finders reach the live objects through the
 * application's top window and the document manager. StartNewGame sends the timer's ticks to a
 * sink, so a test moves the game on with SendTick until LetTheTimerTick hands the ticks back to
 * the view. Events sent here are handled before the call returns; what the toolkit delivers later
 * needs WaitFor or PaintWhatIsPending. Snapshot and ReferencePicture give device-pixel images,
 * which CountDiffering compares.
 */
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/main_frame.h"
#include "view/board_colour.h"
#include "view/canvas.h"
#include "view/steering.h"
#include "view/texture.h"
#include "view/view.h"

void QuorvelDocumentTestAccess::SetSnake(QuorvelDocument& document, std::initializer_list<Cell> cells)
{
    SetSnake(document, std::vector<Cell>(cells));
}

// Cells go in head first, the order SnakeCells reads them back in. The list holds pointers, so
// each cell is copied to the heap.
void QuorvelDocumentTestAccess::SetSnake(QuorvelDocument& document, const std::vector<Cell>& cells)
{
    document.m_snake.Clear();
    for (const Cell& cell : cells)
        document.m_snake.Append(new Cell(cell));
}

void QuorvelDocumentTestAccess::SetFood(QuorvelDocument& document, const Cell& food)
{
    document.m_food = food;
}

void QuorvelDocumentTestAccess::SetScore(QuorvelDocument& document, wxUint32 score)
{
    document.m_score = score;
}

// In logical pixels; (0, 0) means there is no buffer yet, which Snapshot turns into an invalid
// image.
wxSize QuorvelCanvasTestAccess::PictureSize(const QuorvelCanvas& canvas)
{
    return canvas.m_buffer.IsOk() ? canvas.m_layout.size : wxSize();
}

double QuorvelCanvasTestAccess::BufferScale(const QuorvelCanvas& canvas)
{
    return canvas.m_buffer.IsOk() ? canvas.m_buffer.GetScaleFactor() : 0;
}

wxImage QuorvelCanvasTestAccess::Snapshot(const QuorvelCanvas& canvas)
{
    const wxSize size = PictureSize(canvas);
    if (size == wxSize())
        return wxImage();
    // The buffer's device pixels, as the screen shows them.
    wxBitmap copy;
    // Create takes device pixels: 400 x 275 at scale 2 makes 800 x 550. Setting the scale
    // afterwards lets the Blit below work in logical units.
    copy.Create(size * canvas.GetContentScaleFactor());
    copy.SetScaleFactor(canvas.GetContentScaleFactor());
    {
        // The inner scope ends the DC, and so releases the bitmap, before it is converted.
        wxMemoryDC dc(copy);
        dc.Blit(0, 0, size.GetWidth(), size.GetHeight(), const_cast<wxMemoryDC*>(&canvas.m_bufferDC), 0, 0);
    }
    return copy.ConvertToImage();
}

wxDC& QuorvelCanvasTestAccess::BufferDC(QuorvelCanvas& canvas)
{
    return canvas.m_bufferDC;
}

QuorvelView* QuorvelCanvasTestAccess::View(const QuorvelCanvas& canvas)
{
    return canvas.m_view;
}

void QuorvelCanvasTestAccess::RedrawAfresh(QuorvelCanvas& canvas)
{
    canvas.RedrawAfresh();
}

int QuorvelViewTestAccess::Direction(const QuorvelView& view)
{
    return view.m_direction;
}

wxTimer* QuorvelViewTestAccess::Timer(const QuorvelView& view)
{
    return view.m_timer.get();
}

int QuorvelViewTestAccess::IntervalMs(const QuorvelView& view)
{
    return static_cast<int>(view.m_schedule.m_interval.count());
}

void QuorvelViewTestAccess::UseClock(QuorvelView& view, std::chrono::steady_clock::time_point (*clock)())
{
    view.m_clock = clock;
    // Restarted from the new clock's reading, at the same interval, before the timer is armed:
    // times from two clocks must not mix.
    view.m_schedule.Start(clock(), view.m_schedule.m_interval);
    view.ArmTimer();
}

int KeyForDirection(int direction)
{
    // The steering's own table, read backwards.
    for (int key : {WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN})
        if (DirectionForKey(key) == direction)
            return key;
    // Reached for 0 and for combinations such as wxLEFT | wxUP, since each arrow key gives one
    // single direction.
    return 0;
}

std::vector<Cell> SnakeCells(const QuorvelDocument& document)
{
    std::vector<Cell> cells;
    for (auto node = document.GetSnake().GetFirst(); node; node = node->GetNext())
        cells.push_back(*node->GetData());
    return cells;
}

std::vector<Cell> RowSnake(int length)
{
    std::vector<Cell> cells;
    // Columns run from 15 to 24 and go on at 0: a length of 12 ends at column 1. Beyond 25 the
    // cells would repeat.
    for (int i = 0; i < length; ++i)
        cells.push_back(Cell{(15 + i) % 25, 25});
    return cells;
}

std::vector<Cell> HookSnake()
{
    // The head (5, 5) has the fourth cell, (5, 6), right below it. That is not the tail, so a step
    // down hits the body even if the tail moves on.
    return {{5, 5}, {6, 5}, {6, 6}, {5, 6}, {4, 6}};
}

bool EndGame(QuorvelDocument& document)
{
    QuorvelDocumentTestAccess::SetSnake(document, HookSnake());
    bool ate = false;
    return document.MoveDown(ate) && document.IsGameOver();
}

QuorvelMainFrame* MainFrame()
{
    return dynamic_cast<QuorvelMainFrame*>(wxTheApp->GetTopWindow());
}

QuorvelCanvas* Canvas()
{
    // Found as the view finds it.
    QuorvelMainFrame* frame = MainFrame();
    return frame ? frame->GetCanvas() : nullptr;
}

QuorvelDocument* CurrentDocument()
{
    return dynamic_cast<QuorvelDocument*>(wxDocManager::GetDocumentManager()->GetCurrentDocument());
}

QuorvelView* CurrentView()
{
    QuorvelDocument* document = CurrentDocument();
    return document ? dynamic_cast<QuorvelView*>(document->GetFirstView()) : nullptr;
}

namespace
{

// Where a held timer's ticks go. It lives as long as the program: a timer
// may outlive the test that held it.
wxEvtHandler& TickSink()
{
    static wxEvtHandler* sink = new wxEvtHandler;
    return *sink;
}

void SendTicksTo(QuorvelView& view, wxEvtHandler& owner)
{
    // The timer keeps its id, so its events still carry the same one when the view owns it again.
    if (wxTimer* timer = QuorvelViewTestAccess::Timer(view))
        timer->SetOwner(&owner, timer->GetId());
}

} // namespace

void StartNewGame()
{
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, wxID_NEW);
    MainFrame()->ProcessWindowEvent(event);
    // The view is looked up after the command, so that the new game's timer is the one redirected.
    if (QuorvelView* view = CurrentView())
        SendTicksTo(*view, TickSink());
}

void LetTheTimerTick(QuorvelView& view)
{
    SendTicksTo(view, view);
}

bool SendKey(int keyCode, bool control)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetControlDown(control);
    event.SetEventObject(Canvas());
    // Goes straight to the canvas, so neither the keyboard focus nor a running loop matters; true
    // if a handler took the key.
    return Canvas()->ProcessWindowEvent(event);
}

void SendTick(QuorvelView& view)
{
    // Built from the view's own timer, which must exist, and handed to the view directly, so it
    // arrives even while real ticks go to the sink.
    wxTimerEvent event(*QuorvelViewTestAccess::Timer(view));
    view.ProcessEvent(event);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline: one that already holds returns without handling
    // any events, and one met during the last sleep still counts.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Outside a modal dialog no loop runs here. The toolkit on Windows
        // dispatches messages (timers, sizes) only through an active loop,
        // so make one active for the while.
        wxEventLoopGuarantor activeLoop;
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(2);
    }
    return true;
}

void PaintWhatIsPending()
{
    // Update paints what was refreshed, after a round trip to the display
    // server: what it exposed before is then among the pending events,
    // which the loop turns into refreshes for the second Update.
    Canvas()->Update();
    wxEventLoopGuarantor activeLoop;
    // The limit of 100 rounds keeps a steady stream of events from hanging the run.
    for (int i = 0; i < 100 && wxTheApp->Pending(); ++i)
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
    Canvas()->Update();
}

bool SetCanvasSize(const wxSize& size)
{
    MainFrame()->SetClientSize(size);
    // The client size can change before the canvas has redrawn its buffer, so both must match.
    return WaitFor([&] { return Canvas()->GetClientSize() == size && QuorvelCanvasTestAccess::PictureSize(*Canvas()) == size; });
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

void PrepareAsTheCanvas(wxDC& dc)
{
    dc.SetFont(Canvas()->GetFont());
    dc.SetBrush(wxBrush(BoardColour(Canvas()->GetBackgroundColour())));
    dc.SetPen(*wxBLACK_PEN);
}

wxImage ReferencePicture(wxView& view, const wxSize& size, double scale, const wxColour& underlay)
{
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(size, scale);
    wxMemoryDC dc(bitmap);
    if (underlay.IsOk())
    {
        dc.SetBackground(wxBrush(underlay));
        dc.Clear();
    }
    else
    {
        const unsigned char* const bytes[] = {kTextureJpeg, kTextureJpeg2x, kTextureJpeg3x};
        const std::size_t sizes[] = {kTextureJpegSize, kTextureJpeg2xSize, kTextureJpeg3xSize};
        const int source = TextureSourceScale(scale);
        // The source scale, 1 to 3, picks the array entry one below it. As the bitmap's own scale
        // it also makes the 262-pixel source of scale 2 cover 131 logical pixels, the step of the
        // tiling.
        wxMemoryInputStream stream(bytes[source - 1], sizes[source - 1]);
        const wxBitmap texture(wxImage(stream, wxBITMAP_TYPE_JPEG), -1, source);
        for (int x = 0; x < size.GetWidth(); x += 131)
            for (int y = 0; y < size.GetHeight(); y += 131)
                dc.DrawBitmap(texture, x, y, false);
    }
    PrepareAsTheCanvas(dc);
    view.OnDraw(&dc);
    // The DC is still alive here, so the bitmap has to be taken out of it before the conversion.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

std::string CountDiffering(const wxImage& a, const wxImage& b, const std::string& what,
                           const std::function<bool(int, int)>& excused)
{
    // An invalid image ends here too, so a missing picture can't pass for "0 pixels differ".
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return "sizes differ";
    long count = 0;
    std::string first;
    const int width = a.GetWidth();
    for (int y = 0; y < a.GetHeight(); ++y)
    {
        const unsigned char* p = a.GetData() + 3 * y * width;
        const unsigned char* q = b.GetData() + 3 * y * width;
        // Equal rows are skipped whole; only a differing row is searched pixel by pixel, three
        // bytes each.
        if (std::memcmp(p, q, 3 * width) == 0)
            continue;
        for (int x = 0; x < width; ++x)
        {
            // The excuse is asked only about pixels that do differ, and those it accepts are not
            // counted.
            if (std::memcmp(p + 3 * x, q + 3 * x, 3) == 0 || (excused && excused(x, y)))
                continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return std::to_string(count) + " " + what + first;
}

std::string Mismatch(const wxImage& actual, const wxImage& expected)
{
    return CountDiffering(actual, expected, "pixels differ");
}
