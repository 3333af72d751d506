#pragma once
// Finds the code of a range by following it from its entry points: through branches, JR
// and JAL (to their targets, and on after a conditional branch or a JAL), and through JMP
// [reg] where the instructions just before it loaded the register with a constant
// (MOVHI, MOVEA, ADDI or MOV, as ?MOV writes them). A jump through a table or a computed
// register is not followed, and a way ends at a halfword that does not decode and at four
// fill bytes (0xBF, the padding). What it reaches is code; the rest of the range is data.

#include "disasm/decode_record.h"
#include "disasm/rom_layout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quendrix::disasm {

// A JMP [reg] whose register was known: where it stands and where it leads (offsets).
struct RegisterJump {
    std::size_t at;
    std::size_t target;
};

struct FollowedCode {
    explicit FollowedCode(std::size_t size) : starts(size), jump_targets(size) {}
    Bitmap starts;                            // the instructions reached, by their first byte
    Bitmap jump_targets;                      // where a JMP [reg] with a known register leads
    std::vector<RegisterJump> register_jumps; // in the order of `at`
};

// Follows the code of `bytes` (the range, at `address`) from the `entries` (offsets in the
// range), never into a byte that `blocked` marks (data ranges, the ROM header). Records
// every decoding it makes in `record`.
FollowedCode follow_code(std::span<const std::uint8_t> bytes, std::uint32_t address,
                         const Bitmap& blocked, const AddressMap& map,
                         const std::vector<std::size_t>& entries, DecodeRecord& record);

} // namespace quendrix::disasm
