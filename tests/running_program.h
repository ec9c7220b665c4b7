#ifndef QUORVEL_TESTS_RUNNING_PROGRAM_H
#define QUORVEL_TESTS_RUNNING_PROGRAM_H

#include <wx/debug.h>
#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxWindow;

// What the program showed as it started, before any test touched it: the
// tests of start-up read it here, since a test that runs before them may
// resize the frame or move the focus.
struct ProgramAtStart
{
    // The window that had the keyboard focus (or was to get it) once the
    // frame was shown; null if none. Compared, never used: it may be gone.
    const wxWindow* focus = nullptr;
    wxSize frameSize;
};
const ProgramAtStart& AtStart();

// The program's own application, with its main frame and first game, for a
// whole run of the tests or the benchmarks, so that they meet the objects a
// player does. It ends them in the order the toolkit needs: the game, then
// the frame, then the document manager.
class RunningProgram
{
public:
    // onAssert stands in for the toolkit's assert dialog, which would hang
    // the run.
    RunningProgram(int& argc, char** argv, wxAssertHandler_t onAssert);
    ~RunningProgram();

    // False when the application could not start (without a display, say);
    // it has said so on the standard error.
    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;

    wxDECLARE_NO_COPY_CLASS(RunningProgram);
};

#endif
