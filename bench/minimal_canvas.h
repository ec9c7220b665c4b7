#ifndef QUORVEL_BENCH_MINIMAL_CANVAS_H
#define QUORVEL_BENCH_MINIMAL_CANVAS_H

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/window.h>

// The least a window can do to show a fresh picture on every tick: one
// DrawBitmap of a picture the size of the window into its buffer, then a
// Refresh, and painting blits the buffer. The floor the program is measured
// against.
class MinimalCanvas : public wxWindow
{
public:
    // withScore: the picture also shows the two lines of text of the game's score.
    MinimalCanvas(wxWindow* parent, wxWindowID id, bool withScore = false);

    // Starts the picture changing every intervalMs.
    void StartTicking(int intervalMs);
    // How many paints the window has had: a benchmark checks that each
    // resize it times was painted.
    int GetPaintCount() const { return m_paints; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void DrawScore(wxDC& dc) const;

    wxBitmap m_picture;
    wxBitmap m_buffer;
    wxMemoryDC m_bufferDC;
    wxTimer m_timer;
    int m_paints = 0;
    bool m_withScore = false;

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(MinimalCanvas);
};

#endif
