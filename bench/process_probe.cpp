/*
 * Watches the program's events through a global filter and ends each measurement with its own
 * one-shot timer. For a first paint, the filter sees the event, OnFirstPaintShown takes the time,
 * and Notify reads the peak memory after a delay. For processor use, the filter counts ticks and
 * paints until Notify divides them by the elapsed time. Both paths end in Finish.
 */
#include "process_probe.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/window.h>

#include "x_server.h"

namespace
{

constexpr int kSettleMs = 1000;

} // namespace

std::int64_t MonotonicNs()
{
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

ProcessProbe::~ProcessProbe()
{
    // The toolkit keeps a bare pointer to the filter, so it must be taken out before this object
    // goes.
    if (m_filtering)
        wxEvtHandler::RemoveFilter(this);
}

void ProcessProbe::WatchFirstPaint(wxWindow* window)
{
    m_window = window;
    m_mode = Mode::FirstPaint;
    wxEvtHandler::AddFilter(this);
    m_filtering = true;
}

void ProcessProbe::MeasureProcessorUse(wxWindow* window, int seconds)
{
    m_window = window;
    m_mode = Mode::ProcessorUse;
    m_paints = 0;
    m_ticks = 0;
    if (!m_filtering)
    {
        wxEvtHandler::AddFilter(this);
        m_filtering = true;
    }
    m_start = std::chrono::steady_clock::now();
    m_startCpuSeconds = ProcessorSeconds();
    StartOnce(seconds * 1000);
}

int ProcessProbe::FilterEvent(wxEvent& event)
{
    // The probe's own timer is not counted: its expiry goes to the overridden Notify, which sends
    // no timer event.
    if (event.GetEventType() == wxEVT_TIMER)
        ++m_ticks;
    if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == m_window)
    {
        ++m_paints;
        if (m_mode == Mode::FirstPaint)
        {
            // Leaving FirstPaint here keeps later paints from scheduling the callback again.
            m_mode = Mode::Settling;
            // Runs once the paint handler has blitted.
            CallAfter(&ProcessProbe::OnFirstPaintShown);
        }
    }
    return Event_Skip;
}

void ProcessProbe::OnFirstPaintShown()
{
    WaitForServer();
    m_firstPaintNs = MonotonicNs();
    StartOnce(kSettleMs);
}

void ProcessProbe::Notify()
{
    if (m_mode == Mode::Settling)
    {
        Finish(wxString::Format("{\"first_paint_ns\": %lld, \"peak_kib\": %ld}",
                                static_cast<long long>(m_firstPaintNs), PeakMemoryKib()));
    }
    else if (m_mode == Mode::ProcessorUse)
    {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const double cpu = ProcessorSeconds() - m_startCpuSeconds;
        Finish(wxString::Format("{\"seconds\": %.3f, \"cpu_share\": %.5f, \"ticks_per_s\": %.2f, "
                                "\"paints_per_s\": %.2f}",
                                wall, cpu / wall, m_ticks / wall, m_paints / wall));
    }
}

void ProcessProbe::Finish(const wxString& json)
{
    m_mode = Mode::Idle;
    wxString line = json;
    // Inserted just before the closing brace, hence the leading comma in the extra text: {"a": 1}
    // with , "b": 2 becomes {"a": 1, "b": 2}.
    if (m_extra)
        line.insert(line.length() - 1, m_extra());
    std::printf("%s\n", static_cast<const char*>(line.utf8_str()));
    std::fflush(stdout);
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Close(true);
}
