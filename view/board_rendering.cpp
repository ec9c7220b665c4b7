// The picture of one game, drawn afresh from the document on every redraw.

#include <algorithm>
#include <cstdlib>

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
    DrawBoardLayer(*dc);
    DrawGameLayer(*dc);
}

void QuorvelView::DrawBoardLayer(wxDC& dc) const
{
    const int cellSize = ComputeCellSize(dc.GetSize());
    DrawBoard(dc, ComputeBoardRect(dc.GetSize(), cellSize), cellSize);
}

void QuorvelView::DrawGameLayer(wxDC& dc) const
{
    // Checked as in the view: a plain document draws the board alone.
    const QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(GetDocument());
    if (!document)
        return;

    const wxSize size = dc.GetSize();
    const int cellSize = ComputeCellSize(size);
    const wxRect boardRect = ComputeBoardRect(size, cellSize);
    DrawScore(dc, document->GetScore());
    if (document->IsGameOver())
    {
        DrawGameOver(dc, boardRect);
    }
    else
    {
        DrawSnake(dc, boardRect, cellSize, document->GetSnake());
        DrawFood(dc, boardRect, cellSize, document->GetFood());
    }
}

int QuorvelView::ComputeCellSize(const wxSize& size) const
{
    const wxSize board = GetBoardSize();
    return std::min(size.GetWidth() / board.GetWidth(), size.GetHeight() / board.GetHeight());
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
    const wxString& label = wxGetTranslation("SCORE");
    if (!m_scoreInside.IsOk() || score != m_scoreInsideScore || dc.GetFont() != m_scoreInsideFont ||
        label != m_scoreInsideLabel)
        PaintScoreText(dc, label, score);

    // The box: that inside and a one-pixel border round it.
    const int width = dc.GetSize().GetWidth();
    wxRect box(wxPoint(), m_scoreInsideSize);
    box.Inflate(1, 1);
    box.x = width - box.width - kBoxMargin;
    box.y = kBoxMargin;

    SetSmoothing(dc, false);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(box);
    // Black of its own, so the red of an earlier "GAME OVER" never carries over.
    dc.SetTextForeground(*wxBLACK);
    dc.Blit(box.x + 1, box.y + 1, m_scoreInsideSize.GetWidth(), m_scoreInsideSize.GetHeight(), &m_scoreInsideDC, 0,
            0, wxCOPY, false);
    // Left as drawing the texts in place would leave it.
    SetSmoothing(dc, true);
}

void QuorvelView::PaintScoreText(wxDC& dc, const wxString& label, wxUint32 score) const
{
    const wxString number = wxString::Format("%u", score);

    wxCoord labelWidth = 0;
    wxCoord labelHeight = 0;
    wxCoord numberWidth = 0;
    wxCoord numberHeight = 0;
    dc.GetTextExtent(label, &labelWidth, &labelHeight);
    dc.GetTextExtent(number, &numberWidth, &numberHeight);

    // A fifth of the number's height separates the two lines. Inside the
    // box's one-pixel border, the text block has the margin less one all round.
    constexpr int kInsideMargin = kBoxMargin - 1;
    wxRect text(kInsideMargin, kInsideMargin, std::max(labelWidth, numberWidth),
                static_cast<int>(numberHeight * 1.2 + labelHeight));
    const wxSize inside(text.width + 2 * kInsideMargin, text.height + 2 * kInsideMargin);

    if (!m_scoreInside.IsOk() || inside.GetWidth() > m_scoreInside.GetWidth() ||
        inside.GetHeight() > m_scoreInside.GetHeight())
    {
        // Room for the widest score of this font, so that a growing score
        // needs no new bitmap.
        const wxSize widest = dc.GetTextExtent("4294967295");
        const wxSize room(std::max(inside.GetWidth(), widest.GetWidth() + 2 * kInsideMargin),
                          std::max(inside.GetHeight(), inside.GetHeight() - numberHeight + widest.GetHeight()));
        m_scoreInsideDC.SelectObject(wxNullBitmap);
        m_scoreInside = wxBitmap(room);
        m_scoreInsideDC.SelectObject(m_scoreInside);
    }

    SetSmoothing(m_scoreInsideDC, false);
    m_scoreInsideDC.SetPen(*wxTRANSPARENT_PEN);
    m_scoreInsideDC.SetBrush(*wxWHITE_BRUSH);
    m_scoreInsideDC.DrawRectangle(wxRect(inside));
    SetSmoothing(m_scoreInsideDC, true);
    m_scoreInsideDC.SetFont(dc.GetFont());
    m_scoreInsideDC.SetTextForeground(*wxBLACK);
    // Where DrawLabel, centred across, at the top and at the bottom, puts
    // each line; it would measure each text twice more.
    const int twiceCentre = text.GetLeft() + text.GetRight() + 1;
    m_scoreInsideDC.DrawText(label, (twiceCentre - labelWidth) / 2, text.GetTop());
    m_scoreInsideDC.DrawText(number, (twiceCentre - numberWidth) / 2, text.GetBottom() + 1 - numberHeight);

    m_scoreInsideSize = inside;
    m_scoreInsideScore = score;
    m_scoreInsideFont = dc.GetFont();
    m_scoreInsideLabel = label;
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
