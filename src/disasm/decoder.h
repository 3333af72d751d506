#pragma once
// Decoding of V810 instruction words, derived at start-up from the rows of the instruction
// table (and the encodings of the named instructions). Each decodable form is a
// `DecodeEntry`: the bits that the encoding fixes, the operand fields that fill the rest,
// and the way the source writes the operands. A word decodes only when its fixed bits
// match exactly, so the statement printed for it assembles to the same bits.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quendrix::disasm {

// How the operands of a form are laid out and written.
enum class Shape : std::uint8_t {
    None,           // no operand
    RegReg,         // reg1, reg2
    Imm5Reg,        // imm5 (bits 0-4), reg2
    Reg2,           // reg2 (SETF, XB, XH)
    Branch,         // 9-bit displacement (bits 0-8)
    Jump,           // 26-bit displacement: bits 0-9, then the second halfword
    Imm16RegReg,    // imm16 (second halfword), reg1, reg2
    Load,           // disp16[reg1], reg2
    Store,          // reg2, disp16[reg1]
    JumpRegister,   // [reg1]
    LoadSystemReg,  // reg2, sysreg (bits 0-4)
    StoreSystemReg, // sysreg, reg2
    TrapVector,     // vector (bits 0-4)
};

// A short text in a fixed field, so that it can be copied without a loop or a call.
struct ShortText {
    std::array<char, 8> text{};
    std::uint8_t length = 0;
    std::string_view view() const { return {text.data(), length}; }
};

struct DecodeEntry {
    std::string mnemonic; // lower case, as printed
    ShortText word;       // the same, in a fixed field (every mnemonic is shorter than 8)
    Shape shape = Shape::None;
    bool signed_immediate = false; // imm5 from -16, imm16 shown signed
    bool vb_only = false;          // decoded only with --vb
    std::uint8_t length = 2;       // bytes: 2 or 4
    std::uint16_t first_mask = 0;  // bits of the first halfword that the encoding fixes
    std::uint16_t first_bits = 0;  // their values
    std::uint16_t second_mask = 0; // the same for the second halfword
    std::uint16_t second_bits = 0;
};

// The operand bits of a shape in the first and the second halfword.
std::uint16_t operand_bits_first(Shape shape);
std::uint16_t operand_bits_second(Shape shape);

// All forms in table order: the rows without the long branches and without a row whose
// encoding an earlier row already has (BL after BC: the first mnemonic is printed), the
// immediate form of each FMT_REG_OR_IMM5 row after its register form, then the named
// instructions.
std::span<const DecodeEntry> decode_entries();

enum class DecodeStatus : std::uint8_t {
    Instruction,
    NotInstruction, // no form fixes these bits (or a system register number has no name)
    NeedsVb,        // only a Virtual Boy form matches, and --vb is off
    Cut,            // a 4-byte form matches the first halfword, but no second one is there
};

struct Decoded {
    DecodeStatus status = DecodeStatus::NotInstruction;
    const DecodeEntry* entry = nullptr;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
};

// Decodes the halfword `first`, with the following halfword when the range holds one.
Decoded decode(std::uint16_t first, std::optional<std::uint16_t> second, bool vb);

// How many forms share an opcode (bits 10-15); the decoder tells up to 32 apart.
std::size_t forms_with_opcode(unsigned opcode);

// The name of a system register number, or nullptr when LDSR and STSR cannot name it.
const char* system_register_name(unsigned number);

// The text of a general register as the listing writes it: sp, gp and lp for r3, r4 and
// r31 (the assembler's default aliases), rN otherwise.
const ShortText& register_name(unsigned number);

} // namespace quendrix::disasm
