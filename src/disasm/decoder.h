#pragma once
// Decoding of V810 instruction words, derived at start-up from the rows of the instruction
// table and the encodings of the named instructions (encode/instruction_rows.h). Each
// decodable form is a `DecodeEntry`: the bits that the encoding fixes, and the row's
// operands in source order, whose fields fill the rest. A word decodes only when its fixed
// bits match exactly, so the statement printed for it assembles to the same bits.

#include "encode/instruction_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quendrix::disasm {

// A short text in a fixed field, so that it can be copied without a loop or a call.
struct ShortText {
    std::array<char, 8> text{};
    std::uint8_t length = 0;
    std::string_view view() const { return {text.data(), length}; }
};

struct DecodeEntry {
    std::string mnemonic; // lower case, as printed
    ShortText word;       // the same, in a fixed field (every mnemonic is shorter than 8)
    // The operands in source order, as the row gives them; in the two forms of an
    // FMT_REG_OR_IMM5 row the register or immediate operand stands as REG1 or IMMEDIATE.
    OperandOrder operands{};
    ImmediateField immediate{};    // the immediate, displacement or target field
    bool vb_only = false;          // decoded only with --vb
    std::uint8_t length = 2;       // bytes: 2 or 4
    std::uint16_t first_mask = 0;  // bits of the first halfword that the encoding fixes
    std::uint16_t first_bits = 0;  // their values
    std::uint16_t second_mask = 0; // the same for the second halfword
    std::uint16_t second_bits = 0;
};

// The bits that a form's operands fill: in the first halfword (low 16 bits) and the second
// (high 16 bits).
std::uint32_t operand_bits(const DecodeEntry& entry);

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

// A decoded instruction's halfwords as one word, the first in bits 0-15 (field_map.h).
std::uint32_t instruction_bits(const Decoded& decoded);

// The value of a decoded instruction's immediate, displacement or target field, sign-
// extended when the row reads it signed.
std::int32_t immediate_value(const Decoded& decoded);

// How many forms share an opcode (bits 10-15); the decoder tells up to 32 apart.
std::size_t forms_with_opcode(unsigned opcode);

// The name of a system register number, or nullptr when LDSR and STSR cannot name it.
const char* system_register_name(unsigned number);

// The text of a general register as the listing writes it: the assembler's default
// aliases in lower case (sp, gp, lp), rN otherwise.
const ShortText& register_name(unsigned number);

} // namespace quendrix::disasm
