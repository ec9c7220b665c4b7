/*
 * Keeps two bitmaps of the window's size: a picture drawn once per resize, and a buffer that stays
 * selected into a memory DC. Each tick copies the picture into the buffer and asks for a repaint,
 * and painting copies the buffer to the window. Until a resize brings a non-empty size there is no
 * buffer, and ticks and paints draw nothing.
 */
#include "minimal_canvas.h"

#include <wx/brush.h>
#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(MinimalCanvas, wxWindow)
    EVT_PAINT(MinimalCanvas::OnPaint)
    EVT_SIZE(MinimalCanvas::OnSize)
    EVT_ERASE_BACKGROUND(MinimalCanvas::OnEraseBackground)
    EVT_TIMER(wxID_ANY, MinimalCanvas::OnTimer)
wxEND_EVENT_TABLE()

MinimalCanvas::MinimalCanvas(wxWindow* parent, wxWindowID id, bool withScore)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_timer(this), m_withScore(withScore)
{
}

void MinimalCanvas::StartTicking(int intervalMs)
{
    m_timer.Start(intervalMs, wxTIMER_CONTINUOUS);
}

void MinimalCanvas::OnPaint(wxPaintEvent&)
{
    ++m_paints;
    wxPaintDC dc(this);
    if (m_buffer.IsOk())
    {
        const wxSize size = m_buffer.GetLogicalSize();
        dc.Blit(0, 0, size.GetWidth(), size.GetHeight(), &m_bufferDC, 0, 0, wxCOPY, false);
    }
}

void MinimalCanvas::OnSize(wxSizeEvent& event)
{
    // The old buffer has to leave the DC before it is replaced, as a bitmap must not be changed
    // while selected.
    m_bufferDC.SelectObject(wxNullBitmap);
    const wxSize size = event.GetSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
    {
        m_buffer = wxNullBitmap;
        return;
    }
    // At the display's scale, as a program drawing at the screen's
    // resolution makes its pictures.
    const double scale = GetContentScaleFactor();
    m_picture.CreateWithDIPSize(size, scale);
    {
        // The block ends this DC, which releases the picture before it is drawn into the buffer.
        wxMemoryDC dc(m_picture);
        dc.SetBackground(*wxGREY_BRUSH);
        dc.Clear();
        if (m_withScore)
            DrawScore(dc);
    }
    m_buffer.CreateWithDIPSize(size, scale);
    m_bufferDC.SelectObject(m_buffer);
    m_bufferDC.DrawBitmap(m_picture, 0, 0, false);
    Refresh();
}

void MinimalCanvas::DrawScore(wxDC& dc) const
{
    // The game's score box: its two lines at the game's 8 points, each
    // measured, then drawn.
    wxFont font = GetFont();
    font.SetPointSize(8);
    dc.SetFont(font);
    const wxSize label = dc.GetTextExtent("SCORE");
    const wxSize number = dc.GetTextExtent("0");
    dc.DrawText("SCORE", 0, 0);
    // Centred under the label: widths of 40 and 6 give x = 17.
    dc.DrawText("0", (label.GetWidth() - number.GetWidth()) / 2, label.GetHeight());
}

// Left empty so that the background is not cleared before each paint, which would flicker.
void MinimalCanvas::OnEraseBackground(wxEraseEvent&)
{
}

void MinimalCanvas::OnTimer(wxTimerEvent&)
{
    if (!m_buffer.IsOk())
        return;
    m_bufferDC.DrawBitmap(m_picture, 0, 0, false);
    Refresh();
}
