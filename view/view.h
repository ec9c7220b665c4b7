#ifndef QUORVEL_VIEW_VIEW_H
#define QUORVEL_VIEW_VIEW_H

#include <array>
#include <cstddef>
#include <memory>

#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>
#include <wx/windowid.h>

#include "game/board.h"
#include "game/cell.h"
#include "view/tick_schedule.h"

class QuorvelDocument;
class wxRegion;

// Drives one game: steps its document on every tick and turning key, sets
// the speed as the snake grows and draws the game into the canvas's buffer.
class QuorvelView : public wxView
{
public:
    QuorvelView();
    ~QuorvelView() override;

    // The whole picture: the board layer, then the game layer over it.
    void OnDraw(wxDC* dc) override;
    // The board with its border and grid, which depends only on the size of
    // the context, so the canvas keeps it as its background layer.
    void DrawBoardLayer(wxDC& dc) const;
    // Everything over the board: the score box, then the snake and the food
    // or the "GAME OVER" box. Within a clipping region it leaves out the
    // score box where the box lies outside it, since its text is the costly
    // part of the picture.
    void DrawGameLayer(wxDC& dc) const;
    // Compares the game with what the canvas's buffer (dc) shows of it and
    // records the game as shown. Adds to changed the logical rectangles whose
    // pixels differ; false when the whole picture must be drawn instead.
    bool TakeChanges(const wxDC& dc, wxRegion& changed);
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
    void RedrawCanvas();
    void CreateTimer();
    // Re-arms the timer for the next deadline of the schedule.
    void ArmTimer();

    int ComputeCellSize(const wxSize& size) const;
    wxRect ComputeBoardRect(const wxSize& size, int cellSize) const;
    wxRect ComputeScoreBox(const wxDC& dc, wxUint32 score) const;
    void DrawBoard(wxDC& dc, const wxRect& board, int cellSize) const;
    void DrawScore(wxDC& dc, wxUint32 score) const;
    void DrawGameOver(wxDC& dc, const wxRect& board) const;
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

    // What the canvas's buffer shows of this game: what a step compares
    // the game with to find the few rectangles it changed.
    struct Shown
    {
        enum Content : unsigned char
        {
            kEmpty,
            kSnake,
            kFood
        };
        // Row by row, what covers each cell.
        using Cells = std::array<Content, static_cast<std::size_t>(kBoardColumns) * kBoardRows>;
        Cells cells{};
        wxSize size;
        wxUint32 score = 0;
        wxRect scoreBox;
        bool gameOver = false;
        // False until the whole picture has been drawn for this view.
        bool valid = false;
    };
    Shown m_shown;

    friend class QuorvelViewTestAccess;

    wxDECLARE_DYNAMIC_CLASS(QuorvelView);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelView);
};

#endif
