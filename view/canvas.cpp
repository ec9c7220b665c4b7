#include "view/canvas.h"

#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "view/board_colour.h"
#include "view/texture.h"
#include "view/view.h"

namespace
{

constexpr int kCanvasFontPointSize = 8;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(QuorvelCanvas, wxWindow);

wxBEGIN_EVENT_TABLE(QuorvelCanvas, wxWindow)
    EVT_SIZE(QuorvelCanvas::OnSize)
    EVT_PAINT(QuorvelCanvas::OnPaint)
    EVT_ERASE_BACKGROUND(QuorvelCanvas::OnEraseBackground)
    EVT_LEFT_DOWN(QuorvelCanvas::OnLeftDown)
    EVT_KEY_DOWN(QuorvelCanvas::OnKeyDown)
wxEND_EVENT_TABLE()

QuorvelCanvas::QuorvelCanvas() = default;

QuorvelCanvas::QuorvelCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

QuorvelCanvas::~QuorvelCanvas() = default;

bool QuorvelCanvas::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    wxWindow::Create(parent, id, pos, size, style, wxPanelNameStr);
    LoadTexture();
    return true;
}

void QuorvelCanvas::LoadTexture()
{
    wxMemoryInputStream stream(kTextureJpeg, kTextureJpegSize);
    const wxImage image(stream, wxBITMAP_TYPE_ANY, -1);
    // An undecodable texture has been reported by the toolkit; tile nothing.
    if (image.IsOk())
        m_texture = wxBitmap(image);

    wxFont font = GetFont();
    font.SetPointSize(kCanvasFontPointSize);
    SetFont(font);
}

void QuorvelCanvas::RedrawBuffer()
{
    // With no buffer (an empty window) there is nothing to draw into.
    if (!m_view || !m_buffer.IsOk())
        return;

    // The board is filled with the window's background colour, which a
    // change of the desktop's theme may change, unless the snake or the
    // food would hardly stand out from it.
    const wxColour boardColour = BoardColour(GetBackgroundColour());
    if (!m_backgroundColour.IsOk() || boardColour != m_backgroundColour)
        DrawBackground(boardColour);

    m_bufferDC.DrawBitmap(m_background, 0, 0, false);
    m_bufferDC.SetFont(GetFont());
    m_bufferDC.SetBrush(*wxTheBrushList->FindOrCreateBrush(boardColour));
    m_bufferDC.SetPen(*wxBLACK_PEN);
    m_view->DrawGameLayer(m_bufferDC);
}

void QuorvelCanvas::DrawBackground(const wxColour& boardColour)
{
    // The first layers of the picture, drawn exactly as a whole redraw
    // would draw them into the buffer.
    wxMemoryDC dc(m_background);
    TileTexture(dc);
    dc.SetFont(GetFont());
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(boardColour));
    dc.SetPen(*wxBLACK_PEN);
    m_view->DrawBoardLayer(dc);
    m_backgroundColour = boardColour;
}

void QuorvelCanvas::TileTexture(wxDC& dc) const
{
    if (!m_texture.IsOk())
        return;

    const wxSize size = dc.GetSize();
    const int stepX = m_texture.GetWidth();
    const int stepY = m_texture.GetHeight();
    for (int x = 0; x < size.GetWidth(); x += stepX)
        for (int y = 0; y < size.GetHeight(); y += stepY)
            dc.DrawBitmap(m_texture, x, y, false);
}

void QuorvelCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_buffer.IsOk())
    {
        const wxSize size = m_bufferDC.GetSize();
        dc.Blit(0, 0, size.GetWidth(), size.GetHeight(), &m_bufferDC, 0, 0, wxCOPY, false);
    }
    else
    {
        dc.SetBackground(*wxTheBrushList->FindOrCreateBrush(GetBackgroundColour()));
        dc.Clear();
    }
}

void QuorvelCanvas::OnEraseBackground(wxEraseEvent&)
{
    // Swallowed: the paint handler covers every pixel, and erasing first flickers.
}

void QuorvelCanvas::OnSize(wxSizeEvent& event)
{
    m_bufferDC.SelectObject(wxNullBitmap);
    const wxSize size = event.GetSize();
    if (size.GetWidth() > 0 && size.GetHeight() > 0)
    {
        m_buffer = wxBitmap(size.GetWidth(), size.GetHeight());
        m_bufferDC.SelectObject(m_buffer);
        m_background = wxBitmap(size.GetWidth(), size.GetHeight());
    }
    else
    {
        // The toolkit cannot make an empty bitmap: keep none until the canvas grows again.
        m_buffer = wxNullBitmap;
        m_background = wxNullBitmap;
    }
    // Drawn by the redraw below, or by the first one once a view is attached.
    m_backgroundColour = wxColour();
    RedrawBuffer();
    Refresh();
}

void QuorvelCanvas::OnLeftDown(wxMouseEvent&)
{
    SetFocus();
}

void QuorvelCanvas::OnKeyDown(wxKeyEvent& event)
{
    // Whether the key goes on to the toolkit is up to the view's handler.
    if (m_view)
        m_view->ProcessEvent(event);
}
