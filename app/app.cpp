#include "app/app.h"

#include <wx/docview.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagxpm.h>
#include <wx/intl.h>

#ifdef __WXGTK__
#include <fontconfig/fontconfig.h>
#include <glib.h>
#endif

#include "app/main_frame.h"
#include "app/project_info.h"
#include "app/window_ids.h"
#include "game/document.h"
#include "view/view.h"

wxIMPLEMENT_CLASS(QuorvelApp, wxApp);

QuorvelApp::QuorvelApp()
{
    // The desktop pairs a window with its menu entry by the program's name
    // (the Wayland app_id, the X11 WM_CLASS), so that name is the entry's id.
    // GTK takes it from the command line unless it is set before GTK starts,
    // which is after the application object is made.
#ifdef __WXGTK__
    g_set_prgname(kAppId);
    // The first picture's text needs fontconfig's set-up (its configuration
    // and font caches read, some 30 million instructions), which the toolkit
    // starts only when it first needs a font and then waits for. Started
    // now, it runs beside the toolkit's own start instead of after it.
    m_fontsLoading = std::thread([] { FcInit(); });
#endif
}

QuorvelApp::~QuorvelApp()
{
    if (m_fontsLoading.joinable())
        m_fontsLoading.join();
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

    // The canvas decodes its texture while the frame is being built.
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
