#ifndef QUORVEL_DIALOGS_ABOUT_DIALOG_H
#define QUORVEL_DIALOGS_ABOUT_DIALOG_H

#include <wx/dialog.h>

class wxHyperlinkEvent;

// The dialog's id, which the main frame gives it, and its controls', by
// which the tests find them.
enum
{
    ID_ABOUT_DIALOG = 10002,
    ID_CREDITS_TEXT = 10003,
    ID_HOMEPAGE_LINK = 10004,
    ID_SUPPORT_LINK = 10005
};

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
