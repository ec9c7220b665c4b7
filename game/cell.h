#ifndef QUORVEL_GAME_CELL_H
#define QUORVEL_GAME_CELL_H

#include <wx/list.h>

// One board position: column x from the left, row y from the top.
struct Cell
{
    int x = 0;
    int y = 0;
};

inline bool operator==(const Cell& a, const Cell& b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator!=(const Cell& a, const Cell& b)
{
    return !(a == b);
}

// The snake, head first; owns its cells once DeleteContents(true) is set.
// The macro's copy constructor sets the base up empty and then copies the
// nodes itself, on purpose.
WX_DECLARE_LIST(Cell, CellList); // NOLINT(bugprone-copy-constructor-init)

#endif
