#ifndef QUORVEL_VIEW_VIEW_H
#define QUORVEL_VIEW_VIEW_H

#include <memory>

#include <wx/docview.h>
#include <wx/timer.h>
#include <wx/windowid.h>

#include "game/document.h"
#include "view/tick_schedule.h"

struct BoardLayout;

// Drives one game: steps its document on every tick and turning key and sets
// the speed as the snake grows; the canvas shows it.
class QuorvelView : public wxView
{
public:
    QuorvelView();
    ~QuorvelView() override;

    // The picture of the game: the board, the score box, then the snake and
    // the food or the "GAME OVER" box. It is drawn in the window's pixels,
    // which on Windows are the display's device pixels, so that at 150% every
    // line and cell falls on whole ones. On the canvas's buffer it draws only
    // the region that the canvas redraws; on any other context all of it.
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    void ApplyMove(QuorvelDocument& document, QuorvelMove move, wxDirection direction);
    // The end of a tick's or a key's road: the canvas redraws its buffer
    // where the game changed, and only that region is refreshed.
    void RedrawCanvas();
    // The timer's id from the toolkit's reserved range, and a one-shot
    // timer on a schedule of deadlines, which late ticks never push back.
    void CreateTimer();
    // Re-arms the timer for the next deadline of the schedule.
    void ArmTimer();

    // The painters of OnDraw (view/board_rendering.cpp). They draw what
    // OnDraw reads from the document and change nothing of the view's; each
    // sets the pen and brush it needs and restores nothing. Lines and
    // frames are filled rectangles, not strokes, so that they fall on whole
    // pixels at every scale.
    //
    // The board laid out for a picture of the size at the scale of the
    // view's window: its rectangle, the cell, and lines as wide as the
    // whole pixels of one device-independent pixel.
    BoardLayout ComputeBoardRect(const wxSize& size) const;
    // The fill is the brush the canvas set: the theme's window colour, or a
    // light one where the snake and the food would hardly stand out on it.
    void DrawBoard(wxDC& dc, const BoardLayout& layout) const;
    // Into the box where MeasureScoreBox put it, which the canvas measures
    // again only when the score changed; in black of its own, whatever an
    // earlier "GAME OVER" left on the context.
    void DrawScore(wxDC& dc, const BoardLayout& layout, const wxRect& box, wxUint32 score) const;
    // Its margins grow with the scale.
    void DrawGameOver(wxDC& dc, const BoardLayout& layout) const;
    // One rectangle for each straight stretch, not one for each cell.
    void DrawSnake(wxDC& dc, const wxRect& board, int cellSize, const CellList& snake) const;
    void DrawFood(wxDC& dc, const wxRect& board, int cellSize, const Cell& food) const;

    int m_direction = wxLEFT;
    // Holds the timer's id reserved until the view goes, so that no other
    // window or timer is handed the same id meanwhile.
    wxWindowIDRef m_timerId;
    // Null while the view is detached from the canvas. A one-shot timer,
    // armed after each tick for the time left to the next one.
    std::unique_ptr<wxTimer> m_timer;
    TickSchedule m_schedule;
    // The schedule's clock; the tests put a clock of their own here, so
    // that the pace is tested without racing the real one.
    TickSchedule::Clock::time_point (*m_clock)() = [] { return TickSchedule::Clock::now(); };

    // Lets the tests read the direction, the timer and the interval, and
    // put their clock here.
    friend class QuorvelViewTestAccess;

    wxDECLARE_DYNAMIC_CLASS(QuorvelView);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelView);
};

#endif
