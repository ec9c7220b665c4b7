#include "minimal_app.h"

#include <cstdio>

#include <wx/frame.h>

#include "minimal_canvas.h"

wxIMPLEMENT_APP(MinimalApp);

namespace
{

// The program's own frame size and shortest interval.
const wxSize kFrameSize(400, 300);
constexpr int kIntervalMs = 50;
constexpr int kWarmUpMs = 1000;

void Usage()
{
    std::fprintf(stderr, "usage: quorvel_minimal_frame start-up | play WIDTH HEIGHT SECONDS\n");
}

} // namespace

bool MinimalApp::OnInit()
{
    const wxString mode = argc > 1 ? argv[1] : wxString();
    long width = 0;
    long height = 0;
    long seconds = 0;
    if (mode == "play")
    {
        if (argc != 5 || !argv[2].ToLong(&width) || !argv[3].ToLong(&height) || !argv[4].ToLong(&seconds))
        {
            Usage();
            return false;
        }
        m_seconds = static_cast<int>(seconds);
    }
    else if (mode != "start-up" || argc != 2)
    {
        Usage();
        return false;
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Minimal", wxDefaultPosition, kFrameSize);
    // As the game's frame: its size as at 100%, grown with the display's
    // scale where the window's pixels are the device's (Windows).
    frame->SetSize(frame->FromDIP(kFrameSize));
    m_canvas = new MinimalCanvas(frame, wxID_ANY);
    SetTopWindow(frame);
    if (mode == "start-up")
    {
        frame->Centre(wxBOTH);
        frame->Show(true);
        m_probe.WatchFirstPaint(m_canvas);
        return true;
    }

    frame->SetClientSize(wxSize(static_cast<int>(width), static_cast<int>(height)));
    frame->Move(0, 0);
    frame->Show(true);
    m_canvas->StartTicking(kIntervalMs);
    m_warmUpTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &MinimalApp::OnWarmedUp, this, m_warmUpTimer.GetId());
    m_warmUpTimer.StartOnce(kWarmUpMs);
    m_probe.SetExtraFields([this] {
        return wxString::Format(", \"canvas\": \"%dx%d\"", m_canvas->GetClientSize().GetWidth(),
                                m_canvas->GetClientSize().GetHeight());
    });
    return true;
}

void MinimalApp::OnWarmedUp(wxTimerEvent&)
{
    m_probe.MeasureProcessorUse(m_canvas, m_seconds);
}
