#ifndef QUORVEL_VIEW_VIEW_H
#define QUORVEL_VIEW_VIEW_H

#include <memory>

#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>
#include <wx/windowid.h>

#include "game/cell.h"
#include "view/tick_schedule.h"

struct BoardLayout;
class QuorvelDocument;
class wxRegion;

// Drives one game: steps its document on every tick and turning key, sets
// the speed as the snake grows and draws the game into the canvas's buffer.
class QuorvelView : public wxView
{
public:
    QuorvelView();
    ~QuorvelView() override;

    // The whole picture, the size of the context, at the scale of the
    // view's window: the board layer, then the game layer over it.
    void OnDraw(wxDC* dc) override;
    // The painters below draw the picture as laid out for its size and
    // scale, in the window's own pixels; the context may be larger: the
    // canvas's buffer is kept larger than the window so that a drag of its
    // edge need not make it anew.

    // The board with its border and grid, which depends only on the layout.
    void DrawBoardLayer(wxDC& dc, const BoardLayout& layout) const;
    // Everything over the board that meets the region: the score box, then
    // the snake and the food or the "GAME OVER" box. The caller clips the
    // context to the region; the score box, whose text is the costly part
    // of the picture, is left out where it lies outside.
    void DrawGameLayer(wxDC& dc, const BoardLayout& layout, const wxRegion& region) const;
    // Where the score box of this score lies on a picture of this layout.
    wxRect ScoreBox(const wxDC& dc, const BoardLayout& layout, wxUint32 score) const;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    int GetDirection() const { return m_direction; }
    // Null while the view is detached from the canvas. A one-shot timer,
    // armed after each tick for the time left to the next one.
    const wxTimer* GetTimer() const { return m_timer.get(); }
    // The interval between ticks that the game runs at.
    int GetIntervalMs() const { return static_cast<int>(m_schedule.GetInterval().count()); }

private:
    using Move = bool (QuorvelDocument::*)(bool& ate);

    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    void ApplyMove(QuorvelDocument& document, Move move, wxDirection direction);
    // The end of a tick's or a key's road: the canvas shows the step.
    void ShowStep();
    void CreateTimer();
    // Re-arms the timer for the next deadline of the schedule.
    void ArmTimer();

    void DrawBoard(wxDC& dc, const BoardLayout& layout) const;
    void DrawScore(wxDC& dc, const BoardLayout& layout, const wxRect& box, wxUint32 score) const;
    void DrawGameOver(wxDC& dc, const BoardLayout& layout) const;
    void DrawSnake(wxDC& dc, const wxRect& board, int cellSize, const CellList& snake) const;
    void DrawFood(wxDC& dc, const wxRect& board, int cellSize, const Cell& food) const;

    int m_direction = wxLEFT;
    // Holds the timer's id reserved until the view goes, so that no other
    // window or timer is handed the same id meanwhile.
    wxWindowIDRef m_timerId;
    std::unique_ptr<wxTimer> m_timer;
    TickSchedule m_schedule;
    // The schedule's clock; the tests put a clock of their own here.
    TickSchedule::Clock::time_point (*m_clock)() = [] { return TickSchedule::Clock::now(); };

    friend class QuorvelViewTestAccess;

    wxDECLARE_DYNAMIC_CLASS(QuorvelView);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelView);
};

#endif
