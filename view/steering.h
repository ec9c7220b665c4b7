#ifndef QUORVEL_VIEW_STEERING_H
#define QUORVEL_VIEW_STEERING_H

#include <cstddef>

#include "game/document.h"

// How the player steers the snake and how fast it goes, stated once: the
// view plays by it, and the benchmarks steer and pace their games with it.

// The interval between the ticks of a new game.
constexpr int kStartIntervalMs = 300;

// The interval once the snake has eaten and grown to length cells:
// 350 - 15 x (length - 3) ms, and 50 ms from length 23 on.
int IntervalAfterEatingMs(std::size_t length);

// The direction (wxLEFT, wxUP, wxRIGHT, wxDOWN) an arrow key or keypad
// arrow steers in; 0 for any other key.
int DirectionForKey(int keyCode);
// The document's move in a direction; null for anything else.
QuorvelMove MoveForDirection(int direction);

#endif
