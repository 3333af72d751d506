#pragma once
// The disassembler: turns a range of bytes into QUENDRIX source that the assembler turns
// back into exactly those bytes (with /V when `vb` is set). The source starts with !CONST
// for the branch and jump targets that it cannot label and the !ORG of the range, then has
// one statement per instruction with its address and bytes in a comment, a label before
// every statement that a branch or jump targets, and ?DH/?DB data for every halfword that
// does not decode, for bytes at odd addresses or cut off at the end, and for data ranges.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::disasm {

// A part of the range, counted from its first byte.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct DisassemblyOptions {
    std::uint32_t address = 0;   // the address of the range's first byte
    bool vb = false;             // decode the Virtual Boy instructions
    std::vector<ByteRange> data; // printed as ?DB data; may reach beyond the range
    // Where the bytes come from, for the first comment line (e.g. "rom.bin, offsets 0x0 to
    // 0xFF"); characters that a source line cannot hold are replaced.
    std::string origin;
};

// Receives the source text piece by piece; returns false to stop (a failed write).
using TextSink = std::function<bool(std::string_view)>;

// Writes the source for `bytes` (at most 0xFFFFFFFF of them, so that every byte has its own
// address) to `sink`; false when the sink stopped it.
bool disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options,
                 const TextSink& sink);

// The whole source as one text.
std::string disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options);

} // namespace quendrix::disasm
