#ifndef QUORVEL_BENCH_BOARD_CYCLE_H
#define QUORVEL_BENCH_BOARD_CYCLE_H

#include <cstddef>
#include <vector>

#include <wx/defs.h>

#include "game/cell.h"
#include "view/steering.h"

// A closed path through every cell of the board, one cell to the next a
// single step, with no wrap. A snake laid along it steps onward forever: at
// full length its head always moves into the cell its tail leaves, and a
// shorter snake always has the next cell free.
//
// Rows are swept alternately right and left over columns 1 to 24, and
// column 0 leads from the bottom row back up to the top.
class BoardCycle
{
public:
    using Move = QuorvelMove;

    BoardCycle();

    std::size_t GetLength() const { return m_cells.size(); }
    const Cell& At(std::size_t index) const { return m_cells[index % m_cells.size()]; }

    // The snake, head first, with its head at index and its body behind it along the path.
    std::vector<Cell> Snake(std::size_t head, std::size_t length) const;

    // The step from the cell at index to the next one.
    wxDirection DirectionFrom(std::size_t index) const;
    Move MoveFrom(std::size_t index) const;
    int KeyFrom(std::size_t index) const;

private:
    std::vector<Cell> m_cells;
};

#endif
