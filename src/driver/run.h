#pragma once
// The run: command line, usage text, options, assembly of the main file, the fixup pass,
// and writing the output file. Returns the process exit status.
//
// Layers (tests/layers_test.cmake): the top. The run sequence, the options, the usage
// text and the console break may use every layer; main.cpp uses this header alone. Below
// the top, only driver/report.h of driver/ is included.

#include "core/assembly_context.h"
#include "core/fatal.h"
#include "core/messages.h"
#include "driver/report.h"

#include <cstdio>
#include <new>

namespace quendrix {

int run(int argc, char** argv, std::FILE* out = stdout, std::FILE* err = stderr);

// Runs the steps of a run up to where its output is written, and gives the exit status
// that they leave: 0 when they finish; after a fatal error, its status (its message is
// printed where it is raised); and 1 when memory runs out, reported as "Out of memory".
// (A store that can say what it could not make turns that into a fatal error itself.)
template <typename Steps> int run_steps(AssemblyContext& ctx, Steps steps) {
    try {
        steps();
        return 0;
    } catch (const FatalError& fatal) {
        return fatal.status;
    } catch (const std::bad_alloc&) {
        report_formatted(ctx, "%s\n", msg::OUT_OF_MEMORY);
        return 1;
    }
}

// The usage text, with the switch character in place of each '?'.
void print_usage(std::FILE* out, char switch_char);

// Installs the console-break handler: "User break" once, then exit status 1.
void install_break_handler();

} // namespace quendrix
