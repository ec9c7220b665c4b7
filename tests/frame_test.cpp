// The main frame as the program builds it, and the wiring between the
// frame, the canvas, the view and the document that a player meets: the
// window's make-up, where the keyboard goes, and the picture across File > New.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/main_frame.h"
#include "view/board_colour.h"
#include "view/canvas.h"
#include "view/view.h"
#include "game_test.h"
#include "running_program.h"
#include "test_support.h"

namespace
{

// The frame styles a title bar can show, named, so that a failure says
// which one is there or missing.
std::string StyleNames(long style)
{
    const struct
    {
        long flag;
        const char* name;
    } flags[] = {{wxCAPTION, "caption"},
                 {wxSYSTEM_MENU, "system menu"},
                 {wxCLOSE_BOX, "close box"},
                 {wxRESIZE_BORDER, "resize border"},
                 {wxMINIMIZE_BOX, "minimise box"},
                 {wxMAXIMIZE_BOX, "maximise box"},
                 {wxSTAY_ON_TOP, "stay on top"},
                 {wxFRAME_TOOL_WINDOW, "tool window"},
                 {wxFRAME_NO_TASKBAR, "no taskbar"},
                 {wxFRAME_FLOAT_ON_PARENT, "float on parent"}};
    std::string names;
    for (const auto& f : flags)
    {
        if ((style & f.flag) == f.flag)
        {
            names += names.empty() ? "" : ", ";
            names += f.name;
            style &= ~f.flag;
        }
    }
    if (style)
        names += (names.empty() ? "other " : ", other ") + std::to_string(style);
    return names;
}

std::string Accelerator(const wxMenuItem& item)
{
    const std::unique_ptr<wxAcceleratorEntry> accel(item.GetAccel());
    return accel ? accel->ToString().ToStdString() : std::string();
}

} // namespace

TEST(MainFrame, IsBuiltAsTheGamesOneWindow)
{
    const QuorvelMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Quorvel");
    // Resizable with a close box; no minimise or maximise box.
    EXPECT_EQ(StyleNames(frame->GetWindowStyleFlag()), "caption, system menu, close box, resize border");
    // 400 x 300 as at 100%, larger by the display's scale where the window's
    // pixels are the device's; as it started, before any test resized it.
    EXPECT_EQ(AtStart().frameSize, frame->FromDIP(wxSize(400, 300)));

    // The canvas is the only child and fills the client area, with no border.
    int children = 0;
    const QuorvelCanvas* canvas = nullptr;
    for (const wxWindow* child : frame->GetChildren())
        if (child != frame->GetMenuBar())
        {
            ++children;
            canvas = dynamic_cast<const QuorvelCanvas*>(child);
        }
    EXPECT_EQ(children, 1);
    ASSERT_NE(canvas, nullptr) << "the frame's child is no canvas";
    EXPECT_EQ(canvas->GetParent(), frame);
    EXPECT_EQ(canvas->GetId(), ID_GAME_CANVAS);
    // The one it hands the view.
    EXPECT_EQ(frame->GetCanvas(), canvas);
    EXPECT_EQ(canvas->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_NONE);
    EXPECT_EQ(canvas->GetSize(), frame->GetClientSize());

    // One menu, File: New (Ctrl+N), About..., Exit (Alt+F4), with separators
    // between them.
    const wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "File");
    const wxMenu* file = bar->GetMenu(0);
    struct Item
    {
        int id;
        const char* label;
        const char* accelerator;
    };
    const Item items[] = {{wxID_NEW, "New", "Ctrl+N"},
                          {wxID_SEPARATOR, "", ""},
                          {wxID_ABOUT, "About...", ""},
                          {wxID_SEPARATOR, "", ""},
                          {wxID_EXIT, "Exit", "Alt+F4"}};
    ASSERT_EQ(file->GetMenuItemCount(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i)
    {
        SCOPED_TRACE(i);
        const wxMenuItem* item = file->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), items[i].id);
        EXPECT_EQ(item->IsSeparator(), items[i].id == wxID_SEPARATOR);
        EXPECT_EQ(item->GetItemLabelText(), items[i].label);
        EXPECT_EQ(Accelerator(*item), items[i].accelerator);
        EXPECT_TRUE(item->IsSeparator() || item->IsEnabled());
    }
}

namespace
{

// Keys pressed for real, through the display server, with the pointer on
// the canvas: without a window manager the keyboard goes where the pointer is.
class KeyboardTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        input.MouseMove(Canvas()->GetScreenRect().GetPosition() + wxPoint(40, 60));
    }

    // Presses the key once and waits for the game to turn that way.
    bool Steers(int key, int direction)
    {
        input.Char(key);
        return WaitFor([&] { return QuorvelViewTestAccess::Direction(*view) == direction; }, 5000);
    }

    wxUIActionSimulator input;
};

} // namespace

TEST_F(KeyboardTest, CanvasHasTheFocusFromTheStart)
{
    // As the program started, before any test could move it.
    EXPECT_EQ(AtStart().focus, Canvas()) << "the frame did not give the canvas the keyboard focus as it started";

    // The frame holds the keyboard now: its canvas has the focus, and the
    // first arrow key steers.
    ASSERT_TRUE(WaitFor([] { return wxWindow::FindFocus() == Canvas(); }, 5000))
        << "the canvas does not have the keyboard focus while its frame has it";
    EXPECT_TRUE(Steers(WXK_UP, wxUP)) << "the first arrow key did not reach the game";
}

TEST_F(KeyboardTest, ClickOnTheCanvasTakesTheFocusBack)
{
    // Somewhere else in the frame that takes keys: a field of the test's own,
    // in the canvas's top-left corner.
    wxWeakRef<wxTextCtrl> elsewhere(new wxTextCtrl(MainFrame(), wxID_ANY, "", wxPoint(0, 0), wxSize(60, 30)));
    elsewhere->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }, 5000)) << "the field took no focus";
    // Keys go to the field now, not to the game.
    input.Char('q');
    ASSERT_TRUE(WaitFor([&] { return elsewhere->GetValue() == "q"; }, 5000)) << "the field got no key";

    // A click on the board, away from the field.
    input.MouseMove(Canvas()->GetScreenRect().GetPosition() + wxPoint(120, 150));
    input.MouseClick();
    const bool focused = WaitFor([] { return wxWindow::FindFocus() == Canvas(); }, 5000);
    delete elsewhere.get();
    ASSERT_TRUE(focused) << "a click on the canvas did not give it the keyboard focus";
    EXPECT_TRUE(Steers(WXK_UP, wxUP)) << "an arrow key after the click did not reach the game";
}

namespace
{

// 400 x 275: cells of 5, the board at (137, 12).
const wxSize kPictureSize(400, 275);

class PictureWiring : public GameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetCanvasSize(kPictureSize));
        GameTest::SetUp();
    }

    static wxImage Shown()
    {
        PaintWhatIsPending();
        return QuorvelCanvasTestAccess::Snapshot(*Canvas());
    }

    wxImage Expected() const
    {
        return ReferencePicture(*view, kPictureSize, Canvas()->GetContentScaleFactor());
    }
};

} // namespace

TEST_F(PictureWiring, FileNewKeepsTheLastPictureUntilTheFirstStep)
{
    ASSERT_TRUE(EndGame());
    const wxImage last = Shown();
    ASSERT_EQ(Mismatch(last, Expected()), "0 pixels differ") << "the end of the game is not shown";

    // File > New, then the paints and idle time that follow it, but no step.
    NewGame();
    ASSERT_FALSE(document->IsGameOver());
    EXPECT_EQ(Mismatch(Shown(), last), "0 pixels differ") << "File > New changed the picture before the first step";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(Mismatch(Shown(), last), "0 pixels differ") << "File > New changed the picture before the first step";

    // The first step shows the new game, all of it.
    Tick();
    const wxImage first = Shown();
    EXPECT_EQ(Mismatch(first, Expected()), "0 pixels differ");
    EXPECT_NE(Mismatch(first, last), "0 pixels differ");
}

// A change of the desktop's theme reaches the frame, which hands it to the
// canvas: the board's fill follows the window's new colour at once, not at
// the next resize. The theme's new colour is put on the canvas by hand, as
// a dark theme would give it.
TEST_F(PictureWiring, ThemeChangeRefillsTheBoard)
{
    Tick();
    // Inside the board, away from the snake, the food and the grid lines:
    // the middle of cell (2, 45).
    const wxPoint inside(137 + 2 * 5 + 2, 12 + 45 * 5 + 2);
    const wxColour before = PixelAt(Shown(), inside.x, inside.y);
    ASSERT_EQ(before, BoardColour(Canvas()->GetBackgroundColour()));

    struct Case
    {
        const char* name;
        wxColour window;
        wxColour fill;
    };
    // The dark theme's window colour is too dark for the snake: the board
    // keeps a light fill of its own. A light one is taken as it is.
    const Case cases[] = {{"dark", wxColour(51, 51, 51), wxColour(241, 240, 238)},
                          {"light", wxColour(255, 255, 220), wxColour(255, 255, 220)},
                          {"the suite's own again", wxNullColour, before}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas()->SetBackgroundColour(c.window);
        wxSysColourChangedEvent event;
        event.SetEventObject(MainFrame());
        MainFrame()->ProcessWindowEvent(event);
        EXPECT_EQ(PixelAt(Shown(), inside.x, inside.y), c.fill) << "the board's fill did not follow the theme";
    }
}
