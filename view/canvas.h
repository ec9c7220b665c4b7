#ifndef QUORVEL_VIEW_CANVAS_H
#define QUORVEL_VIEW_CANVAS_H

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

class QuorvelView;

// The window that shows the game. Everything is drawn into an off-screen
// buffer over the tiled stone texture, and painting is a single blit.
class QuorvelCanvas : public wxWindow
{
public:
    QuorvelCanvas();
    QuorvelCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~QuorvelCanvas() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Paints the texture and the game into the buffer, without refreshing.
    void RedrawBuffer();

    // Set and cleared only by the view as it attaches and detaches.
    void SetView(QuorvelView* view) { m_view = view; }
    QuorvelView* GetView() const { return m_view; }

private:
    // Lets the tests read the buffer back the way painting does.
    friend class QuorvelCanvasTestAccess;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    void LoadTexture();
    void TileTexture(wxDC& dc) const;
    void DrawBackground(const wxColour& boardColour);

    QuorvelView* m_view = nullptr;
    wxBitmap m_texture;
    // What every redraw starts from: the tiled texture with the board and its
    // grid, which change only with the size. Copied in one go, it spares each
    // step hundreds of tiles and 73 stroked lines. Made on size events.
    wxBitmap m_background;
    // The board's fill that m_background was drawn with; invalid while it
    // waits to be drawn.
    wxColour m_backgroundColour;
    wxBitmap m_buffer;
    // Made once with the canvas; what drawing leaves on it carries over.
    wxMemoryDC m_bufferDC;

    wxDECLARE_DYNAMIC_CLASS(QuorvelCanvas);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelCanvas);
};

#endif
