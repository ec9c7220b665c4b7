#include "view/view.h"

#include <chrono>

#include <wx/app.h>
#include <wx/region.h>
#include <wx/window.h>

#include "game/document.h"
#include "view/canvas.h"
#include "view/canvas_host.h"
#include "view/steering.h"

wxIMPLEMENT_DYNAMIC_CLASS(QuorvelView, wxView);

wxBEGIN_EVENT_TABLE(QuorvelView, wxView)
    EVT_KEY_DOWN(QuorvelView::OnKeyDown)
wxEND_EVENT_TABLE()

QuorvelView::QuorvelView()
{
    // The document is not known yet; the canvas lives in the main frame,
    // found as the application's top window. dynamic_cast, not
    // wxDynamicCast: the macro static_casts the pointer before it checks
    // the class, which is undefined for an object of another class (the
    // sanitizer build stops on it).
    const QuorvelCanvasHost* frame = wxTheApp ? dynamic_cast<QuorvelCanvasHost*>(wxTheApp->GetTopWindow()) : nullptr;
    QuorvelCanvas* canvas = frame ? frame->GetCanvas() : nullptr;
    if (!canvas)
        return;

    SetFrame(canvas);
    canvas->SetView(this);
    // The buffer keeps the last picture until this game's first step.
    canvas->Refresh();
    CreateTimer();
}

QuorvelView::~QuorvelView() = default;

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
        RedrawCanvas();
        return;
    }

    const int direction = DirectionForKey(event.GetKeyCode());
    if (document->IsGameOver())
    {
        RedrawCanvas();
        // Keys other than the arrows still go on to the menu, so that Ctrl+N
        // starts a new game from the "GAME OVER" box.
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
    RedrawCanvas();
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
        RedrawCanvas();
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

void QuorvelView::RedrawCanvas()
{
    QuorvelCanvas* canvas = dynamic_cast<QuorvelCanvas*>(GetFrame());
    if (!canvas)
        return;
    // Only the region where the game now differs from what the canvas
    // showed, a few cells after a step, is redrawn and then refreshed, with
    // no erase: after game over, for one, nothing is.
    const wxRegion changed = canvas->RedrawBuffer();
    for (wxRegionIterator rect(changed); rect; ++rect)
        canvas->RefreshRect(rect.GetRect(), false);
}
