// One step of the rules, on a document of its own, beside the list work
// that every step of a snake held in a list must do: a new head in, the
// tail out, and one pass over the body to look for the head.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "board_cycle.h"
#include "bench_support.h"
#include "game/document.h"
#include "test_support.h"

namespace
{

void BM_Step(benchmark::State& state)
{
    const BoardCycle cycle;
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    const std::size_t n = cycle.GetLength();
    std::vector<BoardCycle::Move> moves;
    for (std::size_t i = 0; i < n; ++i)
        moves.push_back(cycle.MoveFrom(i));

    QuorvelDocument document;
    std::size_t head = length - 1;
    std::size_t food = head;
    QuorvelDocumentTestAccess::SetSnake(document, cycle.Snake(head, length));
    KeepFoodAhead(document, cycle, head, food);

    std::size_t at = head % n;
    for (auto _ : state)
    {
        bool ate = false;
        if (!(document.*moves[at])(ate) || ate)
        {
            state.SkipWithError("the snake did not step along the cycle");
            break;
        }
        ++head;
        if (++at == n)
            at = 0;
        KeepFoodAhead(document, cycle, head, food);
    }
    if (document.IsGameOver() || document.GetSnake().GetCount() != length ||
        *document.GetSnake().GetFirst()->GetData() != cycle.At(head))
        state.SkipWithError("the game did not go on as laid out");
}

void BM_StepFloor(benchmark::State& state)
{
    const BoardCycle cycle;
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    const std::size_t n = cycle.GetLength();
    const std::size_t head = length - 1;
    // Laid out in memory as the document's own snake is: a new game's three
    // cells first, replaced by the benchmark's.
    CellList snake;
    snake.DeleteContents(true);
    for (int i = 0; i < 3; ++i)
        snake.Append(new Cell{15 + i, 25});
    snake.Clear();
    const std::vector<Cell> cells = cycle.Snake(head, length);
    for (const Cell& cell : cells)
        snake.Append(new Cell(cell));

    std::vector<Cell> path;
    for (std::size_t i = 0; i < n; ++i)
        path.push_back(cycle.At(i));
    std::size_t at = head % n;

    for (auto _ : state)
    {
        if (++at == n)
            at = 0;
        const Cell& next = path[at];
        // Made before the tail goes, as a step makes it.
        Cell* cell = new Cell(next);
        snake.DeleteNode(snake.GetLast());
        snake.Insert(cell);
        bool hit = false;
        for (CellList::compatibility_iterator node = snake.GetFirst()->GetNext(); node; node = node->GetNext())
            hit |= *node->GetData() == next;
        benchmark::DoNotOptimize(hit);
    }
}

} // namespace

BENCHMARK(BM_Step)->Name("Step")->Arg(3)->Arg(100)->Arg(1250)->UseRealTime();
BENCHMARK(BM_StepFloor)->Name("StepFloor")->Arg(3)->Arg(100)->Arg(1250)->UseRealTime();
