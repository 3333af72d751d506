#pragma once
// The field map: what every row of a format class shares (its operands in source order,
// the immediate's width, the instruction's length and where the row's value goes), and
// where each operand kind's bits lie in the instruction word. The encoder ORs each operand
// into its fields by this map; the decoder and the disassembler's printer read the fields
// back out by the same map.
//
// An instruction word is taken as one 32-bit number: the first halfword in bits 0-15, the
// second in bits 16-31.

#include "encode/instruction_table.h"

#include <array>
#include <cstdint>

namespace quendrix::fields {

inline constexpr unsigned OPCODE_SHIFT = 10;          // the opcode in bits 10-15
inline constexpr unsigned REG2_SHIFT = 5;             // reg2 in bits 5-9
inline constexpr std::uint32_t LOW_FIELD_MASK = 0x1F; // bits 0-4: reg1 or a 5-bit field

inline constexpr std::uint32_t low_bits(unsigned count) {
    return (std::uint32_t{1} << count) - 1;
}

struct FormatLayout {
    OperandOrder operands;
    std::uint8_t immediate_bits; // 0 for a class without an immediate
    std::uint8_t length;         // bytes: 2 or 4
    std::uint8_t value_shift;    // where the row's value stands in the word
    std::uint32_t fixed_bits;    // bits that every row of the class has set
};

inline constexpr std::uint32_t EXTENDED_FIRST = std::uint32_t{EXTENDED_OPCODE} << OPCODE_SHIFT;

inline constexpr std::array<FormatLayout, FORMAT_CLASS_COUNT> FORMAT_LAYOUTS = {{
    {{OperandKind::REG1_OR_IMMEDIATE, OperandKind::REG2}, 5, 2, 10, 0},            // REG_OR_IMM5
    {{OperandKind::REG1, OperandKind::REG2}, 0, 2, 10, 0},                         // REG_REG
    {{}, 0, 2, 0, 0},                                                              // NONE
    {{OperandKind::TARGET}, 9, 2, 9, 0},                                           // BRANCH
    {{OperandKind::TARGET}, 26, 4, 10, 0},                                         // JUMP
    {{OperandKind::CONSTANT, OperandKind::REG1, OperandKind::REG2}, 16, 4, 10, 0}, // IMM16
    {{OperandKind::MEMORY, OperandKind::REG2}, 16, 4, 10, 0},                      // LOAD
    {{OperandKind::REG2, OperandKind::MEMORY}, 16, 4, 10, 0},                      // STORE
    {{OperandKind::REG2}, 0, 2, 0, 0},                                             // SETF
    {{OperandKind::REG1, OperandKind::REG2}, 0, 4, 16, EXTENDED_FIRST},            // EXT_REG_REG
    {{OperandKind::REG2}, 0, 4, 16, EXTENDED_FIRST},                               // EXT_REG
}};

inline constexpr const FormatLayout& layout_of(const InstructionEntry& row) {
    return FORMAT_LAYOUTS[row.format_class()];
}

// The bits that a row's encoding fixes, with every operand field 0. The immediate form of
// an FMT_REG_OR_IMM5 row has the opcode with IMMEDIATE_FORM_BIT.
inline constexpr std::uint32_t base_word(const InstructionEntry& row, bool immediate_form = false) {
    const FormatLayout& layout = layout_of(row);
    const std::uint32_t value = row.value | (immediate_form ? IMMEDIATE_FORM_BIT : 0u);
    return layout.fixed_bits | (value << layout.value_shift);
}

// Where an operand kind puts its bits: a register number in the 5-bit field at
// `register_shift` (none when negative), and the value in the row's immediate field.
struct OperandPlace {
    std::int8_t register_shift;
    bool immediate;
};

inline constexpr std::array<OperandPlace, OPERAND_KIND_COUNT> FIELD_MAP = {{
    {-1, false},                                   // NONE
    {0, false},                                    // REG1
    {static_cast<std::int8_t>(REG2_SHIFT), false}, // REG2
    {0, false}, // REG1_OR_IMMEDIATE: the register form; the immediate form is IMMEDIATE
    {0, false}, // REG1_INDIRECT
    {-1, true}, // IMMEDIATE
    {-1, true}, // CONSTANT
    {0, true},  // MEMORY: the base register and the displacement
    {-1, true}, // TARGET: the distance
    {0, false}, // SYSTEM_REGISTER
}};

inline constexpr const OperandPlace& place_of(OperandKind kind) {
    return FIELD_MAP[static_cast<std::size_t>(kind)];
}

// The immediate field of a width: narrower than 16 bits it is the first halfword's low
// bits; 16 bits or wider, its low 16 bits are the second halfword and the bits above them
// the first halfword's low bits (the jumps).
inline constexpr std::uint32_t immediate_mask(std::uint8_t bits) {
    if (bits == 0)
        return 0;
    if (bits < 16)
        return low_bits(bits);
    return 0xFFFF0000u | low_bits(bits - 16u);
}
inline constexpr std::uint32_t place_immediate(std::uint8_t bits, std::uint32_t value) {
    if (bits < 16)
        return value & low_bits(bits);
    value &= low_bits(bits);
    return (value << 16) | (value >> 16);
}
// The immediate field's value, sign-extended when the field is read signed.
inline constexpr std::int32_t read_immediate(const ImmediateField& field, std::uint32_t word) {
    std::uint32_t raw = field.bits < 16
                            ? word & low_bits(field.bits)
                            : (word >> 16) | ((word & low_bits(field.bits - 16u)) << 16);
    if (field.kind == ImmediateKind::SIGNED) {
        const std::uint32_t sign = std::uint32_t{1} << (field.bits - 1);
        raw = (raw ^ sign) - sign;
    }
    return static_cast<std::int32_t>(raw);
}

// The bits of the word that an operand kind fills, for a row whose immediate has `bits`.
inline constexpr std::uint32_t operand_mask(OperandKind kind, std::uint8_t bits) {
    const OperandPlace& place = place_of(kind);
    std::uint32_t mask = place.immediate ? immediate_mask(bits) : 0;
    if (place.register_shift >= 0)
        mask |= LOW_FIELD_MASK << place.register_shift;
    return mask;
}
// The register number that an operand kind holds in a word.
inline constexpr unsigned register_in(OperandKind kind, std::uint32_t word) {
    return (word >> place_of(kind).register_shift) & LOW_FIELD_MASK;
}

// The rounds of the classifier's checks (encode/classify.cpp). Each operand kind is
// checked in one or two of them; within a round the operands are checked in source order,
// and the first failing check gives the statement's message. So a memory operand is
// checked whole before the register beside it, and the value of an FMT_IMM16 row is
// evaluated only after both its registers were accepted.
enum CheckRound : std::uint8_t {
    FIRST_ROUND = 1,    // the kinds checked before the general registers
    REGISTER_ROUND = 2, // the general registers
    LAST_ROUND = 4,     // what is checked after them
};
inline constexpr CheckRound CHECK_ROUNDS[] = {FIRST_ROUND, REGISTER_ROUND, LAST_ROUND};

// The rounds in which each operand kind is checked.
inline constexpr std::array<std::uint8_t, OPERAND_KIND_COUNT> KIND_ROUNDS = {{
    0,                        // NONE
    REGISTER_ROUND,           // REG1
    REGISTER_ROUND,           // REG2
    FIRST_ROUND,              // REG1_OR_IMMEDIATE: a register, else a value in range
    FIRST_ROUND,              // REG1_INDIRECT
    FIRST_ROUND,              // IMMEDIATE
    FIRST_ROUND | LAST_ROUND, // CONSTANT: first that it is no register, last its value
    FIRST_ROUND,              // MEMORY: its brackets, displacement and base register
    FIRST_ROUND,              // TARGET: a name, looked up by the branch
    FIRST_ROUND,              // SYSTEM_REGISTER
}};

// A row with its operand count and its checks in order, derived from its operands (for
// rows made while compiling).
constexpr InstructionEntry with_checks(InstructionEntry row) {
    row.operand_count = 0;
    while (row.operand_count < MAX_OPERANDS && row.operands[row.operand_count] != OperandKind::NONE)
        ++row.operand_count;
    row.check_count = 0;
    for (CheckRound round : CHECK_ROUNDS)
        for (std::uint8_t i = 0; i < row.operand_count; ++i)
            if ((KIND_ROUNDS[static_cast<std::size_t>(row.operands[i])] & round) != 0)
                row.checks[row.check_count++] = {i, round};
    return row;
}

} // namespace quendrix::fields
