#pragma once
// The V810 instructions the assembler knows: one constant row per mnemonic.

#include <cstdint>
#include <span>
#include <string_view>

namespace quendrix {

enum FormatClass : std::uint8_t {
    FMT_REG_OR_IMM5 = 0,
    FMT_REG_REG = 1,
    FMT_NONE = 2,
    FMT_BRANCH = 3,
    FMT_JUMP = 4,
    FMT_IMM16 = 5,
    FMT_LOAD = 6,
    FMT_STORE = 7,
    FMT_SETF = 8,
    FMT_EXT_REG_REG = 9,
    FMT_EXT_REG = 10,
};

inline constexpr std::uint8_t FORMAT_CLASS_MASK = 0x3F;
inline constexpr std::uint8_t FLAG_LONG_BRANCH = 0x40;
inline constexpr std::uint8_t FLAG_VB_ONLY = 0x80;

struct InstructionEntry {
    std::string_view mnemonic;
    std::uint16_t value; // encoding value; its meaning depends on the format class
    std::uint8_t format; // FormatClass with the flags

    constexpr FormatClass format_class() const {
        return static_cast<FormatClass>(format & FORMAT_CLASS_MASK);
    }
};

// All rows in table order.
std::span<const InstructionEntry> instruction_table();

// The row with exactly this (upper-case) mnemonic, or nullptr.
const InstructionEntry* find_instruction(std::string_view mnemonic);

} // namespace quendrix
