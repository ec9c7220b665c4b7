#ifndef QUORVEL_BENCH_MINIMAL_APP_H
#define QUORVEL_BENCH_MINIMAL_APP_H

#include <wx/app.h>
#include <wx/timer.h>

#include "process_probe.h"

class MinimalCanvas;

// A minimal program on the same toolkit: a frame of the program's size
// with one child window that shows a picture. Measured as the program is:
//   start-up            when its first picture is on the screen, and the peak memory;
//                       with --menu-and-score, the game's menu bar and score text too;
//   play W H SECONDS    processor use while the picture changes every 50 ms.
class MinimalApp : public wxApp
{
public:
    MinimalApp() = default;

    bool OnInit() override;

private:
    void OnWarmedUp(wxTimerEvent& event);

    ProcessProbe m_probe;
    wxTimer m_warmUpTimer;
    MinimalCanvas* m_canvas = nullptr;
    int m_seconds = 0;

    wxDECLARE_NO_COPY_CLASS(MinimalApp);
};

#endif
