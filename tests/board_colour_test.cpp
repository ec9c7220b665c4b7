// The board's fill under light and dark desktop themes: the window's
// background colour where the snake and the food stand out from it, the
// light theme's colour otherwise.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <wx/colour.h>
#include <wx/image.h>

#include "view/board_colour.h"
#include "view/canvas.h"
#include "game_test.h"
#include "test_support.h"

namespace
{

const wxColour kFallback(241, 240, 238);

} // namespace

TEST(BoardColour, KeepsTheBackgroundOnlyWhereSnakeAndFoodStandOut)
{
    struct Case
    {
        const char* name;
        wxColour background;
        bool kept;
    };
    // Contrast against the snake (0, 0, 127) and the food (0, 150, 50),
    // worked out by hand from the sRGB luminances (snake 0.0153, food 0.2204).
    const Case cases[] = {
        {"light theme's window", wxColour(241, 240, 238), true},           // 14.1 and 3.41
        {"lighter light theme", wxColour(246, 245, 244), true},            // 14.8 and 3.57
        {"white", wxColour(255, 255, 255), true},                          // 16.1 and 3.88
        {"pale yellow", wxColour(255, 255, 200), true},                    // 15.6 and 3.77
        {"grey just above the threshold", wxColour(227, 227, 227), true},  // food 3.02
        {"grey just below the threshold", wxColour(226, 226, 226), false}, // food 2.997
        {"dark theme's window", wxColour(51, 51, 51), false},              // snake 1.27
        {"mid-grey: snake 4.1, food 1.02", wxColour(128, 128, 128), false},
        {"black: food 5.4, snake 1.3", wxColour(0, 0, 0), false},
        {"the snake's own blue", wxColour(0, 0, 127), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxColour fill = BoardColour(c.background);
        EXPECT_EQ(fill, c.kept ? c.background : kFallback) << fill.GetAsString(wxC2S_CSS_SYNTAX);
    }
    // Nothing to go by: the fallback.
    EXPECT_EQ(BoardColour(wxColour()), kFallback);
}

TEST(BoardColour, ContrastRatioOfKnownPairs)
{
    struct Case
    {
        wxColour a;
        wxColour b;
        double ratio;
    };
    const Case cases[] = {
        {*wxBLACK, *wxWHITE, 21.0},
        {*wxWHITE, *wxBLACK, 21.0},
        {wxColour(10, 20, 30), wxColour(10, 20, 30), 1.0},
        // sRGB 119 is linear 0.1845: (1.05) / (0.2345).
        {wxColour(119, 119, 119), *wxWHITE, 4.478},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a.GetAsString(wxC2S_CSS_SYNTAX) + " on " + c.b.GetAsString(wxC2S_CSS_SYNTAX));
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005);
    }
}

namespace
{

class BoardFillTest : public GameTest
{
};

bool DarkTheme()
{
    const char* theme = std::getenv("GTK_THEME");
    return theme && std::strstr(theme, ":dark");
}

} // namespace

// Run twice by CTest, each time under a theme the suite chooses, never the
// caller's: the light one of tests/own_display.sh (plain Adwaita; Wine's own
// colours under Wine) and, as BoardFill.DarkTheme, Adwaita:dark.
TEST_F(BoardFillTest, FollowsTheThemeOnlyWhereTheGameStaysReadable)
{
    const wxSize size(250, 520);
    ASSERT_TRUE(SetCanvasSize(size));
    Tick();
    const wxColour background = Canvas()->GetBackgroundColour();
    // Inside the board (cells of 10 pixels from (0, 9)), away from the
    // snake, the food and the grid lines: the cell (20, 40).
    const wxImage image = QuorvelCanvasTestAccess::Snapshot(*Canvas());
    const wxColour fill = PixelAt(image, 20 * 10 + 5, 9 + 40 * 10 + 5);
    if (DarkTheme())
    {
        // What Adwaita's dark variant gives the window.
        EXPECT_EQ(background, (std::initializer_list<int>{51, 51, 51})) << background.GetAsString(wxC2S_CSS_SYNTAX);
        EXPECT_EQ(fill, (std::initializer_list<int>{241, 240, 238})) << fill.GetAsString(wxC2S_CSS_SYNTAX);
    }
    else
    {
        // The suite's light theme: its window's colour is kept as it is.
        EXPECT_GT(background.GetLuminance(), 0.9) << background.GetAsString(wxC2S_CSS_SYNTAX);
        EXPECT_EQ(fill, (std::initializer_list<int>{background.Red(), background.Green(), background.Blue()}))
            << fill.GetAsString(wxC2S_CSS_SYNTAX);
    }
}
