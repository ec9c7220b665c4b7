// The picture of a game drawn into real memory contexts and read back pixel
// by pixel. Every layout below is worked out by hand; the words in the two
// boxes are compared with the same words drawn on their own at the places
// the boxes' alignment gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/weakref.h>

#include "view/board_colour.h"
#include "view/canvas.h"
#include "view/view.h"
#include "game_test.h"
#include "test_support.h"

namespace
{

// Stands in for the stone texture: wherever it still shows, nothing was drawn.
const wxColour kUntouched(255, 0, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kWhite(255, 255, 255);
const wxColour kGrid(192, 192, 192);
const wxColour kSnake(0, 0, 127);
const wxColour kFood(0, 150, 50);
const wxColour kGameOverFill(200, 200, 200);
const wxColour kGameOverInk(127, 0, 0);

// A cell that no case looks at, to keep the food out of the way.
const Cell kFoodAway{3, 40};

std::uint32_t Pack(const wxColour& colour)
{
    return (colour.Red() << 16) | (colour.Green() << 8) | colour.Blue();
}

std::string Describe(std::uint32_t packed)
{
    std::ostringstream out;
    out << "(" << (packed >> 16) << ", " << ((packed >> 8) & 0xff) << ", " << (packed & 0xff) << ")";
    return out.str();
}

wxColour Background()
{
    return BoardColour(Canvas()->GetBackgroundColour());
}

wxFont GameOverFont()
{
    wxFont font = Canvas()->GetFont();
    font.SetPointSize(12);
    return font;
}

wxSize Extent(const wxString& text, const wxFont& font)
{
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

// A fresh context over a bitmap of the given size, covered in the stand-in
// for the texture.
class Surface
{
public:
    explicit Surface(const wxSize& size) : m_bitmap(size), m_dc(m_bitmap)
    {
        m_dc.SetBackground(wxBrush(kUntouched));
        m_dc.Clear();
    }

    void Draw(wxView& view)
    {
        PrepareAsTheCanvas(m_dc);
        view.OnDraw(&m_dc);
    }

    wxMemoryDC& Context() { return m_dc; }

    // Ends drawing: the bitmap is released before it is read back.
    wxImage Read()
    {
        m_dc.SelectObject(wxNullBitmap);
        return m_bitmap.ConvertToImage();
    }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

wxImage DrawPicture(wxView& view, const wxSize& size)
{
    return ReferencePicture(view, size, 1, kUntouched);
}

// Words drawn on their own over a box's fill, at the given places.
wxImage Lettering(const wxSize& size, const wxFont& font, const wxColour& ink, const wxColour& fill,
                  const std::vector<std::pair<wxString, wxPoint>>& texts)
{
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(fill));
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(ink);
        for (const auto& text : texts)
            dc.DrawText(text.first, text.second);
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

struct ScoreLayout
{
    wxRect box;
    wxRect inner;
    wxSize label;
    wxSize number;
};

// The score box for a context of the given width, from the extents of its
// two texts in the canvas's font.
ScoreLayout LayOutScore(int width, wxUint32 score)
{
    ScoreLayout layout;
    layout.label = Extent("SCORE", Canvas()->GetFont());
    layout.number = Extent(std::to_string(score), Canvas()->GetFont());
    // The label's height plus six fifths of the number's, and 5 pixels all round.
    const int textWidth = std::max(layout.label.x, layout.number.x);
    const int textHeight = layout.label.y + 6 * layout.number.y / 5;
    layout.box = wxRect(width - 5 - (textWidth + 10), 5, textWidth + 10, textHeight + 10);
    layout.inner = wxRect(layout.box.x + 5, layout.box.y + 5, textWidth, textHeight);
    return layout;
}

wxRect GameOverBox(const wxRect& board, const wxSize& text)
{
    // The text centred on the board, then 10 pixels all round. A half of a
    // negative odd difference goes toward zero, that is to the right.
    const int spareX = board.width - text.x;
    const int spareY = board.height - text.y;
    const int left = spareX >= 0 ? spareX / 2 : -((-spareX) / 2);
    const int top = spareY >= 0 ? spareY / 2 : -((-spareY) / 2);
    return wxRect(board.x + left - 10, board.y + top - 10, text.x + 20, text.y + 20);
}

// The picture a test expects, pixel by pixel; some pixels may be left open.
class Picture
{
public:
    static constexpr std::uint32_t kAny = 0xff000000;

    explicit Picture(const wxSize& size) : m_size(size), m_pixels(size.x * size.y, Pack(kUntouched)) {}

    void Set(int x, int y, std::uint32_t packed)
    {
        if (x >= 0 && y >= 0 && x < m_size.x && y < m_size.y)
            m_pixels[y * m_size.x + x] = packed;
    }

    void Fill(const wxRect& rect, const wxColour& colour)
    {
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                Set(x, y, Pack(colour));
    }

    // A one-pixel outline around a filled inside.
    void Box(const wxRect& rect, const wxColour& outline, const wxColour& inside)
    {
        Fill(rect, outline);
        Fill(wxRect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2), inside);
    }

    // Copies the image's pixels inside its one-pixel edge to the given place.
    void PasteInside(const wxImage& image, const wxPoint& at)
    {
        for (int y = 1; y < image.GetHeight() - 1; ++y)
            for (int x = 1; x < image.GetWidth() - 1; ++x)
                Set(at.x + x, at.y + y, Pack(PixelAt(image, x, y)));
    }

    // Border in black, grid lines in grey on the first pixel column and row
    // of every cell, cell insides in the window's background colour.
    void Board(const wxRect& board, int cell)
    {
        const int right = board.x + board.width - 1;
        const int bottom = board.y + board.height - 1;
        for (int y = board.y; y <= bottom; ++y)
            for (int x = board.x; x <= right; ++x)
            {
                const bool border = x == board.x || x == right || y == board.y || y == bottom;
                const bool line = !border && ((x - board.x) % cell == 0 || (y - board.y) % cell == 0);
                Set(x, y, Pack(border ? kBlack : (line ? kGrid : Background())));
            }
    }

    void Square(const wxRect& board, int cell, const Cell& at, const wxColour& colour)
    {
        Fill(wxRect(board.x + at.x * cell, board.y + at.y * cell, cell, cell), colour);
    }

    void ScoreBox(const ScoreLayout& score, const wxString& number)
    {
        Box(score.box, kBlack, kWhite);
        const wxPoint inner(5, 5);
        const int width = score.inner.width;
        // Both centred across; the label at the top, the number at the bottom.
        const wxPoint label(inner.x + (width - score.label.x) / 2, inner.y);
        const wxPoint value(inner.x + (width - score.number.x) / 2, inner.y + score.inner.height - score.number.y);
        PasteInside(Lettering(score.box.GetSize(), Canvas()->GetFont(), kBlack, kWhite,
                              {{"SCORE", label}, {number, value}}),
                    score.box.GetPosition());
    }

    void GameOverBox(const wxRect& box)
    {
        Box(box, kBlack, kGameOverFill);
        PasteInside(Lettering(box.GetSize(), GameOverFont(), kGameOverInk, kGameOverFill,
                              {{"GAME OVER", wxPoint(10, 10)}}),
                    box.GetPosition());
    }

    std::uint32_t At(int x, int y) const { return m_pixels[y * m_size.x + x]; }
    const wxSize& Size() const { return m_size; }

private:
    wxSize m_size;
    std::vector<std::uint32_t> m_pixels;
};

// Every pixel as expected; a failure names the first few that are not and
// saves both pictures for a look.
testing::AssertionResult Matches(const wxImage& actual, const Picture& expected, const std::string& name)
{
    if (actual.GetWidth() != expected.Size().x || actual.GetHeight() != expected.Size().y)
        return testing::AssertionFailure() << "picture is " << actual.GetWidth() << " x " << actual.GetHeight();

    int mismatches = 0;
    std::ostringstream first;
    wxImage wanted(actual.GetWidth(), actual.GetHeight());
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x)
        {
            const std::uint32_t want = expected.At(x, y);
            const std::uint32_t got = Pack(PixelAt(actual, x, y));
            const std::uint32_t shown = want == Picture::kAny ? got : want;
            wanted.SetRGB(x, y, shown >> 16, (shown >> 8) & 0xff, shown & 0xff);
            if (want == Picture::kAny || want == got)
                continue;
            if (++mismatches <= 8)
                first << "\n  (" << x << ", " << y << "): " << Describe(got) << ", expected " << Describe(want);
        }
    if (mismatches == 0)
        return testing::AssertionSuccess();

    std::string file = name;
    for (char& c : file)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    const wxString base = wxString(testing::TempDir()) + "quorvel_" + file;
    // PNG where the toolkit reads and writes it; the Windows build has no
    // libpng, and BMP is always there.
#if wxUSE_LIBPNG
    const wxBitmapType type = wxBITMAP_TYPE_PNG;
    const wxString extension = ".png";
#else
    const wxBitmapType type = wxBITMAP_TYPE_BMP;
    const wxString extension = ".bmp";
#endif
    actual.SaveFile(base + "_actual" + extension, type);
    wanted.SaveFile(base + "_expected" + extension, type);
    return testing::AssertionFailure() << mismatches << " pixels differ, saved as " << base << "_*"
                                       << extension.utf8_str() << "; first:" << first.str();
}

bool IsOnly(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (PixelAt(image, x, y) != colour)
                return false;
    return true;
}

int Count(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += PixelAt(image, x, y) == colour;
    return count;
}

} // namespace

// Colours in failure messages as their three values.
static void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << Describe(Pack(colour));
}

namespace
{

class RenderingTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        QuorvelDocumentTestAccess::SetFood(*document, kFoodAway);
    }
};

// The new game's snake: head at (15, 25), body to the right.
const std::vector<Cell> kNewSnake = {{15, 25}, {16, 25}, {17, 25}};

} // namespace

TEST_F(RenderingTest, LayoutAtEverySize)
{
    struct Case
    {
        const char* name;
        wxSize canvas;
        int cell;
        wxRect board;
        std::vector<Cell> snake;
    };
    // At 240 x 500 the board has cells of 9 at (7, 24), and the score box
    // reaches over its top-right corner by as much as its text is high. The
    // snake goes where the box covers whole cells: the right end of the
    // lowest row that the box covers from top to bottom.
    const wxRect overBoard(7, 24, 226, 451);
    const wxRect overBox = LayOutScore(240, 0).box;
    const int coveredRow = (overBox.GetBottom() - (overBoard.y + 8)) / 9;
    const int firstCoveredColumn = (overBox.x - overBoard.x + 8) / 9;
    ASSERT_GE(overBox.GetBottom(), overBoard.y + 8) << "the score box covers no row of the board";
    ASSERT_LE(firstCoveredColumn, 22) << "the score box covers fewer than three columns of the board";
    const std::vector<Cell> underTheBox = {{24, coveredRow}, {23, coveredRow}, {22, coveredRow}};
    const Case cases[] = {
        // min(240 / 25, 268 / 50) = 5; 126 x 251 at ((240 - 126) / 2, (268 - 251) / 2).
        {"cells of 5", {240, 268}, 5, {57, 8, 126, 251}, kNewSnake},
        // min(10, 12) = 10; 251 wide in 250: x = -1 / 2 = 0, right border just outside.
        {"right border just outside", {250, 600}, 10, {0, 49, 251, 501}, kNewSnake},
        // min(9, 10) = 9; the snake under the score box is drawn over it.
        {"snake over the score box", {240, 500}, 9, overBoard, underTheBox},
        // min(16, 10) = 10; 501 high in 500: bottom border just outside.
        {"lower than the board", {400, 500}, 10, {74, 0, 251, 501}, kNewSnake},
        // min(5, 5) = 5; 126 x 251 in 125 x 250: both far borders outside.
        {"narrower and lower than the board", {125, 250}, 5, {0, 0, 126, 251}, kNewSnake},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuorvelDocumentTestAccess::SetSnake(*document, c.snake);
        const wxImage image = DrawPicture(*view, c.canvas);

        const ScoreLayout score = LayOutScore(c.canvas.x, 0);
        Picture expected(c.canvas);
        expected.Board(c.board, c.cell);
        expected.ScoreBox(score, "0");
        for (const Cell& cell : c.snake)
            expected.Square(c.board, c.cell, cell, kSnake);
        expected.Square(c.board, c.cell, kFoodAway, kFood);
        EXPECT_TRUE(Matches(image, expected, c.name));

        if (c.snake == underTheBox)
        {
            // Inside the box, each of the snake's squares is whole.
            for (const Cell& cell : c.snake)
                EXPECT_TRUE(IsOnly(image, wxRect(overBoard.x + cell.x * 9, overBoard.y + cell.y * 9, 9, 9), kSnake))
                    << cell.x << ", " << cell.y;
        }
    }
}

TEST_F(RenderingTest, TooSmallForACellDrawsAOnePixelBoard)
{
    // min(24 / 25, 268 / 50) = 0: a 1 x 1 board at ((24 - 1) / 2, (268 - 1) / 2).
    const wxSize canvas(24, 268);
    const wxImage image = DrawPicture(*view, canvas);

    Picture expected(canvas);
    expected.ScoreBox(LayOutScore(canvas.x, 0), "0");
    // The board's one pixel, and the grid lines of almost no length from
    // (11, 134) up to it and from (12, 133) left to it, which may paint over
    // it: black or grey, but nothing beyond.
    for (const wxPoint& p : {wxPoint(11, 133), wxPoint(11, 134), wxPoint(12, 133)})
        expected.Set(p.x, p.y, Picture::kAny);
    EXPECT_TRUE(Matches(image, expected, "too small"));
    const wxColour board = PixelAt(image, 11, 133);
    EXPECT_TRUE(board == kBlack || board == kGrid) << board.GetAsString().utf8_str();
    EXPECT_EQ(Count(image, kSnake), 0);
    EXPECT_EQ(Count(image, kFood), 0);
}

TEST_F(RenderingTest, GridLinesAndHeadAt240By268)
{
    QuorvelDocumentTestAccess::SetSnake(*document, {{15, 25}});
    const wxImage image = DrawPicture(*view, wxSize(240, 268));

    // Across row 10 (inside the top row of cells) the grey columns are the
    // vertical lines, x = 62, 67, ..., 177; down column 59 the horizontal
    // lines, y = 13, 18, ..., 253.
    std::vector<int> columns;
    for (int x = 0; x < 240; ++x)
        if (PixelAt(image, x, 10) == kGrid)
            columns.push_back(x);
    std::vector<int> rows;
    for (int y = 0; y < 268; ++y)
        if (PixelAt(image, 59, y) == kGrid)
            rows.push_back(y);
    std::vector<int> expectedColumns;
    for (int x = 62; x <= 177; x += 5)
        expectedColumns.push_back(x);
    std::vector<int> expectedRows;
    for (int y = 13; y <= 253; y += 5)
        expectedRows.push_back(y);
    EXPECT_EQ(columns.size(), 24u);
    EXPECT_EQ(rows.size(), 49u);
    EXPECT_EQ(columns, expectedColumns);
    EXPECT_EQ(rows, expectedRows);

    // The border runs from (57, 8) to (182, 258); the lines start one pixel
    // inside it.
    for (int x = 57; x <= 182; ++x)
    {
        EXPECT_EQ(PixelAt(image, x, 8), kBlack) << x;
        EXPECT_EQ(PixelAt(image, x, 258), kBlack) << x;
    }
    for (int y = 8; y <= 258; ++y)
    {
        EXPECT_EQ(PixelAt(image, 57, y), kBlack) << y;
        EXPECT_EQ(PixelAt(image, 182, y), kBlack) << y;
    }
    EXPECT_EQ(PixelAt(image, 62, 9), kGrid);
    EXPECT_EQ(PixelAt(image, 58, 13), kGrid);
    EXPECT_EQ(PixelAt(image, 177, 257), kGrid);
    EXPECT_EQ(PixelAt(image, 181, 253), kGrid);
    EXPECT_EQ(PixelAt(image, 56, 13), kUntouched);
    EXPECT_EQ(PixelAt(image, 62, 259), kUntouched);

    // The head (15, 25) is exactly the 5 x 5 square at (132, 133).
    EXPECT_TRUE(IsOnly(image, wxRect(132, 133, 5, 5), kSnake));
    EXPECT_EQ(Count(image, kSnake), 25);
}

TEST_F(RenderingTest, SquaresCoverTheLinesLeftAndAboveOnly)
{
    struct Point
    {
        int x;
        int y;
        wxColour colour;
    };
    struct Case
    {
        const char* name;
        std::vector<Cell> snake;
        Cell food;
        std::vector<Point> points;
    };
    // Cell size 5 with the board at (57, 8): cell (c, r) starts at
    // (57 + 5c, 8 + 5r).
    const wxColour back = Background();
    const Case cases[] = {
        {"the new snake is one band",
         kNewSnake,
         kFoodAway,
         {{132, 133, kSnake}, // the crossing of the lines left of and above the head
          {132, 137, kSnake},
          {137, 135, kSnake}, // the lines between the squares are covered
          {142, 135, kSnake},
          {146, 137, kSnake}, // the tail's last pixel
          {147, 135, kGrid},  // the line right of the tail stays
          {140, 138, kGrid},  // and the line below
          {131, 135, back},
          {134, 132, back}}},
        {"food over the snake",
         kNewSnake,
         {16, 25},
         {{137, 133, kFood}, {141, 137, kFood}, {136, 135, kSnake}, {142, 135, kSnake}, {139, 138, kGrid}}},
        {"column 0 and row 0 cover the border",
         {{0, 0}, {1, 0}, {0, 1}},
         {0, 49},
         {{57, 8, kSnake},
          {61, 8, kSnake},
          {66, 8, kSnake},
          {57, 17, kSnake},
          {67, 8, kBlack},  // the border goes on right of the band
          {57, 18, kBlack}, // and below it
          {67, 10, kGrid},
          {62, 13, kGrid},
          {57, 253, kFood},
          {61, 257, kFood},
          {57, 258, kBlack},
          {60, 258, kBlack},
          {62, 255, kGrid}}},
        {"column 24 and row 49 leave the border",
         {{24, 49}, {23, 49}, {24, 48}},
         {24, 0},
         {{177, 253, kSnake},
          {181, 257, kSnake},
          {172, 253, kSnake},
          {177, 248, kSnake},
          {182, 255, kBlack},
          {179, 258, kBlack},
          {182, 250, kBlack},
          {171, 255, back},
          {177, 8, kFood},
          {181, 12, kFood},
          {182, 10, kBlack},
          {179, 13, kGrid}}},
    };
    const wxRect board(57, 8, 126, 251);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuorvelDocumentTestAccess::SetSnake(*document, c.snake);
        QuorvelDocumentTestAccess::SetFood(*document, c.food);
        const wxImage image = DrawPicture(*view, wxSize(240, 268));

        for (const Point& p : c.points)
            EXPECT_EQ(PixelAt(image, p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";

        Picture expected(wxSize(240, 268));
        expected.Board(board, 5);
        expected.ScoreBox(LayOutScore(240, 0), "0");
        for (const Cell& cell : c.snake)
            expected.Square(board, 5, cell, kSnake);
        expected.Square(board, 5, c.food, kFood);
        EXPECT_TRUE(Matches(image, expected, c.name));
    }
}

TEST_F(RenderingTest, ScoreBoxShowsTheWholeScore)
{
    struct Case
    {
        wxUint32 score;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {10, "10"}, {std::numeric_limits<wxUint32>::max(), "4294967295"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        QuorvelDocumentTestAccess::SetScore(*document, c.score);
        const wxImage image = DrawPicture(*view, wxSize(240, 268));

        const ScoreLayout score = LayOutScore(240, c.score);
        // 5 pixels free to the right and above.
        EXPECT_EQ(score.box.GetRight(), 240 - 6);
        EXPECT_TRUE(IsOnly(image, wxRect(235, 0, 5, 268), kUntouched));
        EXPECT_TRUE(IsOnly(image, wxRect(0, 0, 240, 5), kUntouched));
        EXPECT_TRUE(IsOnly(image, wxRect(score.box.x, 5, score.box.width, 1), kBlack));
        EXPECT_TRUE(IsOnly(image, wxRect(234, 5, 1, score.box.height), kBlack));
        // Left of the box, above the board (which starts at y = 8).
        EXPECT_TRUE(IsOnly(image, wxRect(score.box.x - 1, 5, 1, 3), kUntouched));

        // Ink from one end of the number's line to the other.
        const int numberTop = score.inner.GetBottom() + 1 - score.number.y;
        int leftmost = 240;
        int rightmost = -1;
        for (int y = numberTop; y < numberTop + score.number.y; ++y)
            for (int x = score.box.x; x <= score.box.GetRight(); ++x)
                if (PixelAt(image, x, y).Red() < 128)
                {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
        if (score.number.x > score.label.x)
        {
            EXPECT_LE(leftmost, score.inner.x + 2);
            EXPECT_GE(rightmost, score.inner.GetRight() - 2);
        }
        EXPECT_LT(leftmost, rightmost);

        Picture expected(wxSize(240, 268));
        expected.Board(wxRect(57, 8, 126, 251), 5);
        expected.ScoreBox(score, c.text);
        for (const Cell& cell : kNewSnake)
            expected.Square(wxRect(57, 8, 126, 251), 5, cell, kSnake);
        expected.Square(wxRect(57, 8, 126, 251), 5, kFoodAway, kFood);
        EXPECT_TRUE(Matches(image, expected, c.text));
    }
    // The widest score needs a box wider than the label alone.
    EXPECT_GT(LayOutScore(240, std::numeric_limits<wxUint32>::max()).number.x, Extent("SCORE", Canvas()->GetFont()).x);
}

TEST_F(RenderingTest, ScoreStaysBlackAfterAnEarlierGameOver)
{
    // One context for both games, as the canvas keeps one for its whole life.
    const wxSize canvas(240, 268);
    Surface surface(canvas);
    // On the document alone: the test draws the picture itself.
    ASSERT_TRUE(::EndGame(*document));
    surface.Draw(*view);
    ASSERT_EQ(surface.Context().GetTextForeground(), kGameOverInk);

    StartNewGame();
    document = CurrentDocument();
    view = CurrentView();
    ASSERT_FALSE(document->IsGameOver());
    QuorvelDocumentTestAccess::SetFood(*document, kFoodAway);
    QuorvelDocumentTestAccess::SetScore(*document, 1234567890);
    surface.Draw(*view);
    const wxImage image = surface.Read();

    // Black ink on white gives only greys: no pixel of the box leans to red.
    const ScoreLayout score = LayOutScore(canvas.x, 1234567890);
    int inked = 0;
    for (int y = score.inner.y; y <= score.inner.GetBottom(); ++y)
        for (int x = score.inner.x; x <= score.inner.GetRight(); ++x)
        {
            const wxColour pixel = PixelAt(image, x, y);
            EXPECT_EQ(pixel.Red(), pixel.Blue()) << "at (" << x << ", " << y << ")";
            inked += pixel.Red() < 64;
        }
    EXPECT_GT(inked, 10);

    Picture expected(canvas);
    expected.Board(wxRect(57, 8, 126, 251), 5);
    expected.ScoreBox(score, "1234567890");
    for (const Cell& cell : kNewSnake)
        expected.Square(wxRect(57, 8, 126, 251), 5, cell, kSnake);
    expected.Square(wxRect(57, 8, 126, 251), 5, kFoodAway, kFood);
    EXPECT_TRUE(Matches(image, expected, "after game over"));
}

TEST_F(RenderingTest, GameOverBoxInsteadOfSnakeAndFood)
{
    struct Case
    {
        const char* name;
        wxSize canvas;
        int cell;
        wxRect board;
    };
    const Case cases[] = {
        {"cells of 5", {240, 268}, 5, {57, 8, 126, 251}},
        // min(60 / 25, 300 / 50) = 2: a board 51 pixels wide, narrower than the text.
        {"text wider than the board", {60, 300}, 2, {4, 99, 51, 101}},
    };
    // On the document alone: the test draws the picture itself.
    ASSERT_TRUE(::EndGame(*document));
    QuorvelDocumentTestAccess::SetScore(*document, 30);
    const wxSize text = Extent("GAME OVER", GameOverFont());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxImage image = DrawPicture(*view, c.canvas);

        const wxRect box = GameOverBox(c.board, text);
        Picture expected(c.canvas);
        expected.Board(c.board, c.cell);
        expected.ScoreBox(LayOutScore(c.canvas.x, 30), "30");
        expected.GameOverBox(box);
        EXPECT_TRUE(Matches(image, expected, c.name));

        EXPECT_EQ(Count(image, kSnake), 0);
        EXPECT_EQ(Count(image, kFood), 0);
        EXPECT_GT(Count(image, kGameOverInk), 10);
        if (text.x > c.board.width)
        {
            EXPECT_LT(box.x, c.board.x);
            EXPECT_GT(box.GetRight(), c.board.GetRight());
        }
    }
    // The narrow case only means something with a text wider than its board.
    EXPECT_GT(text.x, 51);
}

TEST_F(RenderingTest, WithoutAGameDocumentOnlyBoardAndGrid)
{
    for (const bool otherDocument : {false, true})
    {
        SCOPED_TRACE(otherDocument ? "a document of another class" : "no document");
        // A view made outside the document manager attaches itself to the
        // canvas as it is constructed: hand the canvas back afterwards.
        QuorvelCanvas* canvas = Canvas();
        wxWeakRef<wxDocument> other;
        wxImage image;
        {
            QuorvelView stray;
            canvas->SetView(view);
            if (otherDocument)
            {
                other = new wxDocument;
                stray.SetDocument(other.get());
                ASSERT_EQ(stray.GetDocument(), other.get());
            }
            image = DrawPicture(stray, wxSize(240, 268));
        }
        // Losing its last view normally deletes the document itself.
        delete other.get();
        ASSERT_EQ(QuorvelCanvasTestAccess::View(*canvas), view);

        Picture expected(wxSize(240, 268));
        expected.Board(wxRect(57, 8, 126, 251), 5);
        EXPECT_TRUE(Matches(image, expected, otherDocument ? "other document" : "no document"));
    }
}
