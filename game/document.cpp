#include "game/document.h"

#include <cstdlib>
#include <ctime>

#include "game/board.h"

wxIMPLEMENT_DYNAMIC_CLASS(QuorvelDocument, wxDocument);

namespace
{

// Steps one coordinate by -1, 0 or +1 and wraps it around the board's edge.
int Wrap(int value, int step, int extent)
{
    value += step;
    if (value < 0)
        return extent - 1;
    if (value >= extent)
        return 0;
    return value;
}

} // namespace

QuorvelDocument::QuorvelDocument()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The food is drawn before the snake exists, so it may land on it.
    PlaceFood();
    InitSnake();
}

QuorvelDocument::~QuorvelDocument() = default;

bool QuorvelDocument::MoveLeft(bool& ate)
{
    return Move(-1, 0, ate);
}

bool QuorvelDocument::MoveUp(bool& ate)
{
    return Move(0, -1, ate);
}

bool QuorvelDocument::MoveRight(bool& ate)
{
    return Move(1, 0, ate);
}

bool QuorvelDocument::MoveDown(bool& ate)
{
    return Move(0, 1, ate);
}

bool QuorvelDocument::Move(int dx, int dy, bool& ate)
{
    if (m_gameOver)
        return false;
    const CellList::compatibility_iterator first = m_snake.GetFirst();
    if (!first || !first->GetData())
        return false;

    const wxSize board = GetBoardSize();
    const Cell* head = first->GetData();
    const Cell next{Wrap(head->x, dx, board.GetWidth()), Wrap(head->y, dy, board.GetHeight())};
    if (!CanMoveTo(next))
        return false;

    Advance(new Cell(next), ate);
    if (HeadHitsBody())
        m_gameOver = true;
    return true;
}

void QuorvelDocument::PlaceFood()
{
    // Column first, then row: two draws in this order.
    const wxSize board = GetBoardSize();
    m_food.x = std::rand() % board.GetWidth();
    m_food.y = std::rand() % board.GetHeight();
}

void QuorvelDocument::InitSnake()
{
    m_snake.DeleteContents(true);
    m_snake.Append(new Cell{15, 25});
    m_snake.Append(new Cell{16, 25});
    m_snake.Append(new Cell{17, 25});
}

bool QuorvelDocument::CanMoveTo(const Cell& cell) const
{
    // Only a turn back onto the neck is refused; the tail still counts here.
    if (m_snake.GetCount() < 2)
        return true;
    const Cell* neck = m_snake.Item(1)->GetData();
    return !neck || *neck != cell;
}

void QuorvelDocument::Advance(Cell* cell, bool& ate)
{
    if (*cell == m_food)
    {
        m_score += 10;
        ate = true;
        // Drawn before the new head goes in, so it may land under it.
        PlaceFood();
    }
    else
    {
        ate = false;
        m_snake.DeleteNode(m_snake.GetLast());
    }
    m_snake.Insert(cell);
}

bool QuorvelDocument::HeadHitsBody() const
{
    CellList::compatibility_iterator node = m_snake.GetFirst();
    if (!node || !node->GetData())
        return false;
    const Cell& head = *node->GetData();
    for (node = node->GetNext(); node; node = node->GetNext())
    {
        const Cell* cell = node->GetData();
        if (cell && *cell == head)
            return true;
    }
    return false;
}
