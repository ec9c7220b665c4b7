/*
 * Sends the game its key and timer events, and sets up the snake and food directly so that each
 * step's outcome is known.
 */
#include "game_test.h"

#include "test_support.h"
#include "view/view.h"

void GameTest::NewGame()
{
    StartNewGame();
    document = CurrentDocument();
    view = CurrentView();
    // A failed check returns from here only, before the null pointer is used; a test that calls
    // NewGame itself carries on.
    ASSERT_NE(document, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(QuorvelViewTestAccess::Timer(*view), nullptr);
    QuorvelDocumentTestAccess::SetFood(*document, kParkedFood);
}

bool GameTest::PressKey(int keyCode, bool control)
{
    return SendKey(keyCode, control);
}

void GameTest::Tick()
{
    SendTick(*view);
}

bool GameTest::EndGame()
{
    QuorvelDocumentTestAccess::SetSnake(*document, HookSnake());
    // The turn moves the snake at once, so the key alone ends the game, with no Tick.
    return PressKey(WXK_DOWN) && document->IsGameOver();
}
