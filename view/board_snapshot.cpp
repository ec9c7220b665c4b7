#include "view/board_snapshot.h"

#include "game/document.h"

BoardSnapshot CaptureBoard(const QuorvelDocument& document, const BoardLayout& layout)
{
    BoardSnapshot shot;
    shot.size = layout.size;
    shot.pixelsPerDip = layout.pixelsPerDip;
    shot.score = document.GetScore();
    shot.gameOver = document.IsGameOver();
    shot.valid = true;
    // Game over hides the snake and the food behind its box.
    if (shot.gameOver)
        return shot;

    const auto mark = [&](const Cell& cell, BoardSnapshot::Content content) {
        if (cell.x < 0 || cell.x >= kBoardColumns || cell.y < 0 || cell.y >= kBoardRows)
            shot.valid = false;
        else
            shot.cells[static_cast<std::size_t>(cell.y) * kBoardColumns + cell.x] = content;
    };
    for (CellList::compatibility_iterator node = document.GetSnake().GetFirst(); node; node = node->GetNext())
        if (const Cell* cell = node->GetData())
            mark(*cell, BoardSnapshot::kSnake);
    // Drawn after the snake, so it shows where the two meet.
    mark(document.GetFood(), BoardSnapshot::kFood);
    return shot;
}

wxRegion ChangedRegion(const BoardSnapshot& before, const BoardSnapshot& after)
{
    if (!before.valid || !after.valid || before.size != after.size || before.pixelsPerDip != after.pixelsPerDip ||
        before.gameOver != after.gameOver)
        return wxRegion(wxRect(after.size));

    // A cell's square shows the board, the snake or the food: its pixels
    // depend on nothing else, since the snake's squares join exactly and the
    // score box under them is redrawn with them.
    wxRegion changed;
    if (before.score != after.score || before.scoreBox != after.scoreBox)
    {
        changed.Union(before.scoreBox);
        changed.Union(after.scoreBox);
    }
    const BoardLayout layout = LayOutBoard(after.size, after.pixelsPerDip);
    for (std::size_t i = 0; i < after.cells.size(); ++i)
        if (after.cells[i] != before.cells[i])
            changed.Union(CellRect(layout, static_cast<int>(i % kBoardColumns), static_cast<int>(i / kBoardColumns)));
    return changed;
}
