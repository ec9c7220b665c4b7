/*
 * Gives the board's extent in cells, not pixels: width 25, height 50.
 */
#include "game/board.h"

wxSize GetBoardSize()
{
    return wxSize(kBoardColumns, kBoardRows);
}
