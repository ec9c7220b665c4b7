// The view and canvas of the running program: real key, timer and size
// events through the real frame, observed in the document and the buffer.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/main_frame.h"
#include "view/canvas.h"
#include "view/view.h"
#include "game_test.h"
#include "test_support.h"

namespace
{

// 250 x 520 gives cells of 10 pixels and a board at (0, 9).
const wxSize kCanvasSize(250, 520);
class ViewTest : public GameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetCanvasSize(kCanvasSize));
        GameTest::SetUp();
    }

    Cell Head() const { return *document->GetSnake().GetFirst()->GetData(); }

    // Draws the buffer afresh, then changes the score behind the canvas's
    // back: only a later redraw shows the wider score box.
    void PrepareRedrawProbe()
    {
        QuorvelDocumentTestAccess::SetScore(*document, 0);
        QuorvelCanvasTestAccess::RedrawAfresh(*Canvas());
        QuorvelDocumentTestAccess::SetScore(*document, std::numeric_limits<wxUint32>::max());
    }

    bool Redrawn() const
    {
        // A pixel inside the box of the widest score, above the board, where
        // the narrow box of a zero score leaves the stone texture showing.
        wxMemoryDC measure;
        measure.SetFont(Canvas()->GetFont());
        const int width = measure.GetTextExtent("4294967295").GetWidth();
        const wxImage image = QuorvelCanvasTestAccess::Snapshot(*Canvas());
        return PixelAt(image, kCanvasSize.GetWidth() - width - 15 + 2, 7) == std::initializer_list<int>{255, 255, 255};
    }
};

} // namespace

TEST_F(ViewTest, ArrowKeysSteer)
{
    struct Case
    {
        const char* name;
        int key;
        Cell head;
        int direction;
        bool redraws;
        Cell nextTick;
    };
    const Case cases[] = {
        {"up turns at once", WXK_UP, {15, 24}, wxUP, true, {15, 23}},
        {"down turns at once", WXK_DOWN, {15, 26}, wxDOWN, true, {15, 27}},
        {"current direction does nothing", WXK_LEFT, {15, 25}, wxLEFT, false, {14, 25}},
        {"reverse is refused but redrawn", WXK_RIGHT, {15, 25}, wxLEFT, true, {14, 25}},
        {"keypad up", WXK_NUMPAD_UP, {15, 24}, wxUP, true, {15, 23}},
        {"keypad down", WXK_NUMPAD_DOWN, {15, 26}, wxDOWN, true, {15, 27}},
        {"keypad left", WXK_NUMPAD_LEFT, {15, 25}, wxLEFT, false, {14, 25}},
        {"keypad right", WXK_NUMPAD_RIGHT, {15, 25}, wxLEFT, true, {14, 25}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewGame();
        PrepareRedrawProbe();

        EXPECT_TRUE(PressKey(c.key));
        EXPECT_EQ(Head(), c.head);
        EXPECT_EQ(QuorvelViewTestAccess::Direction(*view), c.direction);
        EXPECT_EQ(Redrawn(), c.redraws);
        // A turn leaves the interval alone.
        EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 300);

        Tick();
        EXPECT_EQ(Head(), c.nextTick);
    }
}

TEST_F(ViewTest, OtherKeysPassOnWithoutRedrawWhileRunning)
{
    PrepareRedrawProbe();
    for (int key : {int('A'), int(WXK_SPACE), int(WXK_F4), int(WXK_ESCAPE)})
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PressKey(key));
    }
    EXPECT_FALSE(PressKey('N', true));
    EXPECT_FALSE(Redrawn());
    EXPECT_EQ(Head(), (Cell{15, 25}));
}

TEST_F(ViewTest, AfterGameOverKeysRedrawAndOnlyOtherKeysPassOn)
{
    ASSERT_TRUE(EndGame());
    const std::vector<Cell> snake = SnakeCells(*document);

    struct Case
    {
        int key;
        bool control;
        bool handled;
    };
    // Arrows stay handled; other keys go on so that the menu shortcuts work.
    // clang-format off
    const Case cases[] = {{WXK_LEFT, false, true}, {WXK_UP, false, true}, {WXK_NUMPAD_RIGHT, false, true},
                          {'N', true, false}, {WXK_F4, false, false}, {'Q', false, false}};
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        PrepareRedrawProbe();
        EXPECT_EQ(PressKey(c.key, c.control), c.handled);
        EXPECT_TRUE(Redrawn());
    }

    // Ticks go on, redraw, and move nothing.
    PrepareRedrawProbe();
    Tick();
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(SnakeCells(*document), snake);
    EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
}

TEST_F(ViewTest, EatingSetsTheIntervalByLength)
{
    struct Case
    {
        int lengthAfter;
        int intervalMs;
    };
    // 350 - 15 x (length - 3), never below 50: the first meal slows the
    // snake, the fourth makes it faster than at the start (300 ms).
    const Case cases[] = {{4, 335}, {5, 320}, {6, 305}, {7, 290}, {10, 245}, {22, 65}, {23, 50}, {24, 50}, {40, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lengthAfter);
        NewGame();
        QuorvelDocumentTestAccess::SetSnake(*document, RowSnake(c.lengthAfter - 1));
        QuorvelDocumentTestAccess::SetFood(*document, Cell{14, 25});
        const auto before = std::chrono::steady_clock::now();
        Tick();
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
        ASSERT_EQ(document->GetSnake().GetCount(), static_cast<size_t>(c.lengthAfter));
        EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), c.intervalMs);
        // Armed for the rest of the new interval: less only what the tick
        // itself took (drawing, and the sanitizers on a slow machine).
        EXPECT_LE(QuorvelViewTestAccess::Timer(*view)->GetInterval(), c.intervalMs);
        EXPECT_GE(QuorvelViewTestAccess::Timer(*view)->GetInterval(), c.intervalMs - took - 1);
        EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
    }
}

TEST_F(ViewTest, NewGameReplacesDocumentViewAndTimer)
{
    PressKey(WXK_UP);
    wxWeakRef<QuorvelView> oldView(view);
    wxWeakRef<wxTimer> oldTimer(QuorvelViewTestAccess::Timer(*view));
    wxWeakRef<QuorvelDocument> oldDocument(document);

    NewGame();

    EXPECT_FALSE(oldView);
    EXPECT_FALSE(oldTimer);
    EXPECT_FALSE(oldDocument);
    EXPECT_EQ(wxDocManager::GetDocumentManager()->GetDocuments().GetCount(), 1u);
    EXPECT_EQ(document->GetViews().GetCount(), 1u);
    EXPECT_EQ(QuorvelCanvasTestAccess::View(*Canvas()), view);
    EXPECT_EQ(view->GetFrame(), Canvas());
    EXPECT_EQ(QuorvelViewTestAccess::Direction(*view), wxLEFT);
    EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), 300);
    EXPECT_EQ(Head(), (Cell{15, 25}));
    EXPECT_EQ(MainFrame()->GetTitle(), "Quorvel");
}

TEST_F(ViewTest, ViewAttachesOnlyToTheCanvasOfTheMainFrameOnTop)
{
    QuorvelMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    QuorvelCanvas* canvas = frame->GetCanvas();
    ASSERT_EQ(canvas, Canvas());

    // The top window is asked for its canvas; one that is no main frame has
    // none to give, and a view made then stays detached: no canvas, no
    // timer, and the game's view keeps the canvas.
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "other");
    wxTheApp->SetTopWindow(other);
    {
        QuorvelView stray;
        EXPECT_EQ(stray.GetFrame(), nullptr);
        EXPECT_EQ(QuorvelViewTestAccess::Timer(stray), nullptr);
    }
    wxTheApp->SetTopWindow(frame);
    other->Destroy();
    EXPECT_EQ(QuorvelCanvasTestAccess::View(*canvas), view);

    // With the main frame on top, a view takes the frame's canvas and runs.
    {
        QuorvelView attached;
        EXPECT_EQ(attached.GetFrame(), canvas);
        EXPECT_EQ(QuorvelCanvasTestAccess::View(*canvas), &attached);
        EXPECT_NE(QuorvelViewTestAccess::Timer(attached), nullptr);
    }
    // Made outside the document manager: the canvas is handed back.
    canvas->SetView(view);
}

TEST_F(ViewTest, SizeChangeRedrawsThePictureAtTheNewSize)
{
    for (const wxSize& size : {wxSize(240, 268), wxSize(400, 275), kCanvasSize})
    {
        SCOPED_TRACE(size.GetWidth());
        ASSERT_TRUE(SetCanvasSize(size));
        EXPECT_EQ(QuorvelCanvasTestAccess::PictureSize(*Canvas()), size);
        EXPECT_EQ(Canvas()->GetClientSize(), MainFrame()->GetClientSize());
        // Redrawn at once: the head's square is dark blue at the new layout.
        const int cell = std::min(size.GetWidth() / 25, size.GetHeight() / 50);
        const int x = (size.GetWidth() - 25 * cell - 1) / 2 + 15 * cell + cell / 2;
        const int y = (size.GetHeight() - 50 * cell - 1) / 2 + 25 * cell + cell / 2;
        const wxImage image = QuorvelCanvasTestAccess::Snapshot(*Canvas());
        EXPECT_EQ(PixelAt(image, x, y), (std::initializer_list<int>{0, 0, 127}));
    }
}

TEST_F(ViewTest, EmptyCanvasKeepsNoBufferAndRecovers)
{
    for (const wxSize& empty : {wxSize(0, 0), wxSize(200, 0), wxSize(0, 200)})
    {
        SCOPED_TRACE(empty.GetWidth());
        wxSizeEvent event(empty, Canvas()->GetId());
        event.SetEventObject(Canvas());
        Canvas()->ProcessWindowEvent(event);
        // The paint that follows makes the layers for the size.
        Canvas()->Update();
        EXPECT_EQ(QuorvelCanvasTestAccess::PictureSize(*Canvas()), wxSize());
        // Steps, keys and paints with no buffer draw nothing and fail nothing.
        Tick();
        PressKey(WXK_UP);
        PressKey(WXK_LEFT);
        Canvas()->Refresh();
        Canvas()->Update();
    }

    // The frame itself shrunk to nothing, then grown back.
    MainFrame()->SetClientSize(wxSize(300, 0));
    ASSERT_TRUE(WaitFor([] { return Canvas()->GetClientSize().GetHeight() == 0; }));
    Tick();
    ASSERT_TRUE(SetCanvasSize(kCanvasSize));
    EXPECT_EQ(QuorvelCanvasTestAccess::PictureSize(*Canvas()), kCanvasSize);
}

// The shortcut is seen only when the canvas passes the key on: pressed for
// real, through the X server, after the game has ended.
TEST_F(ViewTest, CtrlNStartsANewGameAfterGameOver)
{
    ASSERT_TRUE(EndGame());
    wxWeakRef<QuorvelDocument> ended(document);

    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator input;
    input.MouseMove(Canvas()->GetScreenRect().GetPosition() + wxPoint(20, 20));
    Canvas()->SetFocus();
    ASSERT_TRUE(WaitFor([] { return wxWindow::FindFocus() == Canvas(); }));
    input.Char('n', wxMOD_CONTROL);

    ASSERT_TRUE(WaitFor([&] { return !ended; }, 3000));
    EXPECT_NE(CurrentDocument(), nullptr);
    EXPECT_FALSE(CurrentDocument()->IsGameOver());
    EXPECT_EQ(wxDocManager::GetDocumentManager()->GetDocuments().GetCount(), 1u);
}
