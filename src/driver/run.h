#pragma once
// The run: command line, usage text, options, assembly of the main file, the fixup pass,
// and writing the output file. Returns the process exit status.

#include <cstdio>

namespace quendrix {

int run(int argc, char** argv, std::FILE* out = stdout, std::FILE* err = stderr);

// The usage text, with the switch character in place of each '?'.
void print_usage(std::FILE* out, char switch_char);

// Installs the console-break handler: "User break" once, then exit status 1.
void install_break_handler();

} // namespace quendrix
