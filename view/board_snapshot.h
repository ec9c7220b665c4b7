#ifndef QUORVEL_VIEW_BOARD_SNAPSHOT_H
#define QUORVEL_VIEW_BOARD_SNAPSHOT_H

#include <array>
#include <cstddef>

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include "game/board.h"

class QuorvelDocument;

// Where the board lies on a picture of a given size, in the window's own
// pixels (see PixelsPerDip): on Windows the device's, so that at 150% a cell
// is a whole number of device pixels and every line falls on whole ones.
struct BoardLayout
{
    // The picture's.
    wxSize size;
    // The window's pixels per device-independent pixel.
    double pixelsPerDip = 1;
    // Of the border and of every grid line and box frame.
    int lineWidth = 1;
    int cellSize = 0;
    // With one line's width more each way for the closing border.
    wxRect board;
};

// The largest whole number of the window's pixels per cell at which all the
// cells fit, and lines of the whole number of pixels at or below one
// device-independent pixel, at least one.
BoardLayout LayOutBoard(const wxSize& size, double pixelsPerDip);
// A length given in device-independent pixels, in the window's, rounded.
int ScaledLength(const BoardLayout& layout, int dips);
// The square of a cell, from its top-left pixel.
wxRect CellRect(const BoardLayout& layout, int column, int row);

// What a picture of the game shows, as plain data: two of them tell which
// pixels a step changed without looking at a pixel.
struct BoardSnapshot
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
    double pixelsPerDip = 1;
    wxUint32 score = 0;
    // Where the score box was drawn; laid out from the text's extent, which
    // only a drawing context knows, so the one who draws fills it in.
    wxRect scoreBox;
    bool gameOver = false;
    // False for a picture that cannot be compared cell by cell: none drawn
    // yet, or a cell off the board (which the rules never make).
    bool valid = false;
};

// What the picture of this game with this layout shows (all but the score box).
BoardSnapshot Capture(const QuorvelDocument& document, const BoardLayout& layout);

// The logical region whose pixels differ between the pictures of two
// snapshots: the cells whose content changed, and both score boxes when the
// score did; the whole picture when the two cannot be compared cell by cell.
wxRegion Changes(const BoardSnapshot& before, const BoardSnapshot& after);

// Whether the region covers every pixel of the rectangle. The toolkit's
// wxRegion::Contains cannot tell on every platform: on Windows it answers
// wxInRegion for a rectangle the region only touches.
bool CoversAll(const wxRegion& region, const wxRect& rect);

#endif
