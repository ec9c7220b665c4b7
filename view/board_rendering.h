#ifndef QUORVEL_VIEW_BOARD_RENDERING_H
#define QUORVEL_VIEW_BOARD_RENDERING_H

#include <wx/defs.h>
#include <wx/gdicmn.h>

struct BoardLayout;
class QuorvelDocument;
class wxDC;
class wxRegion;

// The picture of one game, as laid out for its size and scale, in the
// window's own pixels. The context may be larger than the picture: the
// canvas's buffer is kept larger than the window so that a drag of its edge
// need not make it anew. Each painter sets the pen and brush it needs.

// The whole picture over what the context holds, where it meets the region:
// the board, then, given a game, the score in the box that MeasureScoreBox
// gave, then the snake and the food or the "GAME OVER" box. The road of
// every picture, the canvas's and the view's OnDraw's. The caller clips the
// context to the region and sets the font, the board's fill as the brush and
// the border's pen; the score box, whose text is the costly part of the
// picture, is left out where it lies outside the region.
void DrawPicture(wxDC& dc, const BoardLayout& layout, const QuorvelDocument* document, const wxRect& scoreBox,
                 const wxRegion& region);
// Where the score box of this score lies, measured from its text in the
// context's font: the same until the score, the layout or the font changes.
wxRect MeasureScoreBox(const wxDC& dc, const BoardLayout& layout, wxUint32 score);

#endif
