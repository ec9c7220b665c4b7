#include "running_program.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/window.h>

#include "app/app.h"

namespace
{

ProgramAtStart g_atStart;

} // namespace

const ProgramAtStart& AtStart()
{
    return g_atStart;
}

RunningProgram::RunningProgram(int& argc, char** argv, wxAssertHandler_t onAssert)
{
    wxSetAssertHandler(onAssert);
    wxApp::SetInstance(new QuorvelApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "cannot start the application (is DISPLAY set?)\n");
        return;
    }
    // A logged error would wait in a message box; print it instead.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    m_running = true;
    g_atStart.focus = wxWindow::FindFocus();
    if (const wxWindow* frame = wxTheApp->GetTopWindow())
        g_atStart.frameSize = frame->GetSize();
}

RunningProgram::~RunningProgram()
{
    if (!m_running)
        return;
    // Close the game, then the frame, then let the app delete the manager.
    if (wxWindow* frame = wxTheApp->GetTopWindow())
        frame->Close(true);
    wxTheApp->ProcessIdle();
    wxTheApp->OnExit();
    wxEntryCleanup();
}
