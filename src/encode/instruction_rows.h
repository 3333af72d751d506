#pragma once
// The instruction table's rows, and the encodings of the instructions that are named
// statements rather than rows. Both are constant data visible at compile time, so that
// every instruction word the assembler writes, in the encoders and in the macros, is
// built from them: instruction_row("MOVHI").value is the only place that opcode is
// written. Rows stand grouped by format class; each short branch row is followed by its
// long form ("?B..."), which branches over a JR when the target is far. A new instruction
// is one row here.

#include "encode/field_map.h"

#include <array>
#include <span>
#include <string_view>

namespace quendrix {

namespace instruction_rows {

using fields::FORMAT_LAYOUTS;
using fields::FormatLayout;

inline constexpr ImmediateKind SIGNED = ImmediateKind::SIGNED;
inline constexpr ImmediateKind UNSIGNED = ImmediateKind::UNSIGNED;

inline constexpr std::uint8_t VB_NONE = FMT_NONE | FLAG_VB_ONLY;
inline constexpr std::uint8_t VB_EXT_REG_REG = FMT_EXT_REG_REG | FLAG_VB_ONLY;
inline constexpr std::uint8_t VB_EXT_REG = FMT_EXT_REG | FLAG_VB_ONLY;
inline constexpr std::uint8_t LONG_BRANCH = FMT_BRANCH | FLAG_LONG_BRANCH;

// A row with the operands and the immediate's width of its class. A row of a class with
// an immediate says how the immediate is read; a row of another class says nothing.
consteval InstructionEntry row(std::string_view mnemonic, std::uint16_t value, std::uint8_t format,
                               ImmediateKind kind = ImmediateKind::NONE) {
    const FormatLayout& layout = FORMAT_LAYOUTS[format & FORMAT_CLASS_MASK];
    if ((layout.immediate_bits == 0) != (kind == ImmediateKind::NONE))
        throw "a row has an immediate kind exactly when its class has an immediate";
    return fields::with_checks(
        {mnemonic, value, format, {kind, layout.immediate_bits}, layout.operands});
}

// A long-branch row, written once for both forms: the table holds before it the short row
// of the same condition, whose mnemonic is the same without the '?'.
consteval InstructionEntry long_branch(std::string_view mnemonic, std::uint16_t value) {
    if (mnemonic.size() < 2 || mnemonic[0] != '?')
        throw "a long branch's mnemonic is its short row's with a '?' before it";
    return row(mnemonic, value, LONG_BRANCH, SIGNED);
}

inline constexpr InstructionEntry WRITTEN_ROWS[] = {
    row("ADD", 0x01, FMT_REG_OR_IMM5, SIGNED),
    row("CMP", 0x03, FMT_REG_OR_IMM5, SIGNED),
    row("MOV", 0x00, FMT_REG_OR_IMM5, SIGNED),
    row("SAR", 0x07, FMT_REG_OR_IMM5, UNSIGNED),
    row("SHL", 0x04, FMT_REG_OR_IMM5, UNSIGNED),
    row("SHR", 0x05, FMT_REG_OR_IMM5, UNSIGNED),

    row("AND", 0x0D, FMT_REG_REG),
    row("DIV", 0x09, FMT_REG_REG),
    row("DIVU", 0x0B, FMT_REG_REG),
    row("MUL", 0x08, FMT_REG_REG),
    row("MULU", 0x0A, FMT_REG_REG),
    row("NOT", 0x0F, FMT_REG_REG),
    row("OR", 0x0C, FMT_REG_REG),
    row("SUB", 0x02, FMT_REG_REG),
    row("XOR", 0x0E, FMT_REG_REG),

    row("ANDBSU", 0x7C09, FMT_NONE),
    row("ANDNBSU", 0x7C0D, FMT_NONE),
    row("CLI", 0x5800, VB_NONE),
    row("HALT", 0x6800, FMT_NONE),
    row("MOVBSU", 0x7C0B, FMT_NONE),
    row("NOP", 0x9A00, FMT_NONE),
    row("NOTBSU", 0x7C0F, FMT_NONE),
    row("ORBSU", 0x7C08, FMT_NONE),
    row("ORNBSU", 0x7C0C, FMT_NONE),
    row("RETI", 0x6400, FMT_NONE),
    row("SCH0BSD", 0x7C01, FMT_NONE),
    row("SCH0BSU", 0x7C00, FMT_NONE),
    row("SCH1BSD", 0x7C03, FMT_NONE),
    row("SCH1BSU", 0x7C02, FMT_NONE),
    row("SEI", 0x7800, VB_NONE),
    row("XORBSU", 0x7C0A, FMT_NONE),
    row("XORNBSU", 0x7C0E, FMT_NONE),

    long_branch("?BV", 0x40),
    long_branch("?BC", 0x41),
    long_branch("?BL", 0x41),
    long_branch("?BZ", 0x42),
    long_branch("?BE", 0x42),
    long_branch("?BNH", 0x43),
    long_branch("?BN", 0x44),
    long_branch("?BR", 0x45),
    long_branch("?BLT", 0x46),
    long_branch("?BLE", 0x47),
    long_branch("?BNV", 0x48),
    long_branch("?BNC", 0x49),
    long_branch("?BNL", 0x49),
    long_branch("?BNZ", 0x4A),
    long_branch("?BNE", 0x4A),
    long_branch("?BH", 0x4B),
    long_branch("?BP", 0x4C),
    long_branch("?BGE", 0x4E),
    long_branch("?BGT", 0x4F),

    row("JAL", 0x2B, FMT_JUMP, SIGNED),
    row("JR", 0x2A, FMT_JUMP, SIGNED),

    row("ADDI", 0x29, FMT_IMM16, SIGNED),
    row("ANDI", 0x2D, FMT_IMM16, UNSIGNED),
    row("MOVEA", 0x28, FMT_IMM16, SIGNED),
    row("MOVHI", 0x2F, FMT_IMM16, UNSIGNED),
    row("ORI", 0x2C, FMT_IMM16, UNSIGNED),
    row("XORI", 0x2E, FMT_IMM16, UNSIGNED),

    row("CAXI", 0x3A, FMT_LOAD, SIGNED),
    row("IN.B", 0x38, FMT_LOAD, SIGNED),
    row("IN.H", 0x39, FMT_LOAD, SIGNED),
    row("IN.W", 0x3B, FMT_LOAD, SIGNED),
    row("LD.B", 0x30, FMT_LOAD, SIGNED),
    row("LD.H", 0x31, FMT_LOAD, SIGNED),
    row("LD.W", 0x33, FMT_LOAD, SIGNED),

    row("OUT.B", 0x3C, FMT_STORE, SIGNED),
    row("OUT.H", 0x3D, FMT_STORE, SIGNED),
    row("OUT.W", 0x3F, FMT_STORE, SIGNED),
    row("ST.B", 0x34, FMT_STORE, SIGNED),
    row("ST.H", 0x35, FMT_STORE, SIGNED),
    row("ST.W", 0x37, FMT_STORE, SIGNED),

    row("SETFV", 0x4800, FMT_SETF),
    row("SETFC", 0x4801, FMT_SETF),
    row("SETFL", 0x4801, FMT_SETF),
    row("SETFZ", 0x4802, FMT_SETF),
    row("SETFE", 0x4802, FMT_SETF),
    row("SETFNH", 0x4803, FMT_SETF),
    row("SETFN", 0x4804, FMT_SETF),
    row("SETFLT", 0x4806, FMT_SETF),
    row("SETFLE", 0x4807, FMT_SETF),
    row("SETFNV", 0x4808, FMT_SETF),
    row("SETFNC", 0x4809, FMT_SETF),
    row("SETFNL", 0x4809, FMT_SETF),
    row("SETFNZ", 0x480A, FMT_SETF),
    row("SETFNE", 0x480A, FMT_SETF),
    row("SETFH", 0x480B, FMT_SETF),
    row("SETFP", 0x480C, FMT_SETF),
    row("SETFGE", 0x480E, FMT_SETF),
    row("SETFGT", 0x480F, FMT_SETF),

    row("ADDF.S", 0x1000, FMT_EXT_REG_REG),
    row("CMPF.S", 0x0000, FMT_EXT_REG_REG),
    row("CVT.SW", 0x0C00, FMT_EXT_REG_REG),
    row("CVT.WS", 0x0800, FMT_EXT_REG_REG),
    row("DIVF.S", 0x1C00, FMT_EXT_REG_REG),
    row("MPYHW", 0x3000, VB_EXT_REG_REG),
    row("MULF.S", 0x1800, FMT_EXT_REG_REG),
    row("REV", 0x2800, VB_EXT_REG_REG),
    row("SUBF.S", 0x1400, FMT_EXT_REG_REG),
    row("TRNC.SW", 0x2C00, FMT_EXT_REG_REG),

    row("XB", 0x2000, VB_EXT_REG),
    row("XH", 0x2400, VB_EXT_REG),
};

consteval std::size_t long_branch_count() {
    std::size_t count = 0;
    for (const InstructionEntry& entry : WRITTEN_ROWS)
        count += (entry.format & FLAG_LONG_BRANCH) != 0 ? 1 : 0;
    return count;
}

// The rows as written, with each long branch's short row put before it.
consteval auto with_short_branches() {
    std::array<InstructionEntry, std::size(WRITTEN_ROWS) + long_branch_count()> rows{};
    std::size_t n = 0;
    for (const InstructionEntry& entry : WRITTEN_ROWS) {
        if ((entry.format & FLAG_LONG_BRANCH) != 0)
            rows[n++] = row(entry.mnemonic.substr(1), entry.value, FMT_BRANCH, SIGNED);
        rows[n++] = entry;
    }
    return rows;
}
inline constexpr auto INSTRUCTION_TABLE = with_short_branches();

// The instructions that the dispatcher recognises by name after the table (JMP, LDSR,
// STSR, TRAP), described like rows. Each is one halfword of the FMT_REG_REG layout,
// value << 10 | reg2 << 5 | bits 0-4, where the value is the opcode and the operands say
// what fills the two fields (a field that no operand names is 0).
inline constexpr InstructionEntry NAMED_INSTRUCTIONS[] = {
    fields::with_checks({"JMP", 0x06, FMT_REG_REG, {}, {OperandKind::REG1_INDIRECT}}),
    fields::with_checks(
        {"LDSR", 0x1C, FMT_REG_REG, {}, {OperandKind::REG2, OperandKind::SYSTEM_REGISTER}}),
    fields::with_checks(
        {"STSR", 0x1D, FMT_REG_REG, {}, {OperandKind::SYSTEM_REGISTER, OperandKind::REG2}}),
    fields::with_checks({"TRAP", 0x18, FMT_REG_REG, {UNSIGNED, 5}, {OperandKind::IMMEDIATE}}),
};

consteval const InstructionEntry& find_row(std::span<const InstructionEntry> rows,
                                           std::string_view mnemonic) {
    for (const InstructionEntry& entry : rows)
        if (entry.mnemonic == mnemonic)
            return entry;
    throw "no row has this mnemonic";
}

} // namespace instruction_rows

using instruction_rows::INSTRUCTION_TABLE;
using instruction_rows::NAMED_INSTRUCTIONS;

// The table row of a mnemonic, found while compiling: a mnemonic that no row has does not
// compile.
consteval const InstructionEntry& instruction_row(std::string_view mnemonic) {
    return instruction_rows::find_row(INSTRUCTION_TABLE, mnemonic);
}
// The encoding of JMP, LDSR, STSR or TRAP, found while compiling.
consteval const InstructionEntry& named_instruction(std::string_view mnemonic) {
    return instruction_rows::find_row(NAMED_INSTRUCTIONS, mnemonic);
}
// The immediate field that every row of a class has alike, for the code that serves the
// whole class; a class whose rows differ does not compile.
consteval ImmediateField class_immediate(FormatClass format_class) {
    ImmediateField shared{};
    bool found = false;
    for (const InstructionEntry& entry : INSTRUCTION_TABLE) {
        if (entry.format_class() != format_class)
            continue;
        if (found && entry.immediate != shared)
            throw "the rows of this class read their immediates differently";
        shared = entry.immediate;
        found = true;
    }
    if (!found)
        throw "no row has this class";
    return shared;
}

} // namespace quendrix
