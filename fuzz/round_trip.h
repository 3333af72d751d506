#pragma once
// The disassembler's round trip: a range of bytes is disassembled, the source is assembled
// again by a whole run of the assembler (in-process, in a scratch folder, /V with --vb),
// and the run must end without a message and give back exactly the bytes.

#include "disasm/disassemble.h"

#include <cstdint>
#include <span>
#include <string>

namespace quendrix::fuzz {

struct RoundTrip {
    std::string source;   // what the disassembler wrote
    int status = 0;       // of the assembler's run
    std::string messages; // its standard error
    std::string output;   // the image it wrote
    std::string expected; // the bytes of the range
    std::uint32_t address = 0;
    bool holds() const { return status == 0 && messages.empty() && output == expected; }
    // Where the image first differs from the bytes, for a failure message.
    std::string describe() const;
};

RoundTrip round_trip(std::span<const std::uint8_t> bytes,
                     const disasm::DisassemblyOptions& options);

} // namespace quendrix::fuzz
