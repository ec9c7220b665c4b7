// What a step leaves in the canvas's buffer and on the screen, at whatever
// scale the display has: a step redraws only the rectangles it changed, so
// after every step the buffer must still equal the whole picture drawn
// afresh, and the rectangles it refreshed must cover every pixel it changed.
// CTest runs these once as they are, once more under GDK_SCALE=2 and once
// under a dark desktop theme, where the board keeps a light fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/region.h>

#include "game/document.h"
#include "platform/platform.h"
#include "view/board_colour.h"
#include "view/board_snapshot.h"
#include "view/canvas.h"
#include "view/view.h"
#include "game_test.h"
#include "test_support.h"

namespace
{

const wxColour kMagenta(255, 0, 255);

// The device pixels that changed between two pictures and lie outside the
// region (in logical pixels, scale device pixels each).
std::string Uncovered(const wxImage& before, const wxImage& after, const wxRegion& region, int scale)
{
    return CountDiffering(before, after, "changed pixels not refreshed",
                          [&](int x, int y) { return region.Contains(x / scale, y / scale) == wxInRegion; });
}

class CanvasStepsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Under the dark theme the board keeps a light fill of its own: a
        // reference that filled it with the window's colour would differ.
        if (std::getenv("QUORVEL_EXPECT_DARK_THEME"))
        {
            const wxColour background = Canvas()->GetBackgroundColour();
            ASSERT_NE(BoardColour(background), background) << "no dark theme: " << background.GetAsString().ToStdString();
        }
        Canvas()->Bind(wxEVT_PAINT, &CanvasStepsTest::OnPaint, this);
    }

    void TearDown() override { Canvas()->Unbind(wxEVT_PAINT, &CanvasStepsTest::OnPaint, this); }

    static int Scale() { return static_cast<int>(Canvas()->GetContentScaleFactor()); }

    // The whole picture drawn afresh at the canvas's scale, with no layer kept.
    wxImage WholeRedraw(const wxSize& size) const { return ReferencePicture(*view, size, Scale()); }

    // Paints what the step refreshed, as the event loop would, and returns
    // the buffer; the region the paint was asked for is in painted (the
    // toolkit reports the bounding box of what was refreshed). A buffer
    // that changed since before must be painted: the first paint after a
    // size change can come late. While the loop runs for it the game's own
    // timer may step too; the last Update paints what that refreshed.
    // The toolkit may also paint what was refreshed in more than one go:
    // Covers waits for the rest.
    wxImage Show(const wxImage& before = wxImage())
    {
        painted.Clear();
        Canvas()->Update();
        if (!before.IsOk() || Mismatch(before, QuorvelCanvasTestAccess::Snapshot(*Canvas())) != "0 pixels differ")
        {
            WaitFor([&] { return !painted.IsEmpty(); }, 2000);
            Canvas()->Update();
        }
        return QuorvelCanvasTestAccess::Snapshot(*Canvas());
    }

    // Uncovered, once the paints of what was refreshed have come.
    std::string Covers(const wxImage& before, const wxImage& after)
    {
        const auto uncovered = [&] { return Uncovered(before, after, painted, Scale()); };
        const std::string none = "0 changed pixels not refreshed";
        WaitFor([&] { return uncovered() == none; }, 1000);
        return uncovered();
    }

    // The canvas at a new size, once the window on the screen has that
    // size too: the toolkit takes the size before the X server does, and
    // paints of the part beyond the old size come only after.
    bool Resize(const wxSize& size)
    {
        if (Canvas()->GetClientSize() == size)
            return true;
        painted.Clear();
        return SetCanvasSize(size) && WaitFor([&] { return CoversAll(painted, wxRect(size)); });
    }

    // The cell the snake's head moves into on the next tick.
    Cell Ahead() const
    {
        const Cell head = *document->GetSnake().GetFirst()->GetData();
        const int direction = QuorvelViewTestAccess::Direction(*view);
        const int dx = (direction == wxRIGHT) - (direction == wxLEFT);
        const int dy = (direction == wxDOWN) - (direction == wxUP);
        return Cell{(head.x + dx + 25) % 25, (head.y + dy + 50) % 50};
    }

    wxRegion painted;

private:
    void OnPaint(wxPaintEvent& event)
    {
        painted.Union(Canvas()->GetUpdateRegion());
        event.Skip();
    }
};

} // namespace

TEST_F(CanvasStepsTest, RandomGamesMatchAWholeRedrawAfterEveryStep)
{
    // Tiles cut at odd places, a board that fills the height, one narrower
    // than the canvas by much; each size change redraws everything.
    const wxSize sizes[] = {wxSize(400, 275), wxSize(263, 540), wxSize(301, 333), wxSize(250, 520)};
    const int keys[] = {WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN, WXK_NUMPAD_LEFT, WXK_NUMPAD_DOWN};
    const char* seedText = std::getenv("QUORVEL_TEST_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261215u;
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set QUORVEL_TEST_SEED to repeat another)");
    std::mt19937 random(seed);
    // The food's own places come from the document's rand().
    std::srand(seed);

    int steps = 0;
    int gamesOver = 0;
    int wraps = 0;
    int meals = 0;
    int partial = 0;
    wxSize size = sizes[0];
    ASSERT_TRUE(Resize(size));
    for (int game = 0; game < 6; ++game)
    {
        NewGame();
        Tick();
        wxImage before = Show();
        ASSERT_EQ(Mismatch(before, WholeRedraw(size)), "0 pixels differ");
        for (int step = 0; step < 400 && !HasFatalFailure(); ++step)
        {
            SCOPED_TRACE("game " + std::to_string(game) + " step " + std::to_string(step));
            const int roll = static_cast<int>(random() % 100);
            bool whole = false;
            if (roll < 2)
            {
                size = sizes[random() % 4];
                ASSERT_TRUE(Resize(size));
                whole = true;
            }
            else if (roll < 22)
            {
                PressKey(keys[random() % 6]);
            }
            else
            {
                // Often food right ahead, so the snake grows long enough
                // to run into itself.
                const std::vector<Cell> snake = SnakeCells(*document);
                const Cell ahead = Ahead();
                if (roll < 40 && std::find(snake.begin(), snake.end(), ahead) == snake.end())
                    QuorvelDocumentTestAccess::SetFood(*document, ahead);
                const Cell head = snake.front();
                const wxUint32 score = document->GetScore();
                Tick();
                const Cell now = *document->GetSnake().GetFirst()->GetData();
                wraps += std::abs(now.x - head.x) > 1 || std::abs(now.y - head.y) > 1;
                meals += document->GetScore() != score;
            }
            ++steps;

            const wxImage after = Show(before);
            ASSERT_EQ(after.GetSize(), size * Scale());
            ASSERT_EQ(Mismatch(after, WholeRedraw(size)), "0 pixels differ");
            if (!whole)
            {
                ASSERT_EQ(Covers(before, after), "0 changed pixels not refreshed");
            }
            partial += !whole && !CoversAll(painted, wxRect(size));
            before = after;
            if (document->IsGameOver())
            {
                ++gamesOver;
                break;
            }
        }
    }
    // The games really went through what the test is about.
    EXPECT_GE(steps, 500);
    EXPECT_GE(gamesOver, 3);
    EXPECT_GE(wraps, 5);
    EXPECT_GE(meals, 20);
    EXPECT_GE(partial, steps / 2);
}

TEST_F(CanvasStepsTest, StepRefreshesOnlyTheCellsItChanges)
{
    // 400 x 275: cells of 5, the board at (137, 12). The snake (15, 25),
    // (16, 25), (17, 25) steps left: (14, 25) joins, (17, 25) leaves.
    ASSERT_TRUE(Resize(wxSize(400, 275)));
    Tick();
    const wxImage first = Show();
    Tick();
    Show(first);
    ASSERT_EQ(SnakeCells(*document), (std::vector<Cell>{{13, 25}, {14, 25}, {15, 25}}));
    // The toolkit reports the bounding box of what was refreshed: the two
    // cells and what lies between them, but nothing of the rest.
    const wxRect head(137 + 13 * 5, 12 + 25 * 5, 5, 5);
    const wxRect tail(137 + 16 * 5, 12 + 25 * 5, 5, 5);
    EXPECT_EQ(painted.GetBox(), head.Union(tail));
}

TEST_F(CanvasStepsTest, AfterGameOverATickDrawsAndRefreshesNothing)
{
    ASSERT_TRUE(Resize(wxSize(400, 275)));
    ASSERT_TRUE(EndGame());
    // The game's end, painted, and every paint still on its way from it.
    Show();
    PaintWhatIsPending();

    // Anything drawn into the buffer would cover some of this.
    wxDC& buffer = QuorvelCanvasTestAccess::BufferDC(*Canvas());
    buffer.SetBackground(wxBrush(kMagenta));
    buffer.Clear();
    const wxImage marked = QuorvelCanvasTestAccess::Snapshot(*Canvas());
    painted.Clear();
    for (int i = 0; i < 3; ++i)
    {
        Tick();
        PressKey(WXK_LEFT);
    }
    // What a tick or key refreshed is painted now, not after a while.
    PaintWhatIsPending();
    EXPECT_TRUE(painted.IsEmpty()) << "refreshed " << painted.GetBox().width << " x " << painted.GetBox().height;
    EXPECT_EQ(Mismatch(QuorvelCanvasTestAccess::Snapshot(*Canvas()), marked), "0 pixels differ");

    // A new game's first step draws the whole picture again.
    NewGame();
    Tick();
    const wxImage fresh = Show();
    EXPECT_TRUE(CoversAll(painted, wxRect(wxSize(400, 275))));
    EXPECT_EQ(Mismatch(fresh, WholeRedraw(wxSize(400, 275))), "0 pixels differ");
}
