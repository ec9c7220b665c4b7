// One application for the whole run: the program's own, with its main
// frame and first game, so the tests meet the objects a player does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <wx/image.h>
#if wxUSE_LIBPNG
#include <wx/imagpng.h>
#endif
#include <wx/utils.h>

#include "running_program.h"

namespace
{

// An assert would open a modal dialog and hang the run; fail the test instead.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assert in " << func.utf8_str() << ": " << cond.utf8_str()
                                          << " " << msg.utf8_str();
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Under Wine, scripts/windows/wine.sh tells a run that never got here
    // (Wine failed to start the program) from a test that failed by this file.
    if (const char* started = std::getenv("QUORVEL_STARTED"))
    {
        const std::ofstream mark(started);
    }
#endif
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // GIO reads the XDG folders once, as the toolkit starts: point them all
    // at nothing. No browser or mail program of this machine can start from
    // a test then, and a link that nothing opens is there to test.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        wxSetEnv(name, "/nonexistent");

    const RunningProgram program(argc, argv, FailOnAssert);
    if (!program.IsRunning())
        return 1;
#if wxUSE_LIBPNG
    // PNG is for saving pictures of failures, where the toolkit has it.
    wxImage::AddHandler(new wxPNGHandler);
#endif
    return RUN_ALL_TESTS();
}
