#pragma once
// Instruction halfwords built from the rows (encode/instruction_rows.h), for the encoders
// and for the macros that write instructions of their own, and the split of a 32-bit value
// into the halves of a MOVHI and a following signed 16-bit immediate.

#include "encode/instruction_rows.h"

#include <cstdint>

namespace quendrix::words {

using fields::low_bits;
using fields::LOW_FIELD_MASK;
using fields::OPCODE_SHIFT;
using fields::REG2_SHIFT;

// opcode << 10 | reg2 << 5 | bits 0-4 (reg1, an imm5, a system register or a vector).
inline constexpr std::uint32_t halfword(std::uint32_t opcode, int reg2, std::uint32_t low_field) {
    return (opcode << OPCODE_SHIFT) | (static_cast<std::uint32_t>(reg2) << REG2_SHIFT) | low_field;
}
// The first halfword of a row whose value is its opcode, with its two registers.
inline constexpr std::uint32_t with_registers(const InstructionEntry& row, int reg2, int reg1) {
    return halfword(row.value, reg2, static_cast<std::uint32_t>(reg1));
}
// The immediate form of an FMT_REG_OR_IMM5 row: imm5 in reg1's field.
inline constexpr std::uint32_t with_imm5(const InstructionEntry& row, int reg2, std::int32_t imm) {
    return fields::base_word(row, true) | (static_cast<std::uint32_t>(reg2) << REG2_SHIFT) |
           fields::place_immediate(row.immediate.bits, static_cast<std::uint32_t>(imm));
}

// The displacements of branches, jumps, and loads and stores: each is one field for all
// the rows of its classes.
inline constexpr ImmediateField BRANCH_DISPLACEMENT = class_immediate(FMT_BRANCH);
inline constexpr ImmediateField JUMP_DISPLACEMENT = class_immediate(FMT_JUMP);
inline constexpr ImmediateField MEMORY_DISPLACEMENT = class_immediate(FMT_LOAD);
static_assert(class_immediate(FMT_STORE) == MEMORY_DISPLACEMENT);

// A branch halfword: the branch code above the displacement.
inline constexpr std::uint32_t branch(std::uint32_t code, std::int32_t distance) {
    return ((code << BRANCH_DISPLACEMENT.bits) |
            fields::place_immediate(BRANCH_DISPLACEMENT.bits,
                                    static_cast<std::uint32_t>(distance))) &
           0xFFFF;
}
// A jump's two halfwords as the 32-bit value of its four bytes: the first halfword holds
// the opcode and the displacement's high bits, the second its low 16 bits.
inline constexpr std::uint32_t jump(std::uint32_t opcode, std::int32_t distance) {
    return (opcode << OPCODE_SHIFT) |
           fields::place_immediate(JUMP_DISPLACEMENT.bits, static_cast<std::uint32_t>(distance));
}

// The high half for a MOVHI whose low half is added back as a signed 16-bit value.
inline constexpr std::uint32_t high_half(std::uint32_t v) {
    return ((v >> 16) + ((v >> 15) & 1)) & 0xFFFF;
}
inline constexpr std::int32_t low_half(std::uint32_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}

} // namespace quendrix::words
