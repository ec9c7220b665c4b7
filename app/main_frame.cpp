#include "app/main_frame.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "dialogs/about_dialog.h"
#include "platform/platform.h"
#include "view/canvas.h"

wxIMPLEMENT_CLASS(QuorvelMainFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(QuorvelMainFrame, wxDocParentFrame)
    EVT_MENU(wxID_ABOUT, QuorvelMainFrame::OnAbout)
    EVT_MENU(wxID_EXIT, QuorvelMainFrame::OnExit)
    EVT_SHOW(QuorvelMainFrame::OnShow)
wxEND_EVENT_TABLE()

QuorvelMainFrame::QuorvelMainFrame(wxDocManager* manager, wxFrame* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, id, title, pos, size, style, "frame"),
      // The size is given as at 100%: where the window's pixels are the
      // display's (Windows), the frame grows with its scale.
      m_size(FromDIP(size))
{
    SetSize(m_size);
    CreateControls();
    Centre(wxBOTH);
    AllocateBeforeShown(*this);
}

void QuorvelMainFrame::CreateControls()
{
    wxMenuBar* menuBar = new wxMenuBar;
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(wxID_NEW, _("New\tCtrl+N"));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_ABOUT, _("About..."));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("Exit\tAlt+F4"));
    menuBar->Append(fileMenu, _("File"));
    SetMenuBar(menuBar);
    LetMenuBarBeCut(*menuBar);

    // The only child and no sizer: the frame keeps it filling the client area.
    m_canvas = new QuorvelCanvas(this, ID_GAME_CANVAS, wxDefaultPosition, wxSize(100, 100), wxBORDER_NONE);

    SetIcons(GetAppIcons());

    // Start the first game now, so it is running before the frame is shown.
    wxCommandEvent newGame(wxEVT_COMMAND_MENU_SELECTED, wxID_NEW);
    ProcessEvent(newGame);

    m_canvas->SetFocus();
}

QuorvelCanvas* QuorvelMainFrame::GetCanvas() const
{
    return m_canvas;
}

void QuorvelMainFrame::OnAbout(wxCommandEvent&)
{
    // The game timer is left alone: the game goes on behind the dialog.
    AboutDialog* dialog = new AboutDialog(this, ID_ABOUT_DIALOG, _("About Quorvel..."), wxDefaultPosition,
                                          FromDIP(wxSize(400, 300)), kAboutDialogStyle);
    dialog->ShowModal();
    dialog->Destroy();
}

void QuorvelMainFrame::OnShow(wxShowEvent& event)
{
    event.Skip();
    // Where the toolkit or the window manager may not have sized and placed it
    // as asked.
    if (event.IsShown())
    {
        SizeAgainOnceShown(*this, m_size);
        PlaceAgainOnceShown(*this);
    }
}

// Shadowed: wxDocParentFrame binds its own wxID_EXIT handler as the frame is
// created, and a bound handler runs before the event table; it closes the
// frame, so this entry is not reached.
void QuorvelMainFrame::OnExit(wxCommandEvent&)
{
    Close(false);
}
