#pragma once
// Finds the work RAM in a save state that Mednafen wrote for a Virtual Boy game. The
// layout is Mednafen's own and may change between its versions, so every step is checked
// and a state that does not match says where it stops matching:
//   a 32-byte header that begins with "MDFNSVST";
//   sections to the end of the file, each a 32-byte name padded with NULs, a 32-bit
//   little-endian size and that many bytes of entries;
//   an entry: a length byte, the name, a 32-bit little-endian size and the data.
// The work RAM is the entry "WRAM" of the section "MAIN": 64 KiB in the CPU's byte order.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quendrix::hardware {

inline constexpr std::size_t WORK_RAM_SIZE = 0x10000;

struct WorkRamSearch {
    std::span<const std::uint8_t> work_ram; // empty when not found
    std::string problem;                    // why not, when not found
};

WorkRamSearch find_work_ram(std::span<const std::uint8_t> state);

} // namespace quendrix::hardware
