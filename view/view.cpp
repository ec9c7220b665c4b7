#include "view/view.h"

#include <chrono>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/region.h>
#include <wx/window.h>

#include "game/document.h"
#include "platform/platform.h"
#include "view/board_layout.h"
#include "view/board_rendering.h"
#include "view/canvas.h"
#include "view/steering.h"

namespace
{

// The canvas the main frame made, found by its id among the application's
// top window's children; null where there is none.
QuorvelCanvas* FindGameCanvas()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // dynamic_cast, not wxDynamicCast: the macro static_casts the pointer
    // before it checks the class, which is undefined for an object of
    // another class (the sanitizer build stops on it).
    return top ? dynamic_cast<QuorvelCanvas*>(wxWindow::FindWindowById(ID_GAME_CANVAS, top)) : nullptr;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(QuorvelView, wxView);

wxBEGIN_EVENT_TABLE(QuorvelView, wxView)
    EVT_KEY_DOWN(QuorvelView::OnKeyDown)
wxEND_EVENT_TABLE()

QuorvelView::QuorvelView()
{
    // The document is not known yet; the canvas lives in the main frame.
    QuorvelCanvas* canvas = FindGameCanvas();
    if (!canvas)
        return;

    SetFrame(canvas);
    canvas->SetView(this);
    // The buffer keeps the last picture until this game's first step.
    canvas->Refresh();
    CreateTimer();
}

QuorvelView::~QuorvelView() = default;

void QuorvelView::OnDraw(wxDC* dc)
{
    if (!dc)
        return;
    const wxWindow* window = GetFrame();
    const BoardLayout layout = LayOutBoard(dc->GetSize(), window ? PixelsPerDip(*window) : 1.0);
    // Checked as in the view's handlers: a plain document draws the board alone.
    const QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(GetDocument());
    const wxRect scoreBox = document ? MeasureScoreBox(*dc, layout, document->GetScore()) : wxRect();
    DrawPicture(*dc, layout, document, scoreBox, wxRegion(wxRect(layout.size)));
}

void QuorvelView::OnUpdate(wxView*, wxObject*)
{
    if (wxWindow* window = GetFrame())
        window->Refresh();
}

bool QuorvelView::OnClose(bool)
{
    if (GetDocument() && !GetDocument()->Close())
        return false;

    if (QuorvelCanvas* canvas = dynamic_cast<QuorvelCanvas*>(GetFrame()))
    {
        canvas->SetView(nullptr);
        // The last picture of this game stays until the next one draws.
        canvas->Refresh();
    }
    SetFrame(nullptr);
    Activate(false);
    return true;
}

void QuorvelView::CreateTimer()
{
    // An id from the toolkit's reserved range: the plain counter of wxNewId
    // would in time hand out the program's own window ids.
    m_timerId = wxWindow::NewControlId();
    const int id = m_timerId.GetValue();
    m_timer = std::make_unique<wxTimer>(this, id);
    Bind(wxEVT_TIMER, &QuorvelView::OnTimer, this, id);
    m_schedule.Start(m_clock(), std::chrono::milliseconds(kStartIntervalMs));
    ArmTimer();
}

void QuorvelView::ArmTimer()
{
    // One-shot: a continuous timer counts each interval from when its tick
    // was handled, so every late tick would push all later ones back.
    if (m_timer)
        m_timer->StartOnce(m_schedule.DelayMs(m_clock()));
}

void QuorvelView::OnKeyDown(wxKeyEvent& event)
{
    QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(GetDocument());
    if (!document)
    {
        ShowStep();
        return;
    }

    const int direction = DirectionForKey(event.GetKeyCode());
    if (document->IsGameOver())
    {
        ShowStep();
        // Other keys go on, so that the menu shortcuts still work.
        if (!direction)
            event.Skip();
        return;
    }
    if (!direction)
    {
        event.Skip();
        return;
    }
    // Holding the key of the current direction never adds steps.
    if (direction == m_direction)
        return;

    ApplyMove(*document, MoveForDirection(direction), static_cast<wxDirection>(direction));
    ShowStep();
}

void QuorvelView::OnTimer(wxTimerEvent&)
{
    // Before the step, which may start a new schedule by eating.
    m_schedule.Advance(m_clock());

    QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(GetDocument());
    const QuorvelMove move = MoveForDirection(m_direction);
    if (document && move)
    {
        ApplyMove(*document, move, static_cast<wxDirection>(m_direction));
        ShowStep();
    }
    // The timer goes on while the view lives, game over or not.
    ArmTimer();
}

// cppcheck-suppress constParameter ; the move, called through its pointer, changes the document
void QuorvelView::ApplyMove(QuorvelDocument& document, QuorvelMove move, wxDirection direction)
{
    bool ate = false;
    if (!(document.*move)(ate))
        return;

    m_direction = direction;
    if (!ate || !m_timer)
        return;

    // The next tick is a full new interval after this step, by tick or by key.
    const int intervalMs = IntervalAfterEatingMs(document.GetSnake().GetCount());
    m_schedule.Start(m_clock(), std::chrono::milliseconds(intervalMs));
    ArmTimer();
}

void QuorvelView::ShowStep()
{
    // The canvas redraws and refreshes the region where the game now
    // differs from what it shows.
    if (QuorvelCanvas* canvas = dynamic_cast<QuorvelCanvas*>(GetFrame()))
        canvas->ShowStep();
}
