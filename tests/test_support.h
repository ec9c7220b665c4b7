#ifndef QUORVEL_TESTS_TEST_SUPPORT_H
#define QUORVEL_TESTS_TEST_SUPPORT_H

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <initializer_list>
#include <vector>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "game/cell.h"
#include "game/document.h"

class QuorvelCanvas;
class QuorvelMainFrame;
class QuorvelView;
class wxTimer;
class wxView;

// Lays out a game position directly, instead of playing up to it.
class QuorvelDocumentTestAccess
{
public:
    static void SetSnake(QuorvelDocument& document, std::initializer_list<Cell> cells);
    static void SetSnake(QuorvelDocument& document, const std::vector<Cell>& cells);
    static void SetFood(QuorvelDocument& document, const Cell& food);
    static void SetScore(QuorvelDocument& document, wxUint32 score);
};

class QuorvelCanvasTestAccess
{
public:
    // The size of the picture in the buffer (the buffer may be larger), in
    // logical pixels; empty while the canvas is empty or before its first
    // size event.
    static wxSize PictureSize(const QuorvelCanvas& canvas);
    // Device pixels per device-independent pixel that the buffer is marked
    // with; 0 without one.
    static double BufferScale(const QuorvelCanvas& canvas);
    // A copy of the buffer in device pixels, taken with a blit as painting
    // does: the bitmap itself must not be touched while the canvas draws into it.
    static wxImage Snapshot(const QuorvelCanvas& canvas);
    // The buffer's own context, for the benchmarks' floor: drawing into it
    // is what a redraw does.
    static wxDC& BufferDC(QuorvelCanvas& canvas);
    // The view attached; null while none is.
    static QuorvelView* View(const QuorvelCanvas& canvas);
    // Draws the whole picture into the buffer afresh, as a paint after a
    // size change does, without painting.
    static void RedrawAfresh(QuorvelCanvas& canvas);
};

// What the view keeps to itself: the direction, the timer and the pace.
class QuorvelViewTestAccess
{
public:
    static int Direction(const QuorvelView& view);
    // Null while the view is detached from the canvas.
    static wxTimer* Timer(const QuorvelView& view);
    // The interval between ticks that the game runs at.
    static int IntervalMs(const QuorvelView& view);
    // Puts a clock of the test's own under the view's schedule, as if the
    // game had started at the clock's present time.
    static void UseClock(QuorvelView& view, std::chrono::steady_clock::time_point (*clock)());
};

// Defined by the program beside the one function that uses it, and declared
// here because only the tests reach them from outside.
//
// The contrast ratio of two colours, from 1 to 21, by their relative
// luminance in sRGB (view/board_colour.cpp).
double ContrastRatio(const wxColour& a, const wxColour& b);
// What OpenUrl hands a URL to (dialogs/url_opener.cpp): the tests put an
// observer in the desktop's place; an empty function puts the desktop back.
// Returns the one it replaces.
using UrlOpener = std::function<void(const wxString& url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

// The arrow key (not the keypad's) that steers in a direction; 0 for anything else.
int KeyForDirection(int direction);

std::vector<Cell> SnakeCells(const QuorvelDocument& document);
// A straight snake in row 25 with its head at column 15, body to the right.
std::vector<Cell> RowSnake(int length);
// A snake that ends its game on its next step down: the head (5, 5) runs
// into its body at (5, 6).
std::vector<Cell> HookSnake();
// Lays out that snake and steps down; true when the game ended.
bool EndGame(QuorvelDocument& document);

QuorvelMainFrame* MainFrame();
QuorvelCanvas* Canvas();
QuorvelDocument* CurrentDocument();
QuorvelView* CurrentView();
// File > New, as the menu sends it. The new game's timer runs, but its ticks
// go nowhere: whenever a test runs the event loop (to wait for a size or a
// paint), no tick can come between the position it laid out and what it does
// next. Steps come from SendTick, or from the timer after LetTheTimerTick.
void StartNewGame();
// The game's own timer moves the snake again, for the tests of its pace.
void LetTheTimerTick(QuorvelView& view);
// A key press as the canvas receives it; true when it was handled, false
// when it was passed on.
bool SendKey(int keyCode, bool control = false);
// One tick of the view's own timer, delivered as the event loop would.
void SendTick(QuorvelView& view);

// Runs the event loop until the condition holds or the time is up. The
// default is generous, for a machine busy with other work: a condition that
// holds ends the wait at once.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);
// Paints now what the canvas was asked to paint, and what the display
// server exposed, up to this moment: everything that is already on its way,
// without waiting for anything to come.
void PaintWhatIsPending();
// Resizes the frame so its canvas is this size, and waits for the canvas to follow.
bool SetCanvasSize(const wxSize& size);

wxColour PixelAt(const wxImage& image, int x, int y);

// Sets a context up as the canvas does before the view draws into it: the
// canvas's font, the board's fill (BoardColour of the window's background)
// as the brush and a black pen.
void PrepareAsTheCanvas(wxDC& dc);
// The whole picture of the view drawn afresh, with no layer kept, into a new
// bitmap of the size (logical pixels) at the scale: the stone texture of the
// scale's resolution tiled every 131 logical pixels from the top-left corner
// (or, given a colour, that colour in its place, to show what was left
// untouched), then the view's OnDraw on a context set up as the canvas's.
wxImage ReferencePicture(wxView& view, const wxSize& size, double scale, const wxColour& underlay = wxColour());
// The pixels two pictures differ in, but those excused (by device pixel):
// "N <what> first at (x, y)", or "sizes differ".
std::string CountDiffering(const wxImage& a, const wxImage& b, const std::string& what,
                           const std::function<bool(int, int)>& excused = nullptr);
// "N pixels differ first at (x, y)", "0 pixels differ" when the two are the
// same, or "sizes differ".
std::string Mismatch(const wxImage& actual, const wxImage& expected);

inline std::ostream& operator<<(std::ostream& out, const Cell& cell)
{
    return out << "(" << cell.x << ", " << cell.y << ")";
}

inline bool operator==(const wxColour& colour, std::initializer_list<int> rgb)
{
    const int* c = rgb.begin();
    return colour.Red() == c[0] && colour.Green() == c[1] && colour.Blue() == c[2];
}

#endif
