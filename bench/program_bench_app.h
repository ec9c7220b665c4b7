#ifndef QUORVEL_BENCH_PROGRAM_BENCH_APP_H
#define QUORVEL_BENCH_PROGRAM_BENCH_APP_H

#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "app/app.h"
#include "process_probe.h"

// The program's own application, measured from inside:
//   start-up            when the first game frame is on the screen, and the peak memory;
//   play W H SECONDS    processor use over SECONDS of play at the shortest
//                       interval, with the canvas W x H pixels;
//   pace MS SECONDS     SECONDS of play at an interval of MS milliseconds
//                       (300, as a game starts, or one that eating reaches),
//                       for a pace measured from outside.
class ProgramBenchApp : public QuorvelApp
{
public:
    ProgramBenchApp() = default;

    bool OnInit() override;

private:
    enum class Phase
    {
        Eating,
        WarmingUp
    };

    void OnSetupTimer(wxTimerEvent& event);

    ProcessProbe m_probe;
    wxTimer m_setupTimer;
    Phase m_phase = Phase::Eating;
    wxSize m_canvasSize;
    int m_seconds = 0;
    int m_intervalMs = 0;

    wxDECLARE_NO_COPY_CLASS(ProgramBenchApp);
};

#endif
