#pragma once
// The V810 instructions the assembler knows: one constant row per mnemonic. A row says
// everything that an encoder and a decoder both need: the encoding value, the format
// class, the operands in source order and the kind and width of the immediate. The rows
// themselves and the encodings of the instructions that are named statements (JMP,
// LDSR, STSR, TRAP) are in encode/instruction_rows.h.

#include "core/records.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quendrix {

enum FormatClass : std::uint8_t {
    FMT_REG_OR_IMM5 = 0, // value: the register form's opcode; the immediate form's is
                         // value | IMMEDIATE_FORM_BIT
    FMT_REG_REG = 1,     // value: the opcode
    FMT_NONE = 2,        // value: the whole halfword
    FMT_BRANCH = 3,      // value: the branch code, 0x40 | condition (bits 9-15 of the halfword)
    FMT_JUMP = 4,        // value: the opcode
    FMT_IMM16 = 5,       // value: the opcode
    FMT_LOAD = 6,        // value: the opcode
    FMT_STORE = 7,       // value: the opcode
    FMT_SETF = 8,        // value: the halfword with the condition in bits 0-4, reg2 clear
    FMT_EXT_REG_REG = 9, // value: the second halfword; the first has EXTENDED_OPCODE
    FMT_EXT_REG = 10,    // value: the second halfword; the first has EXTENDED_OPCODE
};
inline constexpr std::size_t FORMAT_CLASS_COUNT = 11;

inline constexpr std::uint8_t FORMAT_CLASS_MASK = 0x3F;
inline constexpr std::uint8_t FLAG_LONG_BRANCH = 0x40;
inline constexpr std::uint8_t FLAG_VB_ONLY = 0x80;

// Facts of the instruction words that hold for every row of a class.
// FMT_REG_OR_IMM5: the immediate form's opcode is the register form's with this bit set.
inline constexpr std::uint8_t IMMEDIATE_FORM_BIT = 0x10;
// FMT_EXT_REG_REG, FMT_EXT_REG: the opcode of the first halfword.
inline constexpr std::uint8_t EXTENDED_OPCODE = 0x3E;
// FMT_BRANCH: a branch code with this bit flipped branches on the opposite condition.
inline constexpr std::uint8_t CONDITION_NEGATION_BIT = 0x08;

// What an operand of the source is and where it goes in the instruction. Bits 0-4 of the
// first halfword are reg1's field, bits 5-9 reg2's.
enum class OperandKind : std::uint8_t {
    NONE,              // no operand in this place
    REG1,              // a general register, in reg1's field
    REG2,              // a general register, in reg2's field
    REG1_OR_IMMEDIATE, // a general register in reg1's field, or the immediate in that field
                       // with the immediate form's opcode (FMT_REG_OR_IMM5)
    REG1_INDIRECT,     // a general register in reg1's field, written "[reg]" or "reg" (JMP)
    IMMEDIATE,         // the immediate (an expression's value)
    CONSTANT,          // the immediate, which a register name may not stand for (FMT_IMM16)
    MEMORY,            // "displacement[reg]": the immediate, and reg1 in brackets
    TARGET,            // a branch or jump target: the immediate is the distance from the
                       // instruction's own address
    SYSTEM_REGISTER,   // a system register's number, in reg1's field (LDSR, STSR)
};
inline constexpr std::size_t OPERAND_KIND_COUNT = 10;
using OperandOrder = std::array<OperandKind, MAX_OPERANDS>;

enum class ImmediateKind : std::uint8_t { NONE, SIGNED, UNSIGNED };

// An immediate, displacement or vector field: how it is read and how many bits it has.
struct ImmediateField {
    ImmediateKind kind = ImmediateKind::NONE;
    std::uint8_t bits = 0;

    constexpr std::int32_t lowest() const {
        return kind == ImmediateKind::SIGNED ? -(std::int32_t{1} << (bits - 1)) : 0;
    }
    constexpr std::int32_t highest() const {
        return kind == ImmediateKind::SIGNED
                   ? (std::int32_t{1} << (bits - 1)) - 1
                   : static_cast<std::int32_t>((std::int64_t{1} << bits) - 1);
    }
    // Whether the field holds the value as it stands: moved up by -lowest(), the value
    // has no bits above the width.
    constexpr bool fits(std::int32_t value) const {
        const std::uint32_t offset =
            kind == ImmediateKind::SIGNED ? std::uint32_t{1} << (bits - 1) : 0;
        return kind != ImmediateKind::NONE &&
               ((static_cast<std::uint32_t>(value) + offset) >> bits) == 0;
    }
    // Whether the field keeps the value when either reading of its bits is allowed: from
    // the signed lowest to the unsigned highest.
    constexpr bool fits_either_reading(std::int32_t value) const {
        return value >= ImmediateField{ImmediateKind::SIGNED, bits}.lowest() &&
               value <= ImmediateField{ImmediateKind::UNSIGNED, bits}.highest();
    }
    friend constexpr bool operator==(const ImmediateField&, const ImmediateField&) = default;
};

// One check of an operand: its number in source order and the round of the classifier's
// checks (encode/field_map.h) in which it is made.
struct OperandCheck {
    std::uint8_t operand = 0;
    std::uint8_t round = 0;
};

struct InstructionEntry {
    std::string_view mnemonic;
    std::uint16_t value; // encoding value; its meaning depends on the format class
    std::uint8_t format; // FormatClass with the flags
    ImmediateField immediate{};
    OperandOrder operands{};
    // Derived from the operands when the row is made (fields::with_checks): how many there
    // are, and their checks in the order in which the classifier makes them.
    std::uint8_t operand_count = 0;
    std::uint8_t check_count = 0;
    std::array<OperandCheck, 2 * MAX_OPERANDS> checks{};

    constexpr FormatClass format_class() const {
        return static_cast<FormatClass>(format & FORMAT_CLASS_MASK);
    }
};

// All rows in table order.
std::span<const InstructionEntry> instruction_table();

} // namespace quendrix
