#ifndef QUORVEL_TESTS_GAME_TEST_H
#define QUORVEL_TESTS_GAME_TEST_H

#include <gtest/gtest.h>

#include "game/cell.h"

class QuorvelDocument;
class QuorvelView;

// A test that starts with a new game of its own and drives it with real key
// and timer events. These helpers never run the event loop, so the game's own
// timer moves the snake only in a test that waits for it.
class GameTest : public testing::Test
{
protected:
    void SetUp() override { NewGame(); }

    // File > New, keeping the new document and view; the food is put out of the way.
    void NewGame();
    // True when the key was handled, false when it was passed on.
    bool PressKey(int keyCode, bool control = false);
    void Tick();

    static constexpr Cell kParkedFood{2, 2};
    QuorvelDocument* document = nullptr;
    QuorvelView* view = nullptr;
};

#endif
