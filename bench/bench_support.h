#ifndef QUORVEL_BENCH_BENCH_SUPPORT_H
#define QUORVEL_BENCH_BENCH_SUPPORT_H

#include <cstddef>

#include <wx/gdicmn.h>

#include "board_cycle.h"
#include "x_server.h"

class QuorvelDocument;

// The running game of the benchmark's application, at a canvas of the given
// size, with its timer stopped (the benchmarks step it themselves) and a
// full-board snake along the cycle with its head at the given index, the
// food in its body (its index on the cycle in food) and the score it would
// have. False if any of it failed.
bool PrepareFullBoard(const BoardCycle& cycle, const wxSize& canvasSize, std::size_t head, std::size_t& food);

// Moves the food half the cycle ahead of the head once the head nears it,
// so that no step ever eats.
// food is the food's index on the cycle, kept ahead of head.
void KeepFoodAhead(QuorvelDocument& document, const BoardCycle& cycle, std::size_t head, std::size_t& food);

#endif
