#ifndef QUORVEL_VIEW_CANVAS_H
#define QUORVEL_VIEW_CANVAS_H

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

class QuorvelView;
class wxDPIChangedEvent;
class wxSysColourChangedEvent;

// The window that shows the game. The picture lives in an off-screen buffer
// of the window's device pixels, over a background layer of the tiled stone
// texture and the board; painting copies the parts of it the toolkit asks for.
class QuorvelCanvas : public wxWindow
{
public:
    QuorvelCanvas();
    QuorvelCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~QuorvelCanvas() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Draws the whole picture into the buffer, without refreshing.
    void RedrawBuffer();
    // After a step: redraws and refreshes only what the view reports as
    // changed, or everything when the view asks for that.
    void RedrawChanges();

    // Set and cleared only by the view as it attaches and detaches.
    void SetView(QuorvelView* view) { m_view = view; }
    QuorvelView* GetView() const { return m_view; }

private:
    // Lets the tests and the benchmarks read the buffer back the way
    // painting does.
    friend class QuorvelCanvasTestAccess;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDPIChanged(wxDPIChangedEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    void LoadTexture();
    // Makes the buffer and the background layer at this size and the
    // window's scale, and redraws the whole picture into them.
    void Rebuild(const wxSize& size);
    void PrepareDC(wxDC& dc) const;
    void DrawBackground();
    void TileTexture(wxDC& dc) const;

    QuorvelView* m_view = nullptr;
    // The device pixels per logical pixel that the bitmaps are made for.
    double m_scale = 0;
    // Made from the source of the scale's resolution; 131 logical pixels square.
    wxBitmap m_texture;
    // What every redraw starts from: the tiled texture with the board and its
    // grid, which change only with the size, the scale and the theme.
    wxBitmap m_background;
    // The board's fill that m_background was drawn with; invalid while it
    // waits to be drawn.
    wxColour m_boardColour;
    wxBitmap m_buffer;
    // Made once with the canvas; what drawing leaves on it carries over.
    wxMemoryDC m_bufferDC;

    wxDECLARE_DYNAMIC_CLASS(QuorvelCanvas);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelCanvas);
};

#endif
