// The picture of one game, drawn afresh from the document on every redraw.

#include <algorithm>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include "game/board.h"
#include "game/document.h"
#include "view/view.h"

namespace
{

const wxColour kGridColour(192, 192, 192);
const wxColour kGameOverFill(200, 200, 200);
const wxColour kGameOverText(127, 0, 0);
const wxColour kSnakeColour(0, 0, 127);
const wxColour kFoodColour(0, 150, 50);
constexpr int kGameOverPointSize = 12;
constexpr int kBoxMargin = 5;
constexpr int kGameOverMargin = 10;

// Shapes are laid out to the pixel, but a context that draws through a
// graphics context (cairo, on GTK) smooths their edges: the border's corners
// would blur and the grid lines' ends would spill grey into the border. Text
// keeps the platform's smoothing.
void SetSmoothing(wxDC& dc, bool smooth)
{
    if (wxGraphicsContext* graphics = dc.GetGraphicsContext())
        graphics->SetAntialiasMode(smooth ? wxANTIALIAS_DEFAULT : wxANTIALIAS_NONE);
}

} // namespace

void QuorvelView::OnDraw(wxDC* dc)
{
    if (!dc)
        return;

    const wxSize size = dc->GetSize();
    const wxSize board = GetBoardSize();
    const int cellSize = std::min(size.GetWidth() / board.GetWidth(), size.GetHeight() / board.GetHeight());
    const wxRect boardRect = ComputeBoardRect(size, cellSize);
    DrawBoard(*dc, boardRect, cellSize);

    // Checked as in the view: a plain document draws the board alone.
    const QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(GetDocument());
    if (!document)
        return;

    DrawScore(*dc, document->GetScore());
    if (document->IsGameOver())
    {
        DrawGameOver(*dc, boardRect);
    }
    else
    {
        DrawSnake(*dc, boardRect, cellSize, document->GetSnake());
        DrawFood(*dc, boardRect, cellSize, document->GetFood());
    }
}

wxRect QuorvelView::ComputeBoardRect(const wxSize& size, int cellSize) const
{
    const wxSize board = GetBoardSize();
    // One more pixel each way for the closing border on the right and at the bottom.
    const int width = board.GetWidth() * cellSize + 1;
    const int height = board.GetHeight() * cellSize + 1;
    return wxRect((size.GetWidth() - width) / 2, (size.GetHeight() - height) / 2, width, height);
}

void QuorvelView::DrawBoard(wxDC& dc, const wxRect& board, int cellSize) const
{
    SetSmoothing(dc, false);
    // Fill and border use the pen and brush the canvas has just set.
    dc.DrawRectangle(board);

    const wxSize cells = GetBoardSize();
    // Butt ends: a line stops short of its end point on the far border, as
    // the toolkit's lines are meant to, instead of a round cap covering it.
    wxPen gridPen(kGridColour, 1, wxPENSTYLE_SOLID);
    gridPen.SetCap(wxCAP_BUTT);
    dc.SetPen(gridPen);
    for (int i = 1; i < cells.GetWidth(); ++i)
    {
        const int x = board.x + i * cellSize;
        dc.DrawLine(x, board.y + 1, x, board.y + board.height - 1);
    }
    for (int j = 1; j < cells.GetHeight(); ++j)
    {
        const int y = board.y + j * cellSize;
        dc.DrawLine(board.x + 1, y, board.x + board.width - 1, y);
    }
}

void QuorvelView::DrawScore(wxDC& dc, wxUint32 score) const
{
    const int width = dc.GetSize().GetWidth();
    const wxString label = wxGetTranslation("SCORE");
    const wxString number = wxString::Format("%u", score);

    wxCoord labelWidth = 0;
    wxCoord labelHeight = 0;
    wxCoord numberWidth = 0;
    wxCoord numberHeight = 0;
    dc.GetTextExtent(label, &labelWidth, &labelHeight);
    dc.GetTextExtent(number, &numberWidth, &numberHeight);

    // A fifth of the number's height separates the two lines.
    wxRect box(0, 0, std::max(labelWidth, numberWidth), static_cast<int>(numberHeight * 1.2 + labelHeight));
    box.Inflate(kBoxMargin, kBoxMargin);
    box.x = width - box.width - kBoxMargin;
    box.y = kBoxMargin;

    SetSmoothing(dc, false);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(box);

    // Black of its own, so the red of an earlier "GAME OVER" never carries over.
    dc.SetTextForeground(*wxBLACK);
    box.Deflate(kBoxMargin, kBoxMargin);
    SetSmoothing(dc, true);
    dc.DrawLabel(label, wxNullBitmap, box, wxALIGN_CENTER_HORIZONTAL);
    dc.DrawLabel(number, wxNullBitmap, box, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
}

void QuorvelView::DrawGameOver(wxDC& dc, const wxRect& board) const
{
    wxFont font = dc.GetFont();
    font.SetPointSize(kGameOverPointSize);
    dc.SetFont(font);
    dc.SetTextForeground(kGameOverText);

    const wxString text = wxGetTranslation("GAME OVER");
    wxCoord textWidth = 0;
    wxCoord textHeight = 0;
    dc.GetTextExtent(text, &textWidth, &textHeight);

    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(kGameOverFill));
    dc.SetPen(*wxBLACK_PEN);
    const wxRect box(board.x + (board.width - textWidth) / 2 - kGameOverMargin,
                     board.y + (board.height - textHeight) / 2 - kGameOverMargin,
                     textWidth + 2 * kGameOverMargin,
                     textHeight + 2 * kGameOverMargin);
    SetSmoothing(dc, false);
    dc.DrawRectangle(box);
    SetSmoothing(dc, true);
    dc.DrawLabel(text, wxNullBitmap, box, wxALIGN_CENTER);
}

void QuorvelView::DrawSnake(wxDC& dc, const wxRect& board, int cellSize, const CellList& snake) const
{
    // Without a pen each square covers the grid lines to its left and above
    // only, so neighbouring squares join into one band.
    SetSmoothing(dc, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(kSnakeColour));
    for (CellList::compatibility_iterator node = snake.GetFirst(); node; node = node->GetNext())
    {
        if (const Cell* cell = node->GetData())
            dc.DrawRectangle(board.x + cell->x * cellSize, board.y + cell->y * cellSize, cellSize, cellSize);
    }
}

void QuorvelView::DrawFood(wxDC& dc, const wxRect& board, int cellSize, const Cell& food) const
{
    SetSmoothing(dc, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(kFoodColour));
    dc.DrawRectangle(board.x + food.x * cellSize, board.y + food.y * cellSize, cellSize, cellSize);
}
