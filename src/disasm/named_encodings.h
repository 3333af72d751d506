#pragma once
// What the decoder needs that the instruction table rows do not carry yet, in one place:
// the encodings of the four instructions that are named statements rather than rows (JMP,
// LDSR, STSR, TRAP), the first halfword of the extended formats, and which immediates are
// signed. These facts mirror the encoders in src/encode/operand_formats.cpp.

#include <cstdint>
#include <string_view>

namespace quendrix::disasm {

enum class NamedShape : std::uint8_t {
    JumpRegister,   // JMP [reg1]: 0x1800 | reg1
    LoadSystemReg,  // LDSR reg2, sysreg: 0x7000 | reg2 << 5 | sysreg
    StoreSystemReg, // STSR sysreg, reg2: 0x7400 | reg2 << 5 | sysreg
    TrapVector,     // TRAP vector: 0x6000 | vector
};

struct NamedEncoding {
    std::string_view mnemonic;
    std::uint16_t first_half; // the halfword with every operand field 0
    NamedShape shape;
};

inline constexpr NamedEncoding NAMED_ENCODINGS[] = {
    {"JMP", 0x1800, NamedShape::JumpRegister},
    {"LDSR", 0x7000, NamedShape::LoadSystemReg},
    {"STSR", 0x7400, NamedShape::StoreSystemReg},
    {"TRAP", 0x6000, NamedShape::TrapVector},
};

// The first halfword of FMT_EXT_REG_REG and FMT_EXT_REG rows (opcode 0x3E), registers 0.
inline constexpr std::uint16_t EXTENDED_FIRST_HALF = 0xF800;

// FMT_REG_OR_IMM5 rows whose immediate is signed, -16 to 15 (MOV, ADD, CMP); the shifts
// take 0 to 31.
constexpr bool imm5_is_signed(std::uint16_t opcode) {
    return opcode == 0x00 || opcode == 0x01 || opcode == 0x03;
}

// FMT_IMM16 rows whose immediate is an addend and reads best signed (MOVEA, ADDI); the
// others (MOVHI and the logical rows) are shown as 16-bit hexadecimal. Either form
// assembles to the same bits.
constexpr bool imm16_reads_signed(std::uint16_t opcode) {
    return opcode == 0x28 || opcode == 0x29;
}

} // namespace quendrix::disasm
