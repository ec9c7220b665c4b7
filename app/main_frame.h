#ifndef QUORVEL_APP_MAIN_FRAME_H
#define QUORVEL_APP_MAIN_FRAME_H

#include <wx/docview.h>

#include "view/canvas_host.h"

// The frame's window id.
enum
{
    ID_MAIN_FRAME = 10000
};

// Resizable, with a close box but no minimise or maximise box.
constexpr long kMainFrameStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

// The only top-level window: the File menu and the game canvas. It starts
// the first game itself, before it is first shown.
class QuorvelMainFrame : public wxDocParentFrame, public QuorvelCanvasHost
{
public:
    // The size in device-independent pixels, as at 100%.
    QuorvelMainFrame(wxDocManager* manager, wxFrame* parent, wxWindowID id, const wxString& title,
                     const wxPoint& pos, const wxSize& size, long style);

    // The view takes it as it is made, before the frame is the top window.
    QuorvelCanvas* GetCanvas() const override;

private:
    void CreateControls();

    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnShow(wxShowEvent& event);

    // Null until CreateControls makes it; a child window, deleted with the
    // frame by the toolkit, never by the frame itself.
    QuorvelCanvas* m_canvas = nullptr;
    // The size asked for, title bar included, in the window's pixels.
    wxSize m_size;

    wxDECLARE_CLASS(QuorvelMainFrame);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelMainFrame);
};

#endif
