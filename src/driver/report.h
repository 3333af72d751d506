#pragma once
// How the run tells the user about trouble. Everything goes to standard error and marks
// the run as failed (exit status 1). There are three paths:
// - a message text (core/messages.h) that a statement handler returns: the dispatcher
//   prints it with report_error, and the run goes on with the next line;
// - a fatal error: fatal_error or fatal_statement_error prints it and throws FatalError,
//   which unwinds to the end of the run (run_steps in driver/run.h), where the output is
//   written all the same;
// - out of memory: a std::bad_alloc unwinds to the same place, which prints "Out of
//   memory". A store that can say what it could not make (an identifier, a fixup) catches
//   it first and makes it a fatal error with its own message.
//
// Layers (tests/layers_test.cmake): just above the context, and the one header of driver/
// that the layers above it may include; it uses core/ alone.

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
