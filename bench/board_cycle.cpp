/*
 * Builds the closed path once, then answers each query by index through At, which wraps, so a
 * caller may let its index run past the path's length. A step's direction comes from comparing two
 * neighbouring cells, and the move and the key are both derived from that direction.
 */
#include "board_cycle.h"

#include <wx/defs.h>

#include "game/board.h"
#include "view/steering.h"
#include "test_support.h"

BoardCycle::BoardCycle()
{
    const wxSize board = GetBoardSize();
    const int columns = board.GetWidth();
    const int rows = board.GetHeight();
    // The sweep ends in column 1 of the bottom row only for an even row count.
    wxASSERT(rows % 2 == 0);
    for (int y = 0; y < rows; ++y)
    {
        for (int i = 1; i < columns; ++i)
            m_cells.push_back(Cell{y % 2 == 0 ? i : columns - i, y});
    }
    for (int y = rows - 1; y >= 0; --y)
        m_cells.push_back(Cell{0, y});
}

std::vector<Cell> BoardCycle::Snake(std::size_t head, std::size_t length) const
{
    std::vector<Cell> cells;
    cells.reserve(length);
    const std::size_t n = m_cells.size();
    // Adding n first keeps the unsigned index from dropping below zero while length is at most n:
    // with n = 10 and head = 12, i = 5 gives 2 + 10 - 5 = 7.
    for (std::size_t i = 0; i < length; ++i)
        cells.push_back(At(head % n + n - i));
    return cells;
}

wxDirection BoardCycle::DirectionFrom(std::size_t index) const
{
    const Cell& from = At(index);
    const Cell& to = At(index + 1);
    if (to.x < from.x)
        return wxLEFT;
    if (to.x > from.x)
        return wxRIGHT;
    return to.y < from.y ? wxUP : wxDOWN;
}

BoardCycle::Move BoardCycle::MoveFrom(std::size_t index) const
{
    return MoveForDirection(DirectionFrom(index));
}

int BoardCycle::KeyFrom(std::size_t index) const
{
    return KeyForDirection(DirectionFrom(index));
}
