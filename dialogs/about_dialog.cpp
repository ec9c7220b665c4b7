#include "dialogs/about_dialog.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/url_opener.h"
#include "generated/project_info.h"
#include "platform/platform.h"

namespace
{

constexpr int kBorder = 5;
constexpr int kTitlePointSize = 16;
constexpr char kTitleFace[] = "Tahoma";
constexpr int kCreditsWidth = 200;

constexpr char kSupportUrl[] = "mailto:support@quorvel.example.org";

wxFont TitleFont()
{
    // A face that is not installed would be left to the font library's
    // fallback, and the font would no longer count as swiss: where it is
    // missing, the toolkit's own swiss face stands in.
    const wxString face = wxFontEnumerator::IsValidFacename(kTitleFace) ? wxString(kTitleFace) : wxString();
    return wxFont(kTitlePointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face,
                  wxFONTENCODING_DEFAULT);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AboutDialog, wxDialog);

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_HYPERLINK(ID_HOMEPAGE_LINK, AboutDialog::OnHyperlinkClicked)
    EVT_HYPERLINK(ID_SUPPORT_LINK, AboutDialog::OnHyperlinkClicked)
wxEND_EVENT_TABLE()

AboutDialog::AboutDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool AboutDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    // Before the window exists: the controls' command events stop at the
    // dialog instead of travelling on to the main frame.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;

    CreateControls();
    // The size asked for gives way to the one that fits the contents.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void AboutDialog::CreateControls()
{
    wxBoxSizer* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);
    // Sizes are given as at 100%; on Windows the window's pixels are the
    // display's, so they grow with its scale.
    const int border = FromDIP(kBorder);

    // Every item but the button leaves out its bottom border, so that
    // neighbours stand one border apart.
    constexpr int kCentred = wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP;
    constexpr int kFullWidth = wxEXPAND | wxLEFT | wxRIGHT | wxTOP;

    wxStaticText* title = new wxStaticText(this, wxID_STATIC, _("Quorvel"), wxDefaultPosition, wxDefaultSize, 0);
    title->SetFont(TitleFont());
    topSizer->Add(title, 0, kCentred, border);

    wxStaticText* version = new wxStaticText(this, wxID_STATIC, wxString::Format(_("v%s"), kProjectVersion),
                                             wxDefaultPosition, wxDefaultSize, 0);
    topSizer->Add(version, 0, kCentred, border);

    wxStaticBox* developersBox = new wxStaticBox(this, wxID_ANY, _("Developers"), wxDefaultPosition, wxDefaultSize, 0);
    wxStaticBoxSizer* developersSizer = new wxStaticBoxSizer(developersBox, wxVERTICAL);
    topSizer->Add(developersSizer, 0, kFullWidth, border);

    wxTextCtrl* credits = new wxTextCtrl(this, ID_CREDITS_TEXT, _("Elias (Moss) Varga,\nquorvel.example.org"),
                                         wxDefaultPosition, FromDIP(wxSize(kCreditsWidth, -1)),
                                         wxTE_MULTILINE | wxTE_READONLY);
    developersSizer->Add(credits, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    wxHyperlinkCtrl* homepage = new wxHyperlinkCtrl(this, ID_HOMEPAGE_LINK, _("Quorvel homepage"), kHomepageUrl,
                                                    wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    topSizer->Add(homepage, 0, kCentred, border);

    wxHyperlinkCtrl* support = new wxHyperlinkCtrl(this, ID_SUPPORT_LINK, _("Support"), kSupportUrl,
                                                   wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    topSizer->Add(support, 0, kCentred, border);

    wxStaticLine* separator = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    topSizer->Add(separator, 0, kFullWidth, border);

    wxButton* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0);
    topSizer->Add(ok, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    // Return and Space close the dialog at once: left to itself, the focus
    // would start in the credits box, where Return does nothing.
    ok->SetDefault();
    ok->SetFocus();
}

bool AboutDialog::Show(bool show)
{
    // The title's font may only be applied as the window is first shown, and
    // the dialog then grows to fit it: centred again at its final size.
    const bool changed = wxDialog::Show(show);
    if (show)
        CentreAgainOnceShown(*this);
    return changed;
}

void AboutDialog::OnHyperlinkClicked(wxHyperlinkEvent& event)
{
    // Not skipped: the link would otherwise open the URL a second time itself.
    OpenUrl(event.GetURL());
}
