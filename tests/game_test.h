#ifndef QUORVEL_TESTS_GAME_TEST_H
#define QUORVEL_TESTS_GAME_TEST_H

#include <gtest/gtest.h>

#include "game/cell.h"

class QuorvelDocument;
class QuorvelView;

// A test that starts with a new game of its own and drives it with real key
// and timer events. The game's own timer runs but moves the snake only after
// LetTheTimerTick(*view): a test that waits for a size or a paint is never
// overtaken by a step.
class GameTest : public testing::Test
{
protected:
    void SetUp() override { NewGame(); }

    // File > New, keeping the new document and view; the food is put out of the way.
    void NewGame();
    // True when the key was handled, false when it was passed on.
    bool PressKey(int keyCode, bool control = false);
    void Tick();
    // Lays out HookSnake and presses Down; true when the game ended.
    bool EndGame();

    static constexpr Cell kParkedFood{2, 2};
    QuorvelDocument* document = nullptr;
    QuorvelView* view = nullptr;
};

#endif
