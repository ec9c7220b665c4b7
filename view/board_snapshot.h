#ifndef QUORVEL_VIEW_BOARD_SNAPSHOT_H
#define QUORVEL_VIEW_BOARD_SNAPSHOT_H

#include <array>
#include <cstddef>

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include "game/board.h"
#include "view/board_layout.h"

class QuorvelDocument;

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
BoardSnapshot CaptureBoard(const QuorvelDocument& document, const BoardLayout& layout);

// The logical region whose pixels differ between the pictures of two
// snapshots: the cells whose content changed, and both score boxes when the
// score did; the whole picture when the two cannot be compared cell by cell.
wxRegion ChangedRegion(const BoardSnapshot& before, const BoardSnapshot& after);

#endif
