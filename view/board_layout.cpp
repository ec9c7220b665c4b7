/*
 * Fits the board's grid into a picture by integer arithmetic: LayOutBoard fixes cell size, line
 * width and origin once, and the other functions only read that result.
 */
#include "view/board_layout.h"

#include <algorithm>
#include <cmath>

#include "game/board.h"

int ScaledLength(const BoardLayout& layout, int dips)
{
    return static_cast<int>(std::lround(dips * layout.pixelsPerDip));
}

BoardLayout LayOutBoard(const wxSize& size, double pixelsPerDip)
{
    const wxSize cells = GetBoardSize();
    BoardLayout layout;
    layout.size = size;
    layout.pixelsPerDip = pixelsPerDip;
    // Rounded down, so that lines stay one width at 125% and 150% alike; the
    // small margin keeps 2 from becoming 1 through rounding.
    layout.lineWidth = std::max(1, static_cast<int>(std::floor(pixelsPerDip + 1e-6)));
    // The tighter direction decides; a picture with fewer pixels than cells either way gives 0.
    layout.cellSize = std::min(size.GetWidth() / cells.GetWidth(), size.GetHeight() / cells.GetHeight());
    const int width = cells.GetWidth() * layout.cellSize + layout.lineWidth;
    const int height = cells.GetHeight() * layout.cellSize + layout.lineWidth;
    // At 250 x 520 and scale 1 the board is 251 x 501: -1 / 2 truncates to 0 and 19 / 2 to 9,
    // giving (0, 9).
    layout.board = wxRect((size.GetWidth() - width) / 2, (size.GetHeight() - height) / 2, width, height);
    return layout;
}

wxRect CellRect(const BoardLayout& layout, int column, int row)
{
    return wxRect(layout.board.x + column * layout.cellSize, layout.board.y + row * layout.cellSize, layout.cellSize,
                  layout.cellSize);
}
