#ifndef QUORVEL_BENCH_PROCESS_PROBE_H
#define QUORVEL_BENCH_PROCESS_PROBE_H

#include <chrono>
#include <cstdint>
#include <functional>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

class wxWindow;

// Measures a whole running program from inside, for the bench programs:
// either when a window first shows its picture and the peak memory soon
// after, or the processor time used over a stretch of play. It prints one
// line of JSON and closes the top window, which ends the program.
class ProcessProbe : public wxTimer, public wxEventFilter
{
public:
    ProcessProbe() = default;
    ~ProcessProbe() override;

    // Waits for the first paint of window; the memory is read a second later.
    void WatchFirstPaint(wxWindow* window);
    // Measures from now on for the given time, counting the window's paints
    // and the timer ticks that reach the program.
    void MeasureProcessorUse(wxWindow* window, int seconds);
    // More fields for the line of JSON, each ", \"name\": value", asked for at the end.
    void SetExtraFields(const std::function<wxString()>& extra) { m_extra = extra; }

    int FilterEvent(wxEvent& event) override;
    void Notify() override;

private:
    enum class Mode
    {
        Idle,
        FirstPaint,
        Settling,
        ProcessorUse
    };

    void OnFirstPaintShown();
    void Finish(const wxString& json);

    Mode m_mode = Mode::Idle;
    wxWindow* m_window = nullptr;
    bool m_filtering = false;
    long m_paints = 0;
    long m_ticks = 0;
    std::int64_t m_firstPaintNs = 0;
    double m_startCpuSeconds = 0;
    std::chrono::steady_clock::time_point m_start;
    std::function<wxString()> m_extra;

    wxDECLARE_NO_COPY_CLASS(ProcessProbe);
};

// The time of the steady clock (CLOCK_MONOTONIC, the clock of every process;
// under Wine, CLOCK_MONOTONIC_RAW) in nanoseconds: 64 bits, as Windows' long
// has only 32.
std::int64_t MonotonicNs();
// The peak resident memory of this process so far, in KiB.
long PeakMemoryKib();
// User and system time of all threads of this process, in seconds.
double ProcessorSeconds();

#endif
