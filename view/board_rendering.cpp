#include "view/board_rendering.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/region.h>

#include "game/board.h"
#include "game/document.h"
#include "platform/platform.h"
#include "view/board_colour.h"
#include "view/board_layout.h"
#include "view/canvas.h"
#include "view/view.h"

// The picture of one game, as the view draws it: OnDraw and its painters.

namespace
{

const wxColour kGridColour(192, 192, 192);
const wxColour kGameOverFill(200, 200, 200);
const wxColour kGameOverText(127, 0, 0);
constexpr int kGameOverPointSize = 12;
constexpr int kBoxMargin = 5;
constexpr int kGameOverMargin = 10;

// Every line of the picture is a filled rectangle rather than a stroke: a
// stroke is centred on its coordinate, and only at a scale of 1 does the
// toolkit move it half a pixel onto the pixel. At a scale of 2 it would
// cover one device pixel on either side of the logical pixel's edge.
void FillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    // A negative size would be drawn mirrored; on a canvas too small for
    // the board the lines and the fill are empty.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(colour));
    dc.DrawRectangle(rect);
}

// A box with a frame of the layout's line width, as a rectangle drawn with
// a pen of that colour and a brush of the fill would be at 100%.
void DrawFramedBox(wxDC& dc, const BoardLayout& layout, const wxRect& box, const wxColour& frame,
                   const wxColour& fill)
{
    SetSmoothing(dc, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    FillRect(dc, box, frame);
    FillRect(dc, wxRect(box).Deflate(layout.lineWidth, layout.lineWidth), fill);
}

// A straight stretch of the snake: cells that follow one another in the list
// and are neighbours on the board in one row or one column.
struct CellRun
{
    Cell first;
    Cell last;
    Cell step;
    int cells = 0;
};

// Whether the cell carries the run on, one step further the same way.
bool Extends(const CellRun& run, const Cell& cell)
{
    const Cell step{cell.x - run.last.x, cell.y - run.last.y};
    if (std::abs(step.x) + std::abs(step.y) != 1)
        return false;
    return run.cells == 1 || step == run.step;
}

} // namespace

void QuorvelView::OnDraw(wxDC* dc)
{
    if (!dc)
        return;
    // The picture is as large as the context, but on the canvas's buffer,
    // which is kept larger than the window so that a drag of its edge need
    // not make it anew: there it is the window's size, as the canvas laid it
    // out, and only the region that the canvas redraws is drawn.
    const QuorvelCanvas* canvas = dynamic_cast<QuorvelCanvas*>(GetFrame());
    const wxRegion* region = canvas ? canvas->GetRedrawRegion() : nullptr;
    const BoardLayout layout = ComputeBoardRect(region ? canvas->GetPicture().size : dc->GetSize());
    DrawBoard(*dc, layout);

    // Checked as in the view's handlers: a plain document draws the board alone.
    const QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(GetDocument());
    if (!document)
        return;
    // On the buffer the box as the canvas measured it, only when the score
    // changed; its text, the costly part of the picture, is left out where
    // it lies outside the region.
    const wxRect box = region ? canvas->GetPicture().scoreBox : MeasureScoreBox(*dc, layout, document->GetScore());
    if (!region || region->Contains(box) != wxOutRegion)
        DrawScore(*dc, layout, box, document->GetScore());
    if (document->IsGameOver())
    {
        DrawGameOver(*dc, layout);
    }
    else
    {
        DrawSnake(*dc, layout.board, layout.cellSize, document->GetSnake());
        DrawFood(*dc, layout.board, layout.cellSize, document->GetFood());
    }
}

BoardLayout QuorvelView::ComputeBoardRect(const wxSize& size) const
{
    // In the window's pixels: on Windows the device's, so that the cell is a
    // whole number of them at 150% too.
    const wxWindow* window = GetFrame();
    return LayOutBoard(size, window ? PixelsPerDip(*window) : 1.0);
}

void QuorvelView::DrawBoard(wxDC& dc, const BoardLayout& layout) const
{
    // Frame and fill in the pen's and the brush's colours, which the canvas
    // has just set.
    const wxRect& board = layout.board;
    const int line = layout.lineWidth;
    DrawFramedBox(dc, layout, board, dc.GetPen().GetColour(), dc.GetBrush().GetColour());

    // Each line runs from just inside the border to just before the far
    // border, so it never covers the border itself.
    const wxSize cells = GetBoardSize();
    for (int i = 1; i < cells.GetWidth(); ++i)
        FillRect(dc, wxRect(board.x + i * layout.cellSize, board.y + line, line, board.height - 2 * line),
                 kGridColour);
    for (int j = 1; j < cells.GetHeight(); ++j)
        FillRect(dc, wxRect(board.x + line, board.y + j * layout.cellSize, board.width - 2 * line, line),
                 kGridColour);
}

void QuorvelView::DrawScore(wxDC& dc, const BoardLayout& layout, const wxRect& box, wxUint32 score) const
{
    DrawFramedBox(dc, layout, box, *wxBLACK, *wxWHITE);
    SetSmoothing(dc, true);
    // Black of its own, so the red of an earlier "GAME OVER" never carries over.
    dc.SetTextForeground(*wxBLACK);
    const int margin = ScaledLength(layout, kBoxMargin);
    const wxRect text = wxRect(box).Deflate(margin, margin);
    dc.DrawLabel(wxGetTranslation("SCORE"), text, wxALIGN_CENTER_HORIZONTAL);
    dc.DrawLabel(wxString::Format("%u", score), text, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
}

void QuorvelView::DrawGameOver(wxDC& dc, const BoardLayout& layout) const
{
    wxFont font = dc.GetFont();
    font.SetPointSize(kGameOverPointSize);
    dc.SetFont(font);
    dc.SetTextForeground(kGameOverText);

    const wxString text = wxGetTranslation("GAME OVER");
    wxCoord textWidth = 0;
    wxCoord textHeight = 0;
    dc.GetTextExtent(text, &textWidth, &textHeight);

    const wxRect& board = layout.board;
    const int margin = ScaledLength(layout, kGameOverMargin);
    const wxRect box(board.x + (board.width - textWidth) / 2 - margin,
                     board.y + (board.height - textHeight) / 2 - margin,
                     textWidth + 2 * margin,
                     textHeight + 2 * margin);
    DrawFramedBox(dc, layout, box, *wxBLACK, kGameOverFill);
    SetSmoothing(dc, true);
    dc.DrawLabel(text, wxNullBitmap, box, wxALIGN_CENTER);
}

void QuorvelView::DrawSnake(wxDC& dc, const wxRect& board, int cellSize, const CellList& snake) const
{
    // Without a pen each square covers the grid lines to its left and above
    // only, so neighbouring squares join into one band. A straight stretch is
    // therefore the same pixels as one rectangle, and is drawn as one: a full
    // board then costs some fifty rectangles instead of 1250.
    SetSmoothing(dc, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(kSnakeColour));
    CellRun run;
    const auto drawRun = [&] {
        if (run.cells == 0)
            return;
        const int left = std::min(run.first.x, run.last.x);
        const int top = std::min(run.first.y, run.last.y);
        const int columns = std::abs(run.last.x - run.first.x) + 1;
        const int rows = std::abs(run.last.y - run.first.y) + 1;
        dc.DrawRectangle(board.x + left * cellSize, board.y + top * cellSize, columns * cellSize, rows * cellSize);
    };
    for (CellList::compatibility_iterator node = snake.GetFirst(); node; node = node->GetNext())
    {
        const Cell* cell = node->GetData();
        if (!cell)
            continue;
        if (run.cells > 0 && Extends(run, *cell))
        {
            run.step = Cell{cell->x - run.last.x, cell->y - run.last.y};
            run.last = *cell;
            ++run.cells;
        }
        else
        {
            drawRun();
            run = CellRun{*cell, *cell, Cell{}, 1};
        }
    }
    drawRun();
}

void QuorvelView::DrawFood(wxDC& dc, const wxRect& board, int cellSize, const Cell& food) const
{
    SetSmoothing(dc, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(kFoodColour));
    dc.DrawRectangle(board.x + food.x * cellSize, board.y + food.y * cellSize, cellSize, cellSize);
}

wxRect MeasureScoreBox(const wxDC& dc, const BoardLayout& layout, wxUint32 score)
{
    wxCoord labelWidth = 0;
    wxCoord labelHeight = 0;
    wxCoord numberWidth = 0;
    wxCoord numberHeight = 0;
    dc.GetTextExtent(wxGetTranslation("SCORE"), &labelWidth, &labelHeight);
    dc.GetTextExtent(wxString::Format("%u", score), &numberWidth, &numberHeight);

    // A fifth of the number's height separates the two lines.
    const int margin = ScaledLength(layout, kBoxMargin);
    wxRect box(0, 0, std::max(labelWidth, numberWidth), static_cast<int>(numberHeight * 1.2 + labelHeight));
    box.Inflate(margin, margin);
    box.x = layout.size.GetWidth() - box.width - margin;
    box.y = margin;
    return box;
}
