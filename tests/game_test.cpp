#include "game_test.h"

#include <wx/timer.h>

#include "test_support.h"
#include "view/canvas.h"
#include "view/view.h"

void GameTest::NewGame()
{
    StartNewGame();
    document = CurrentDocument();
    view = CurrentView();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetTimer(), nullptr);
    QuorvelDocumentTestAccess::SetFood(*document, kParkedFood);
}

bool GameTest::PressKey(int keyCode, bool control)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetControlDown(control);
    event.SetEventObject(Canvas());
    return Canvas()->ProcessWindowEvent(event);
}

void GameTest::Tick()
{
    wxTimerEvent event(const_cast<wxTimer&>(*view->GetTimer()));
    view->ProcessEvent(event);
}
