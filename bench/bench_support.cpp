#include "bench_support.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/main_frame.h"
#include "view/canvas.h"
#include "view/view.h"
#include "test_support.h"

namespace
{

// Far enough ahead that the head never reaches it between two checks.
constexpr std::size_t kFoodLead = 625;
constexpr std::size_t kFoodMargin = 10;

} // namespace

bool PrepareFullBoard(const BoardCycle& cycle, const wxSize& canvasSize, std::size_t head, std::size_t& food)
{
    if (!SetCanvasSize(canvasSize))
        return false;
    // Where the frame stands off the screen, the server would skip drawing there.
    MainFrame()->Move(0, 0);
    if (!WaitFor([] { return MainFrame()->GetPosition() == wxPoint(0, 0) && Canvas()->IsShownOnScreen(); }))
        return false;

    QuorvelDocument* document = CurrentDocument();
    QuorvelView* view = CurrentView();
    if (!document || !view || !QuorvelViewTestAccess::Timer(*view) || document->IsGameOver())
        return false;
    QuorvelViewTestAccess::Timer(*view)->Stop();

    QuorvelDocumentTestAccess::SetSnake(*document, cycle.Snake(head, cycle.GetLength()));
    food = head;
    KeepFoodAhead(*document, cycle, head, food);
    // Ten points for each cell grown from the first three.
    QuorvelDocumentTestAccess::SetScore(*document, static_cast<wxUint32>(10 * (cycle.GetLength() - 3)));
    QuorvelCanvasTestAccess::RedrawAfresh(*Canvas());
    Canvas()->Refresh();
    Canvas()->Update();
    WaitForServer();
    return true;
}

void KeepFoodAhead(QuorvelDocument& document, const BoardCycle& cycle, std::size_t head, std::size_t& food)
{
    if (food >= head + kFoodMargin)
        return;
    food = head + kFoodLead;
    QuorvelDocumentTestAccess::SetFood(document, cycle.At(food));
}
