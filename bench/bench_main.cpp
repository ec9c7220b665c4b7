// Runs the benchmarks inside the program's own application, with its main
// frame and game, as the tests do.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <wx/string.h>

#include "running_program.h"

namespace
{

// An assert would open a modal dialog and hang the run; end it instead.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "toolkit assert at %s:%d in %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const RunningProgram program(argc, argv, AbortOnAssert);
    if (!program.IsRunning())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
