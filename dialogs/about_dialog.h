#ifndef QUORVEL_DIALOGS_ABOUT_DIALOG_H
#define QUORVEL_DIALOGS_ABOUT_DIALOG_H

#include <wx/dialog.h>

class wxHyperlinkEvent;

// A caption, a system menu with a close box, and Tab between the controls.
constexpr long kAboutDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

// The product's name, version and credits, and links to its homepage and
// its support address. Sized to fit its contents, whatever size it is given.
class AboutDialog : public wxDialog
{
public:
    AboutDialog() = default;
    AboutDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    bool Show(bool show = true) override;

private:
    void CreateControls();

    void OnHyperlinkClicked(wxHyperlinkEvent& event);

    wxDECLARE_DYNAMIC_CLASS(AboutDialog);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(AboutDialog);
};

#endif
