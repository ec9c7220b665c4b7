#ifndef QUORVEL_VIEW_CANVAS_H
#define QUORVEL_VIEW_CANVAS_H

#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

#include "view/board_layout.h"
#include "view/board_snapshot.h"

class QuorvelView;
class wxDPIChangedEvent;
class wxSysColourChangedEvent;

// The canvas's window id, which the main frame gives it.
enum
{
    ID_GAME_CANVAS = 10007
};

// The window that shows the game. The picture lives in an off-screen buffer
// at the display's device pixels, at least as large as the window: the tiled
// stone texture, the board over it and the game over that; painting copies
// the parts of it the toolkit asks for.
class QuorvelCanvas : public wxWindow
{
public:
    QuorvelCanvas();
    QuorvelCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~QuorvelCanvas() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Redraws the buffer where the game differs from what it shows: the
    // texture's tiles there, then the view's OnDraw, clipped to that region,
    // so that a step costs a few cells and the score box only when the
    // score changed. Returns the region, for the caller to refresh; never
    // refreshes. With stale layers it draws nothing: the paint on its way
    // rebuilds them and draws everything, once however many steps and size
    // events came first.
    wxRegion RedrawBuffer();

    // For the view's OnDraw while RedrawBuffer draws, as GetUpdateRegion is
    // for a paint: the region it redraws; null at any other time.
    const wxRegion* GetRedrawRegion() const;
    // What the buffer shows once redrawn: the picture's size and scale (the
    // buffer is larger) and the score box, as measured when the score last
    // changed.
    const BoardSnapshot& GetPicture() const;

    // Set and cleared only by the view as it attaches and detaches. A new
    // view's first step draws the whole picture.
    void SetView(QuorvelView* view);

private:
    // Lets the tests and the benchmarks read the buffer back the way
    // painting does: it holds the whole picture at every moment, where the
    // screen holds only what was last painted.
    friend class QuorvelCanvasTestAccess;

    // The last part of the road of a size, scale or theme change: rebuilds
    // stale layers and draws the whole picture into the buffer afresh, the
    // score box measured again, without refreshing.
    void RedrawAfresh();

    // Copies only the update region from the buffer, and only the
    // picture's part of it; it draws only when the layers are stale.
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDPIChanged(wxDPIChangedEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // The road of a size, scale or theme change: marks the layers stale and
    // asks for a paint, which rebuilds them (RedrawBuffer) once however many
    // changes came.
    void InvalidateLayers();
    // Settles what the layers depend on (the window's size and scale, the
    // board's fill) and makes the bitmaps anew where the size or scale changed.
    void RebuildLayers();
    // Decodes the stones drawn at 1, 2 or 3 times the resolution, the
    // least that the scale needs, so that they are never stretched up.
    void LoadTexture();
    // The texture's tiles that meet the region.
    void TileTexture(wxDC& dc, const wxRegion& region);
    // What the buffer will show once the game is drawn, score box included:
    // the box is measured again only where the score or the size changed
    // since what the buffer shows.
    BoardSnapshot CaptureGame();
    // The font, brush and pen that the drawing starts from.
    void SetDrawingTools(wxDC& dc) const;

    QuorvelView* m_view = nullptr;
    // What the last size event gave; the last one wins.
    wxSize m_size = wxDefaultSize;
    // The device pixels per device-independent pixel that the layers are
    // made for (DeviceScale); 0 until they are first made.
    double m_scale = 0;
    // Made from a source of at least the scale's resolution; 131
    // device-independent pixels square.
    wxBitmap m_texture;
    // The board's fill, settled with the layers.
    wxColour m_boardColour;
    // The window's size or scale or the theme changed since the layers were made.
    bool m_layersStale = true;
    // The picture's, laid out for the window's size and scale; the buffer may
    // be larger.
    BoardLayout m_layout;
    // Holds the picture in its top-left corner.
    wxBitmap m_buffer;
    // Made once with the canvas; what drawing leaves on it carries over.
    wxMemoryDC m_bufferDC;
    // What the buffer shows of the game.
    BoardSnapshot m_shown;
    // The region that RedrawBuffer is drawing, while it draws.
    const wxRegion* m_redrawRegion = nullptr;
    // Which tiles a redraw has drawn, kept to reuse its memory.
    std::vector<bool> m_tiles;

    wxDECLARE_DYNAMIC_CLASS(QuorvelCanvas);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelCanvas);
};

#endif
