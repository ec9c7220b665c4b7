#ifndef QUORVEL_VIEW_BOARD_LAYOUT_H
#define QUORVEL_VIEW_BOARD_LAYOUT_H

#include <wx/gdicmn.h>

// Where the board lies on a picture of a given size, in the window's own
// pixels (see PixelsPerDip): on Windows the device's, so that at 150% a cell
// is a whole number of device pixels and every line falls on whole ones.
struct BoardLayout
{
    // The picture's.
    wxSize size;
    // The window's pixels per device-independent pixel.
    double pixelsPerDip = 1;
    // Of the border and of every grid line and box frame.
    int lineWidth = 1;
    int cellSize = 0;
    // With one line's width more each way for the closing border.
    wxRect board;
};

// The largest whole number of the window's pixels per cell at which all the
// cells fit, and lines of the whole number of pixels at or below one
// device-independent pixel, at least one.
BoardLayout LayOutBoard(const wxSize& size, double pixelsPerDip);
// A length given in device-independent pixels, in the window's, rounded.
int ScaledLength(const BoardLayout& layout, int dips);
// The square of a cell, from its top-left pixel.
wxRect CellRect(const BoardLayout& layout, int column, int row);

#endif
