// What the buffer shows as plain data: Capture reads it off a game, Changes
// names the pixels two pictures differ in. Neither draws, so these run
// without looking at a pixel. Layouts are worked out by hand: at 400 x 275
// the cells are 5 pixels and the board's top-left corner is (137, 12).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/region.h>

#include "game/document.h"
#include "platform/platform.h"
#include "view/board_snapshot.h"
#include "view/texture.h"
#include "test_support.h"

namespace
{

const wxSize kSize(400, 275);

wxRect CellAt(int column, int row)
{
    return wxRect(137 + 5 * column, 12 + 5 * row, 5, 5);
}

BoardSnapshot::Content At(const BoardSnapshot& shot, int column, int row)
{
    return shot.cells[static_cast<std::size_t>(row) * 25 + column];
}

// A game laid out directly: the snake head first, the food, the score.
class SnapshotTest : public testing::Test
{
protected:
    BoardSnapshot Shot(const std::vector<Cell>& snake, const Cell& food, wxUint32 score = 0,
                       const wxSize& size = kSize)
    {
        QuorvelDocumentTestAccess::SetSnake(document, snake);
        QuorvelDocumentTestAccess::SetFood(document, food);
        QuorvelDocumentTestAccess::SetScore(document, score);
        BoardSnapshot shot = CaptureBoard(document, LayOutBoard(size, 1));
        // As the canvas lays it out: wider for a wider score.
        shot.scoreBox = wxRect(size.GetWidth() - 40 - 5 * static_cast<int>(std::to_string(score).size()), 5, 30, 20);
        return shot;
    }

    QuorvelDocument document;
};

std::vector<wxRect> Rects(const wxRegion& region)
{
    std::vector<wxRect> rects;
    for (wxRegionIterator it(region); it; ++it)
        rects.push_back(it.GetRect());
    return rects;
}

} // namespace

TEST(BoardLayout, CentresTheBoardAndFitsTheCells)
{
    // Sizes in the window's pixels: on Windows at 125% to 200% the canvas
    // of a 400 x 300 frame is that many device pixels. The cell is the
    // largest whole number of them at which 25 x 50 cells fit; lines are
    // the whole number at or below the scale.
    struct Case
    {
        wxSize size;
        double pixelsPerDip;
        int cell;
        int line;
        wxRect board;
    };
    const Case cases[] = {
        {wxSize(400, 275), 1, 5, 1, wxRect(137, 12, 126, 251)},
        {wxSize(250, 520), 1, 10, 1, wxRect(0, 9, 251, 501)},
        {wxSize(263, 540), 1, 10, 1, wxRect(6, 19, 251, 501)},
        // Too small for a cell: the border alone, a line's width square.
        {wxSize(20, 40), 1, 0, 1, wxRect(9, 19, 1, 1)},
        {wxSize(490, 330), 1.25, 6, 1, wxRect(169, 14, 151, 301)},
        {wxSize(588, 405), 1.5, 8, 1, wxRect(193, 2, 201, 401)},
        {wxSize(686, 480), 1.75, 9, 1, wxRect(230, 14, 226, 451)},
        {wxSize(784, 509), 2, 10, 2, wxRect(266, 3, 252, 502)},
        // Ten rows short of the next cell size.
        {wxSize(784, 499), 2, 9, 2, wxRect(278, 23, 227, 452)},
        {wxSize(24, 48), 2, 0, 2, wxRect(11, 23, 2, 2)},
        {wxSize(1000, 760), 3, 15, 3, wxRect(311, 3, 378, 753)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size.GetWidth()) + "x" + std::to_string(c.size.GetHeight()) + " at " +
                     std::to_string(c.pixelsPerDip));
        const BoardLayout layout = LayOutBoard(c.size, c.pixelsPerDip);
        EXPECT_EQ(layout.size, c.size);
        EXPECT_EQ(layout.cellSize, c.cell);
        EXPECT_EQ(layout.lineWidth, c.line);
        EXPECT_EQ(layout.board, c.board);
    }
    EXPECT_EQ(CellRect(LayOutBoard(kSize, 1), 24, 49), wxRect(137 + 120, 12 + 245, 5, 5));
    EXPECT_EQ(CellRect(LayOutBoard(wxSize(784, 509), 2), 24, 49), wxRect(266 + 240, 3 + 490, 10, 10));
}

TEST(BoardLayout, LengthsGrowWithTheScale)
{
    // The score box's margin of 5 and the "GAME OVER" box's of 10, rounded
    // to the nearest whole pixel.
    struct Case
    {
        double pixelsPerDip;
        int five;
        int ten;
    };
    const Case cases[] = {{1, 5, 10}, {1.25, 6, 13}, {1.5, 8, 15}, {1.75, 9, 18}, {2, 10, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pixelsPerDip);
        const BoardLayout layout = LayOutBoard(wxSize(400, 300), c.pixelsPerDip);
        EXPECT_EQ(ScaledLength(layout, 5), c.five);
        EXPECT_EQ(ScaledLength(layout, 10), c.ten);
    }
}

TEST(TextureAtAScale, TheSourceOfAtLeastTheResolutionScaledDownToItsPeriod)
{
    struct Case
    {
        double scale;
        int source;
        int period;
    };
    const Case cases[] = {{1, 1, 131}, {1.25, 2, 164}, {1.5, 2, 197}, {1.75, 2, 229}, {2, 2, 262}, {2.5, 3, 328}, {3, 3, 393}, {4, 3, 524}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(TextureSourceScale(c.scale), c.source);
        EXPECT_EQ(TexturePeriod(c.scale), c.period);
    }
}

TEST_F(SnapshotTest, CaptureMarksTheSnakeAndTheFood)
{
    const BoardSnapshot shot = Shot({{3, 4}, {4, 4}, {4, 5}}, Cell{20, 45}, 30);
    EXPECT_TRUE(shot.valid);
    EXPECT_FALSE(shot.gameOver);
    EXPECT_EQ(shot.size, kSize);
    EXPECT_EQ(shot.score, 30u);
    EXPECT_EQ(At(shot, 3, 4), BoardSnapshot::kSnake);
    EXPECT_EQ(At(shot, 4, 5), BoardSnapshot::kSnake);
    EXPECT_EQ(At(shot, 20, 45), BoardSnapshot::kFood);
    int covered = 0;
    for (BoardSnapshot::Content content : shot.cells)
        covered += content != BoardSnapshot::kEmpty;
    EXPECT_EQ(covered, 4);

    // The food is drawn over the snake where the two meet.
    EXPECT_EQ(At(Shot({{3, 4}, {4, 4}}, Cell{4, 4}), 4, 4), BoardSnapshot::kFood);
    // A cell off the board cannot be compared cell by cell.
    EXPECT_FALSE(Shot({{25, 4}, {24, 4}}, Cell{1, 1}).valid);
    EXPECT_FALSE(Shot({{3, 4}}, Cell{1, -1}).valid);
}

TEST_F(SnapshotTest, CaptureAfterGameOverShowsNoCells)
{
    ASSERT_TRUE(EndGame(document));
    const BoardSnapshot shot = CaptureBoard(document, LayOutBoard(kSize, 1));
    EXPECT_TRUE(shot.gameOver);
    EXPECT_TRUE(shot.valid);
    EXPECT_EQ(shot.cells, BoardSnapshot::Cells{});
}

TEST_F(SnapshotTest, ChangesNameThePixelsThatDiffer)
{
    const std::vector<Cell> snake{{15, 25}, {16, 25}, {17, 25}};
    const std::vector<Cell> stepped{{14, 25}, {15, 25}, {16, 25}};
    const BoardSnapshot start = Shot(snake, Cell{2, 2});
    struct Case
    {
        const char* name;
        BoardSnapshot after;
        std::vector<wxRect> changed;
    };
    BoardSnapshot moved = start;
    moved.size = wxSize(401, 275);
    BoardSnapshot unknown = start;
    unknown.valid = false;
    BoardSnapshot over = start;
    over.gameOver = true;
    over.cells = BoardSnapshot::Cells{};
    const Case cases[] = {
        {"nothing changed", Shot(snake, Cell{2, 2}), {}},
        // The region keeps its rectangles apart where they do not touch.
        {"a step: the new head and the cell the tail left", Shot(stepped, Cell{2, 2}), {CellAt(14, 25), CellAt(17, 25)}},
        {"the food moved", Shot(snake, Cell{3, 2}), {wxRect(137 + 10, 22, 10, 5)}},
        {"the score changed: both boxes, old and new", Shot(snake, Cell{2, 2}, 10), {wxRect(350, 5, 35, 20)}},
        {"another size: all of it", moved, {wxRect(0, 0, 401, 275)}},
        {"game over: all of it", over, {wxRect(kSize)}},
        {"a picture that cannot be compared: all of it", unknown, {wxRect(kSize)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rects(ChangedRegion(start, c.after)), c.changed);
    }
    // Nothing drawn yet: all of it.
    EXPECT_EQ(Rects(ChangedRegion(BoardSnapshot(), start)), std::vector<wxRect>{wxRect(kSize)});
    // Back from game over: all of it.
    EXPECT_EQ(Rects(ChangedRegion(over, start)), std::vector<wxRect>{wxRect(kSize)});
}

TEST(RegionCover, TellsAWholeCoverFromATouch)
{
    const wxRect canvas(0, 0, 400, 275);
    wxRegion halves(wxRect(0, 0, 200, 275));
    halves.Union(wxRect(200, 0, 200, 275));
    wxRegion gap(wxRect(0, 0, 200, 275));
    gap.Union(wxRect(201, 0, 199, 275));
    const struct
    {
        const char* name;
        wxRegion region;
        bool covers;
    } cases[] = {
        {"exactly", wxRegion(canvas), true},
        {"with room to spare", wxRegion(wxRect(-5, -5, 500, 300)), true},
        {"in two halves", halves, true},
        // Where the toolkit on Windows says wxInRegion.
        {"all but a column", gap, false},
        {"one cell of it", wxRegion(wxRect(207, 137, 5, 5)), false},
        {"nothing", wxRegion(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoversAll(c.region, canvas), c.covers);
    }
}
