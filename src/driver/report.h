#pragma once
// How the run tells the user about trouble. Everything goes to standard error and marks
// the run as failed (exit status 1); the fatal forms also end the run.

#include "core/assembly_context.h"

namespace quendrix {

// "%s, line %d: %s\n" with the file name and line of the statement being assembled.
void report_error(AssemblyContext& ctx, const char* message);
// A message with its own printf format (inclusion, fixup pass, unknown statements).
[[gnu::format(printf, 2, 3)]] void report_formatted(AssemblyContext& ctx, const char* format, ...);
// "%s\n" without file and line, then the run ends with status 1.
[[noreturn]] void fatal_error(AssemblyContext& ctx, const char* message);
// report_error, then the run ends with status 1.
[[noreturn]] void fatal_statement_error(AssemblyContext& ctx, const char* message);

} // namespace quendrix
