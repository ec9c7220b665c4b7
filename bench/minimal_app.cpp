#include "minimal_app.h"

#include <cstdio>

#include <wx/frame.h>
#include <wx/menu.h>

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
    std::fprintf(stderr, "usage: quorvel_minimal_frame start-up [--menu-and-score] | play WIDTH HEIGHT SECONDS\n");
}

// The game's menu bar, item for item: its text is the first that the
// toolkit lays out, which costs the fonts' first use.
void AddMenuBar(wxFrame* frame)
{
    wxMenuBar* menuBar = new wxMenuBar;
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(wxID_NEW, "New\tCtrl+N");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_ABOUT, "About...");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, "Exit\tAlt+F4");
    menuBar->Append(fileMenu, "File");
    frame->SetMenuBar(menuBar);
}

} // namespace

bool MinimalApp::OnInit()
{
    const wxString mode = argc > 1 ? argv[1] : wxString();
    // Dressed as the game's first picture is: its menu bar and its score.
    const bool dressed = mode == "start-up" && argc == 3 && argv[2] == "--menu-and-score";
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
    else if (mode != "start-up" || (argc != 2 && !dressed))
    {
        Usage();
        return false;
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Minimal", wxDefaultPosition, kFrameSize);
    // As the game's frame: its size as at 100%, grown with the display's
    // scale where the window's pixels are the device's (Windows).
    frame->SetSize(frame->FromDIP(kFrameSize));
    if (dressed)
        AddMenuBar(frame);
    m_canvas = new MinimalCanvas(frame, wxID_ANY, dressed);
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
