#ifndef QUORVEL_PLATFORM_PLATFORM_H
#define QUORVEL_PLATFORM_PLATFORM_H

// Everything the program does otherwise on one platform, or only because of
// one, in one place; the rest of the program compiles unchanged for GTK and
// for Windows. docs/architecture.md lists each difference with its reason.

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

class wxDC;
class wxRect;
class wxRegion;
class wxSize;
class wxString;
class wxWindow;

// The desktop pairs a window with its menu entry by this id (GTK: the
// program's name, which must be set before GTK starts).
void SetDesktopId(const char* id);

// The application's picture at every size that it is carried in: the
// resource script's icon group on Windows, the compiled-in XPM elsewhere.
wxIconBundle GetAppIcons();

// How many of the window's own pixels, the toolkit's coordinates, make one
// device-independent pixel (a pixel at 100%). 1 where the toolkit counts in
// those and scales them to the device itself (GTK); the display's scale
// where it counts in device pixels (Windows: 1.5 at 150%).
double PixelsPerDip(const wxWindow& window);

// Device pixels per device-independent pixel: the resolution at which the
// texture and the text must be drawn to be sharp.
double DeviceScale(const wxWindow& window);

// A bitmap for a picture of this size in the window's pixels, holding the
// device's pixels, as the window's drawing needs it marked.
wxBitmap MakeBuffer(const wxWindow& window, const wxSize& size);

// Turns the smoothing of shapes' edges on or off where a context draws
// through a graphics context (cairo, on GTK); elsewhere there is none.
void SetSmoothing(wxDC& dc, bool smooth);

// Whether the region covers every pixel of the rectangle. The toolkit's
// wxRegion::Contains cannot tell on every platform: on Windows it answers
// wxInRegion for a rectangle the region only touches.
bool CoversAll(const wxRegion& region, const wxRect& rect);

// A frame just shown asks again for the position it was given (GTK).
void PlaceAgainOnceShown(wxWindow& frame);

// A frame just shown is given again the size it was asked for, title bar
// included, where the toolkit gave it another: on Wayland where GTK draws
// the title bar, and on X11 once a window manager that told its frame late
// has told it.
void SizeAgainOnceShown(wxWindow& frame, const wxSize& size);

// A frame not yet shown is laid out at the size it has been given, before
// the toolkit makes its window at a placeholder size (GTK on X11).
void AllocateBeforeShown(wxWindow& frame);

// The frame's menu bar, once the frame has it, is cut off at the frame's
// edge where the frame is narrower than its items (GTK).
void LetMenuBarBeCut(wxWindow& menuBar);

// A dialog just shown is centred again at the size it has now (GTK).
void CentreAgainOnceShown(wxWindow& dialog);

// Hands a URL to the desktop's default handler for its scheme; a failure
// is dropped without a word.
void OpenWithDesktop(const wxString& url);

#endif
