// The picture a step leaves in the canvas's buffer, pixel by pixel. The
// canvas keeps the texture and the board as a layer made on size events and
// draws the snake's straight stretches as single rectangles: neither may
// change a pixel of what drawing everything afresh, square by square, gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/region.h>
#include <wx/timer.h>

#include "app/main_frame.h"
#include "game/document.h"
#include "view/board_colour.h"
#include "view/board_snapshot.h"
#include "view/canvas.h"
#include "view/texture.h"
#include "view/view.h"
#include "game_test.h"
#include "test_support.h"

namespace
{

const wxColour kSnakeBlue(0, 0, 127);
constexpr int kTextureSide = 131;

// A snake with straight stretches along rows and columns, turns, a stretch
// across the right edge and back in at the left, and two cells that are
// neighbours on the board but not in the snake (rows 11 and 12 at column 3).
std::vector<Cell> WindingSnake()
{
    std::vector<Cell> cells;
    for (int x = 8; x >= 3; --x)
        cells.push_back(Cell{x, 10});
    cells.push_back(Cell{3, 11});
    for (int x = 4; x <= 9; ++x)
        cells.push_back(Cell{x, 11});
    for (int y = 12; y <= 20; ++y)
        cells.push_back(Cell{9, y});
    for (int x = 21; x <= 24; ++x)
        cells.push_back(Cell{x, 30});
    for (int x = 0; x <= 2; ++x)
        cells.push_back(Cell{x, 30});
    cells.push_back(Cell{2, 12});
    cells.push_back(Cell{3, 12});
    return cells;
}

class CanvasPictureTest : public GameTest
{
protected:
    // The whole picture drawn afresh, with no layer kept: the reference
    // that the canvas's kept layer must match.
    wxImage WholeRedraw(const wxSize& size) const { return ReferencePicture(*view, size, 1); }

    static wxImage Texture()
    {
        wxMemoryInputStream stream(kTextureJpeg, kTextureJpegSize);
        return wxImage(stream, wxBITMAP_TYPE_JPEG);
    }
};

} // namespace

TEST_F(CanvasPictureTest, StepsShowWhatAWholeRedrawShows)
{
    // Tiles cut at odd places; a board that fills the height; a board
    // narrower than the canvas by much. Each size remakes the layer.
    for (const wxSize& size : {wxSize(400, 275), wxSize(263, 540), wxSize(1000, 700), wxSize(400, 275)})
    {
        SCOPED_TRACE(std::to_string(size.GetWidth()) + "x" + std::to_string(size.GetHeight()));
        StartNewGame();
        document = CurrentDocument();
        view = CurrentView();
        ASSERT_TRUE(SetCanvasSize(size));
        QuorvelDocumentTestAccess::SetSnake(*document, WindingSnake());
        QuorvelDocumentTestAccess::SetFood(*document, Cell{20, 45});
        QuorvelDocumentTestAccess::SetScore(*document, 1230);

        // Two steps: the layer is made by the first redraw after the size
        // change and reused by the next.
        for (int step = 0; step < 2; ++step)
        {
            Tick();
            const wxImage actual = QuorvelCanvasTestAccess::Snapshot(*Canvas());
            const wxImage expected = WholeRedraw(size);
            ASSERT_TRUE(actual.IsOk());
            EXPECT_EQ(Mismatch(actual, expected), "0 pixels differ") << "step " << step;
        }

        // The game-over box over the same layer.
        ASSERT_TRUE(EndGame());
        EXPECT_EQ(Mismatch(QuorvelCanvasTestAccess::Snapshot(*Canvas()), WholeRedraw(size)),
                  "0 pixels differ")
            << "game over";
    }
}

TEST_F(CanvasPictureTest, SnakeCoversExactlyTheSquaresOfItsCells)
{
    // 250 x 520: cells of 10 pixels, the board at (0, 9).
    const wxSize size(250, 520);
    const int cell = 10;
    const wxPoint board(0, 9);
    ASSERT_TRUE(SetCanvasSize(size));
    const Cell food{20, 45};
    QuorvelDocumentTestAccess::SetFood(*document, food);

    QuorvelDocumentTestAccess::SetSnake(*document, std::vector<Cell>());
    Canvas()->RedrawBuffer();
    const wxImage without = QuorvelCanvasTestAccess::Snapshot(*Canvas());
    const std::vector<Cell> snake = WindingSnake();
    QuorvelDocumentTestAccess::SetSnake(*document, snake);
    Canvas()->RedrawBuffer();
    const wxImage with = QuorvelCanvasTestAccess::Snapshot(*Canvas());

    // Each cell's square is cell x cell pixels from its top-left pixel; the
    // snake changes those pixels to dark blue and no others.
    long wrong = 0;
    for (int y = 0; y < size.GetHeight(); ++y)
    {
        for (int x = 0; x < size.GetWidth(); ++x)
        {
            const Cell at{(x - board.x) / cell, (y - board.y) / cell};
            const bool onBoard = x >= board.x && y >= board.y && at.x < 25 && at.y < 50;
            const bool covered = onBoard && std::find(snake.begin(), snake.end(), at) != snake.end();
            const wxColour expected = covered ? kSnakeBlue : PixelAt(without, x, y);
            if (PixelAt(with, x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of cell " << at;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The grid line between rows 11 and 12 at column 3 is covered, though
    // the two cells are not neighbours in the snake.
    EXPECT_EQ(PixelAt(with, board.x + 3 * cell + 5, board.y + 12 * cell), kSnakeBlue);
    // The stretch across the right edge stops there: column 20 of row 30 is free.
    EXPECT_NE(PixelAt(with, board.x + 20 * cell + 5, board.y + 30 * cell + 5), kSnakeBlue);
}

TEST_F(CanvasPictureTest, TextureRepeatsUnchangedAcrossTileBoundaries)
{
    // 1000 x 700: cells of 14 pixels, the board from x = 324 to 674, so the
    // texture alone shows left of it, across two tile boundaries each way.
    ASSERT_TRUE(SetCanvasSize(wxSize(1000, 700)));
    Tick();
    const wxImage picture = QuorvelCanvasTestAccess::Snapshot(*Canvas());
    const wxImage texture = Texture();
    ASSERT_EQ(texture.GetWidth(), kTextureSide);
    ASSERT_EQ(texture.GetHeight(), kTextureSide);

    long wrong = 0;
    for (int y = 0; y < 700; ++y)
    {
        for (int x = 0; x < 324; ++x)
        {
            if (PixelAt(picture, x, y) != PixelAt(texture, x % kTextureSide, y % kTextureSide) && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
    // Either side of a boundary shows the texture's opposite edges.
    for (int y : {130, 131, 261, 262, 655})
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(PixelAt(picture, 130, y), PixelAt(texture, 130, y % kTextureSide));
        EXPECT_EQ(PixelAt(picture, 131, y), PixelAt(texture, 0, y % kTextureSide));
    }
}

TEST_F(CanvasPictureTest, ScoreBoxShowsWhatDrawLabelShows)
{
    // 400 x 275: the board lies well left of the score box.
    const wxSize size(400, 275);
    ASSERT_TRUE(SetCanvasSize(size));
    // A game that ended leaves the red of "GAME OVER" on the buffer's
    // context; the next game's score is black all the same.
    ASSERT_TRUE(EndGame());
    StartNewGame();
    document = CurrentDocument();
    view = CurrentView();
    ASSERT_NE(view, nullptr);
    // Rising scores, as a game makes them, redraw the box at each change.
    for (wxUint32 score : {0u, 7u, 1230u, 4294967295u})
    {
        SCOPED_TRACE(score);
        QuorvelDocumentTestAccess::SetScore(*document, score);
        Canvas()->RedrawBuffer();
        const wxImage actual = QuorvelCanvasTestAccess::Snapshot(*Canvas());

        // The texture and board, then the box as the design lays it out,
        // with the toolkit's own label placement.
        wxBitmap bitmap(size);
        wxRect box;
        {
            wxMemoryDC dc(bitmap);
            const wxBitmap texture(Texture());
            for (int x = 0; x < size.GetWidth(); x += kTextureSide)
                for (int y = 0; y < size.GetHeight(); y += kTextureSide)
                    dc.DrawBitmap(texture, x, y, false);
            PrepareAsTheCanvas(dc);
            {
                // The board alone, as a view without a game draws it. Made
                // outside the document manager, it attaches itself to the
                // canvas as it is constructed: the canvas is handed back.
                QuorvelView board;
                Canvas()->SetView(view);
                board.OnDraw(&dc);
            }
            const wxString number = wxString::Format("%u", score);
            const wxSize label = dc.GetTextExtent("SCORE");
            const wxSize digits = dc.GetTextExtent(number);
            const int textWidth = std::max(label.GetWidth(), digits.GetWidth());
            const int textHeight = label.GetHeight() + digits.GetHeight() * 6 / 5;
            const wxRect text(size.GetWidth() - 5 - 5 - textWidth, 5 + 5, textWidth, textHeight);
            box = wxRect(text.x - 5, text.y - 5, textWidth + 10, textHeight + 10);
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            // Shapes are drawn unsmoothed, texts smoothed. On GTK cairo
            // smooths all unless told; on Windows GDI smooths no shape.
            wxGraphicsContext* graphics = dc.GetGraphicsContext();
#ifdef __WXGTK__
            ASSERT_NE(graphics, nullptr);
#else
            ASSERT_EQ(graphics, nullptr);
#endif
            if (graphics)
                graphics->SetAntialiasMode(wxANTIALIAS_NONE);
            dc.DrawRectangle(box);
            if (graphics)
                graphics->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawLabel("SCORE", text, wxALIGN_CENTER_HORIZONTAL);
            dc.DrawLabel(number, text, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
        }
        // The box and two pixels around it.
        const wxRect around = box.Inflate(2, 2).Intersect(wxRect(size));
        EXPECT_EQ(Mismatch(actual.GetSubImage(around), bitmap.ConvertToImage().GetSubImage(around)),
                  "0 pixels differ");
    }
}

TEST_F(CanvasPictureTest, DraggingAnEdgeKeepsThePaceAndTheLastSizeWins)
{
    ASSERT_TRUE(SetCanvasSize(wxSize(400, 275)));
    // A drag: a size event after another, 2 pixels apart, the game's ticks
    // in between, and the event loop run briefly after each, as a drag's
    // motion events leave it. Each tick steps at once, however many size
    // events wait for their paint.
    wxSize last;
    for (int i = 0; i < 30; ++i)
    {
        SCOPED_TRACE(i);
        last = wxSize(400 - 2 * i, 275 + 2 * i);
        MainFrame()->SetClientSize(last);
        const Cell head = SnakeCells(*document).front();
        Tick();
        EXPECT_EQ(SnakeCells(*document).front(), (Cell{(head.x + 24) % 25, head.y}));
        WaitFor([] { return false; }, 5);
    }
    ASSERT_TRUE(WaitFor([&] {
        return Canvas()->GetClientSize() == last && QuorvelCanvasTestAccess::PictureSize(*Canvas()) == last;
    }));
    Canvas()->Update();
    EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
    // The buffer shows the game as it is now, at the last size.
    EXPECT_EQ(Mismatch(QuorvelCanvasTestAccess::Snapshot(*Canvas()), WholeRedraw(last)), "0 pixels differ");
}

TEST_F(CanvasPictureTest, ResizesShowWhatAWholeRedrawShows)
{
    // Sizes a little apart, that keep the buffer made for the first, and
    // sizes far apart, that outgrow it or leave much of it unused; each
    // followed by a step drawn into the same buffer.
    const wxSize sizes[] = {wxSize(400, 275), wxSize(398, 275), wxSize(402, 277), wxSize(560, 275),
                            wxSize(560, 420), wxSize(240, 268), wxSize(250, 270)};
    for (const wxSize& size : sizes)
    {
        SCOPED_TRACE(wxString::Format("%dx%d", size.GetWidth(), size.GetHeight()).ToStdString());
        ASSERT_TRUE(SetCanvasSize(size));
        Canvas()->Update();
        EXPECT_EQ(Mismatch(QuorvelCanvasTestAccess::Snapshot(*Canvas()), WholeRedraw(size)), "0 pixels differ");
        Tick();
        EXPECT_EQ(Mismatch(QuorvelCanvasTestAccess::Snapshot(*Canvas()), WholeRedraw(size)), "0 pixels differ");
    }
}
