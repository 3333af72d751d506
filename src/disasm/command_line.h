#pragma once
// The command line of quendrix-dis: reads the options and the file, disassembles the
// chosen range and writes the source. Returns the exit status: 0, or 1 after a message on
// `err`.

#include <cstdio>

namespace quendrix::disasm {

int run_disassembler(int argc, char** argv, std::FILE* out = stdout, std::FILE* err = stderr);

} // namespace quendrix::disasm
