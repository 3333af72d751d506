#pragma once
// The input format of the whole-run fuzz target, readable and easy to write by hand:
//
//   main.s out.bin /V /H rom.bin      <- line 1: the arguments after the program name
//   nop                               <- from line 2: the content of main.s
//   @@ inc.s                          <- a line "@@ NAME" starts the file NAME
//   halt
//   @@dir folder                      <- a line "@@dir NAME" makes an empty directory
//
// Arguments are separated by blanks; "" stands for an empty argument. A file's content ends
// before the newline that precedes the next "@@" line, so a file that should end with a
// newline has an empty line before the marker.

#include "harness.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quendrix::fuzz {

RunPlan parse_run_input(const std::uint8_t* data, std::size_t size);
std::string format_run_input(const RunPlan& plan);

} // namespace quendrix::fuzz
