#include "view/view.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/window.h>

#include "app/main_frame.h"
#include "game/document.h"
#include "view/canvas.h"

namespace
{

constexpr int kStartIntervalMs = 300;
constexpr int kBaseIntervalMs = 350;
constexpr int kIntervalStepMs = 15;
constexpr int kMaxSpeedSteps = 20;
constexpr unsigned kStartLength = 3;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(QuorvelView, wxView);

wxBEGIN_EVENT_TABLE(QuorvelView, wxView)
    EVT_KEY_DOWN(QuorvelView::OnKeyDown)
wxEND_EVENT_TABLE()

QuorvelView::QuorvelView()
{
    // The document is not known yet; the canvas lives in the main frame.
    QuorvelMainFrame* frame = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, QuorvelMainFrame);
    if (!frame || !frame->GetCanvas())
        return;

    QuorvelCanvas* canvas = frame->GetCanvas();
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

    if (QuorvelCanvas* canvas = wxDynamicCast(GetFrame(), QuorvelCanvas))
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
    m_timer->Start(kStartIntervalMs, wxTIMER_CONTINUOUS);
}

void QuorvelView::OnKeyDown(wxKeyEvent& event)
{
    QuorvelDocument* document = wxDynamicCast(GetDocument(), QuorvelDocument);
    if (!document)
    {
        RedrawCanvas();
        return;
    }

    Move move = nullptr;
    wxDirection direction = wxLEFT;
    switch (event.GetKeyCode())
    {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        move = &QuorvelDocument::MoveLeft;
        direction = wxLEFT;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        move = &QuorvelDocument::MoveUp;
        direction = wxUP;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        move = &QuorvelDocument::MoveRight;
        direction = wxRIGHT;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        move = &QuorvelDocument::MoveDown;
        direction = wxDOWN;
        break;
    default:
        break;
    }

    if (document->IsGameOver())
    {
        RedrawCanvas();
        // Other keys go on, so that the menu shortcuts still work.
        if (!move)
            event.Skip();
        return;
    }
    if (!move)
    {
        event.Skip();
        return;
    }
    // Holding the key of the current direction never adds steps.
    if (direction == m_direction)
        return;

    ApplyMove(*document, move, direction);
    RedrawCanvas();
}

void QuorvelView::OnTimer(wxTimerEvent&)
{
    QuorvelDocument* document = wxDynamicCast(GetDocument(), QuorvelDocument);
    if (!document)
        return;

    Move move = nullptr;
    switch (m_direction)
    {
    case wxLEFT:
        move = &QuorvelDocument::MoveLeft;
        break;
    case wxRIGHT:
        move = &QuorvelDocument::MoveRight;
        break;
    case wxUP:
        move = &QuorvelDocument::MoveUp;
        break;
    case wxDOWN:
        move = &QuorvelDocument::MoveDown;
        break;
    default:
        return;
    }
    ApplyMove(*document, move, static_cast<wxDirection>(m_direction));
    RedrawCanvas();
}

void QuorvelView::ApplyMove(QuorvelDocument& document, Move move, wxDirection direction)
{
    bool ate = false;
    if (!(document.*move)(ate))
        return;

    m_direction = direction;
    if (!ate || !m_timer)
        return;

    // The count is unsigned: a length under 3 would wrap and be capped too.
    const size_t grown = document.GetSnake().GetCount() - kStartLength;
    const int steps = static_cast<int>(std::min<size_t>(grown, kMaxSpeedSteps));
    // Starting a running timer restarts it: the next tick is a full interval away.
    m_timer->Start(kBaseIntervalMs - kIntervalStepMs * steps, wxTIMER_CONTINUOUS);
}

void QuorvelView::RedrawCanvas()
{
    if (QuorvelCanvas* canvas = wxDynamicCast(GetFrame(), QuorvelCanvas))
    {
        canvas->RedrawBuffer();
        canvas->Refresh();
    }
}
