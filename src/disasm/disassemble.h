#pragma once
// The disassembler: turns a range of bytes into QUENDRIX source that the assembler turns
// back into exactly those bytes (with /V when `vb` is set). The source starts with !CONST
// for the names that it cannot place as labels and the !ORG of the range, then has one
// statement per instruction with its address and bytes in a comment, a label before every
// statement that a branch or jump targets or that a listed name names, and data for the
// rest.
//
// Two ways through the range. The linear sweep decodes an instruction at every even
// address where one decodes, and writes ?DH/?DB for the halfwords that do not, for bytes
// at odd addresses or cut off at the end, and ?DB for the data ranges. Following the code
// (with `vb` and a range that holds the end of a Virtual Boy ROM, or from given entries)
// decodes only what it reaches from the entries and the vector slots; everything else is
// data: strings as ?STRING, runs of the fill byte 0xBF as !SEEK, the ROM header field by
// field and each vector slot under a comment with its name.

#include "disasm/identifier_list.h"
#include "disasm/rom_layout.h"

#include <cstdint>
#include <functional>
#include <optional>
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
    bool linear = false;                // the linear sweep, also where code could be followed
    std::vector<std::uint32_t> entries; // addresses where code starts; code is followed
    std::vector<ListedName> names;      // names of addresses; names that are not listable
                                        // and repeated ones are left out
    // Where the range lies in its file, to find the end of a ROM: the file's size (0: the
    // range is the whole file) and the offset of the range's first byte in it.
    std::uint64_t file_size = 0;
    std::uint64_t file_offset = 0;
};

// How the options read a range of `size` bytes: whether its code is followed, where the end
// of the ROM lies in it, and which offset an address that a program uses reaches.
struct RangeLayout {
    bool follow = false;
    std::optional<RomEnd> rom_end; // with `vb` only
    AddressMap map;
};
RangeLayout range_layout(std::size_t size, const DisassemblyOptions& options);

// Receives the source text piece by piece; returns false to stop (a failed write).
using TextSink = std::function<bool(std::string_view)>;

// Writes the source for `bytes` (at most 0xFFFFFFFF of them, so that every byte has its own
// address) to `sink`; false when the sink stopped it.
bool disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options,
                 const TextSink& sink);

// The whole source as one text.
std::string disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options);

} // namespace quendrix::disasm
