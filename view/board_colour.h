#ifndef QUORVEL_VIEW_BOARD_COLOUR_H
#define QUORVEL_VIEW_BOARD_COLOUR_H

#include <wx/colour.h>

// The snake's and the food's colours: drawn on the board, and what its fill
// must set off.
inline const wxColour kSnakeColour(0, 0, 127);
inline const wxColour kFoodColour(0, 150, 50);

// The board's fill for a window background colour: that colour where the
// snake and the food both stand out from it by the contrast that graphics
// need (3:1), otherwise the light theme's window colour, (241, 240, 238).
wxColour BoardColour(const wxColour& background);

#endif
