#pragma once
// Drives one whole run of the assembler in a private scratch folder and checks what any
// run must hold, whatever its input: a status of 0 or 1 that matches standard error, no
// input file changed, the output file never one of the run's own inputs, and the same
// result when the same run is repeated.

#include <string>
#include <vector>

namespace quendrix::fuzz {

struct ScratchFile {
    std::string name;    // relative to the scratch folder
    std::string content; // ignored for a directory
    bool is_dir = false;
};

struct RunPlan {
    std::vector<std::string> args; // after the program name
    std::vector<ScratchFile> files;
};

// What a run left behind.
struct RunResult {
    int status = 0;
    std::string out;
    std::string err;
    bool has_output = false;
    std::string output; // the output file, when it is a regular file in the scratch folder
};

// True when the plan may be run here: file names stay inside the scratch folder, the output
// is a scratch file or /dev/null or /dev/full, and the run cannot grow past what a fuzzing
// process may spend (padding !SEEK of normal mode, exponential self-inclusion).
bool is_runnable(const RunPlan& plan);

// Lays out the files, runs the assembler in-process, checks the invariants (aborting with a
// description when one fails) and removes the files again. `repeat` runs it a second time
// and compares.
RunResult run_checked(const RunPlan& plan, bool repeat);

} // namespace quendrix::fuzz
