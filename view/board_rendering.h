#ifndef QUORVEL_VIEW_BOARD_RENDERING_H
#define QUORVEL_VIEW_BOARD_RENDERING_H

#include <wx/defs.h>
#include <wx/gdicmn.h>

struct BoardLayout;
class wxDC;

// Where the score box of this score lies, measured from its text in the
// context's font: the same until the score, the layout or the font changes.
wxRect MeasureScoreBox(const wxDC& dc, const BoardLayout& layout, wxUint32 score);

#endif
