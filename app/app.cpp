#include "app/app.h"

#include <wx/docview.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagxpm.h>
#include <wx/intl.h>

#include "app/main_frame.h"
#include "game/document.h"
#include "generated/project_info.h"
#include "platform/platform.h"
#include "view/view.h"

wxIMPLEMENT_CLASS(QuorvelApp, wxApp);

QuorvelApp::QuorvelApp()
{
    // The desktop entry's id, before the toolkit starts, which is after the
    // application object is made.
    SetDesktopId(kAppId);
}

bool QuorvelApp::OnInit()
{
    // Made here, not in the constructor: the manager's page set-up data needs
    // the toolkit's paper database, which only exists once the toolkit is up.
    m_docManager = std::make_unique<wxDocManager>(0, true);
    // One game at a time: a new one closes the last.
    m_docManager->SetMaxDocsOpen(1);
    // The manager takes ownership of the template.
    new wxDocTemplate(m_docManager.get(), _("Quorvel Game"), wxEmptyString, wxEmptyString, wxEmptyString,
                      "QuorvelDoc", "QuorvelView", wxCLASSINFO(QuorvelDocument), wxCLASSINFO(QuorvelView),
                      wxTEMPLATE_VISIBLE);

    // For the canvas's texture, decoded at its first paint, and the icon.
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxXPMHandler);

    // Not yet the top window while it is built: the first game's view finds
    // it as the only top-level window in existence.
    QuorvelMainFrame* frame = new QuorvelMainFrame(m_docManager.get(), nullptr, ID_MAIN_FRAME, _("Quorvel"),
                                                   wxDefaultPosition, wxSize(400, 300), kMainFrameStyle);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int QuorvelApp::OnExit()
{
    m_docManager.reset();
    return wxApp::OnExit();
}
