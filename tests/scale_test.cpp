// The canvas on a display of scale 2 (GDK_SCALE=2; CTest runs these in a
// second run of the program with it set): the layout stays in logical
// pixels, every logical pixel of a shape covers exactly 2 x 2 device pixels,
// and text and texture are drawn at the device's resolution, not doubled.
// In a run at any other scale they are skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

#include "game/document.h"
#include "view/board_colour.h"
#include "view/canvas.h"
#include "view/texture.h"
#include "game_test.h"
#include "test_support.h"

namespace
{

const wxColour kBlack(0, 0, 0);
const wxColour kGrid(192, 192, 192);
const wxColour kSnake(0, 0, 127);

// 400 x 275 logical: cells of 5, the board at (137, 12), 126 x 251.
const wxSize kCanvasSize(400, 275);
const wxRect kBoard(137, 12, 126, 251);

struct Blocks
{
    int inked = 0;
    int detailed = 0;
};

// The 2 x 2 blocks of device pixels, on even coordinates, within a rectangle
// of device pixels: how many hold anything but the background colour, and
// how many of those are not one colour throughout. A picture drawn at the
// logical resolution and doubled has no such detail at all.
Blocks CountBlocks(const wxImage& image, const wxRect& rect, const wxColour& background)
{
    Blocks blocks;
    for (int y = rect.y & ~1; y + 1 <= rect.GetBottom(); y += 2)
    {
        for (int x = rect.x & ~1; x + 1 <= rect.GetRight(); x += 2)
        {
            const wxColour corner = PixelAt(image, x, y);
            bool inked = false;
            bool uniform = true;
            for (const wxPoint& p : {wxPoint(x, y), wxPoint(x + 1, y), wxPoint(x, y + 1), wxPoint(x + 1, y + 1)})
            {
                inked |= PixelAt(image, p.x, p.y) != background;
                uniform &= PixelAt(image, p.x, p.y) == corner;
            }
            blocks.inked += inked;
            blocks.detailed += inked && !uniform;
        }
    }
    return blocks;
}

// Device pixels of the rectangle that are not of the colour, with the first.
std::string NotOf(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    long count = 0;
    std::string first;
    for (int y = rect.y; y <= rect.GetBottom(); ++y)
        for (int x = rect.x; x <= rect.GetRight(); ++x)
            if (PixelAt(image, x, y) != colour && count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return std::to_string(count) + " pixels of another colour" + first;
}

class Scale2Test : public GameTest
{
protected:
    void SetUp() override
    {
        if (Canvas()->GetContentScaleFactor() != 2)
        {
            // The run that CTest makes for them must not pass by skipping.
            if (std::getenv("QUORVEL_EXPECT_SCALE_2"))
                FAIL() << "QUORVEL_GDK_SCALE=2 gave a scale of " << Canvas()->GetContentScaleFactor();
            GTEST_SKIP() << "the display's scale is not 2 (run with QUORVEL_GDK_SCALE=2 through tests/own_display.sh)";
        }
        GameTest::SetUp();
        ASSERT_TRUE(SetCanvasSize(kCanvasSize));
        Tick();
        picture = QuorvelCanvasTestAccess::Snapshot(*Canvas());
        ASSERT_TRUE(picture.IsOk());
    }

    wxImage picture;
};

} // namespace

TEST_F(Scale2Test, BufferHoldsTheDevicePixels)
{
    EXPECT_EQ(QuorvelCanvasTestAccess::BufferScale(*Canvas()), 2);
    EXPECT_EQ(QuorvelCanvasTestAccess::PictureSize(*Canvas()), kCanvasSize);
    EXPECT_EQ(picture.GetSize(), wxSize(800, 550));
}

TEST_F(Scale2Test, ShapesCoverTwiceTheirLogicalRectangles)
{
    // The border: logical (137, 12) to (262, 262), two device pixels wide.
    const wxRect border(2 * kBoard.x, 2 * kBoard.y, 2 * kBoard.width, 2 * kBoard.height);
    EXPECT_EQ(NotOf(picture, wxRect(border.x, border.y, border.width, 2), kBlack), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(border.x, border.GetBottom() - 1, border.width, 2), kBlack),
              "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(border.x, border.y, 2, border.height), kBlack), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(border.GetRight() - 1, border.y, 2, border.height), kBlack),
              "0 pixels of another colour");
    // Nothing black just outside it, nor just inside it, beside the border.
    for (int i = 0; i < border.width; ++i)
    {
        SCOPED_TRACE(i);
        const bool beside = i >= 2 && i < border.width - 2;
        for (int y : {border.y - 1, border.y + 2, border.GetBottom() - 2, border.GetBottom() + 1})
        {
            if (!beside && y >= border.y && y <= border.GetBottom())
                continue;
            ASSERT_NE(PixelAt(picture, border.x + i, y), kBlack) << "y " << y;
        }
    }
    for (int j = 0; j < border.height; ++j)
    {
        SCOPED_TRACE(j);
        const bool beside = j >= 2 && j < border.height - 2;
        for (int x : {border.x - 1, border.x + 2, border.GetRight() - 2, border.GetRight() + 1})
        {
            if (!beside && x >= border.x && x <= border.GetRight())
                continue;
            ASSERT_NE(PixelAt(picture, x, border.y + j), kBlack) << "x " << x;
        }
    }

    // The first vertical grid line, logical x = 142 from y = 13 to 261, and
    // the first horizontal one, logical y = 17 from x = 138 to 261.
    // Between them the board's fill: the window's colour where the game
    // stays readable on it, whatever theme the run has.
    const wxColour board = BoardColour(Canvas()->GetBackgroundColour());
    EXPECT_EQ(NotOf(picture, wxRect(284, 26, 2, 498), kGrid), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(276, 34, 248, 2), kGrid), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(283, 26, 1, 8), board), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(286, 26, 1, 8), board), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(276, 33, 8, 1), board), "0 pixels of another colour");
    EXPECT_EQ(NotOf(picture, wxRect(276, 36, 8, 1), board), "0 pixels of another colour");

    // The head after one step left, cell (14, 25): logical (207, 137), 5 x 5.
    EXPECT_EQ(NotOf(picture, wxRect(414, 274, 10, 10), kSnake), "0 pixels of another colour");
    EXPECT_NE(PixelAt(picture, 413, 278), kSnake);
    EXPECT_NE(PixelAt(picture, 418, 273), kSnake);
}

TEST_F(Scale2Test, TextureIsTheSourceOfTwiceTheResolution)
{
    wxMemoryInputStream stream(kTextureJpeg2x, kTextureJpeg2xSize);
    const wxImage texture(stream, wxBITMAP_TYPE_JPEG);
    ASSERT_EQ(texture.GetSize(), wxSize(262, 262));

    // Left of the board, across the tile boundaries at logical 131 and 262.
    long wrong = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < 2 * kBoard.x; ++x)
            if (PixelAt(picture, x, y) != PixelAt(texture, x % 262, y % 262) && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);

    // And not a doubled 1x texture: most 2 x 2 blocks have detail.
    const Blocks blocks = CountBlocks(picture, wxRect(0, 0, 2 * kBoard.x, picture.GetHeight()), wxColour(1, 2, 3));
    EXPECT_GT(blocks.detailed, blocks.inked / 2) << blocks.detailed << " of " << blocks.inked;
}

TEST_F(Scale2Test, TextIsDrawnAtDeviceResolution)
{
    // The score box: find its top border (black, device row 10) from the right.
    int right = picture.GetWidth() - 1;
    while (right > 0 && PixelAt(picture, right, 10) != kBlack)
        --right;
    int left = right;
    while (left > 0 && PixelAt(picture, left - 1, 10) == kBlack)
        --left;
    int bottom = 12;
    while (bottom < picture.GetHeight() && PixelAt(picture, right, bottom) == kBlack)
        ++bottom;
    // Logical: 5 free to the right, a box wider than 20 and taller than 20.
    EXPECT_EQ(right, 2 * (400 - 5) - 1);
    ASSERT_GT(right - left, 40);
    ASSERT_GT(bottom - 10, 40);
    const wxRect inside(left + 2, 12, right - left - 3, bottom - 13);
    const Blocks score = CountBlocks(picture, inside, *wxWHITE);
    EXPECT_GT(score.inked, 20);
    EXPECT_GT(score.detailed, score.inked / 3) << score.detailed << " of " << score.inked;

    // "GAME OVER".
    ASSERT_TRUE(EndGame());
    const wxImage over = QuorvelCanvasTestAccess::Snapshot(*Canvas());
    // Around the board's centre, logical (200, 137): red text on grey.
    const Blocks text = CountBlocks(over, wxRect(2 * 170, 2 * 131, 2 * 60, 2 * 12), wxColour(200, 200, 200));
    EXPECT_GT(text.inked, 20);
    EXPECT_GT(text.detailed, text.inked / 3) << text.detailed << " of " << text.inked;
}
