#include "disasm/decoder.h"
#include "disasm/disassemble.h"
#include "encode/instruction_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quendrix::disasm {
namespace {

TEST(Decoder, EveryBitOfAFormIsFixedOrAnOperand) {
    for (const DecodeEntry& e : decode_entries()) {
        const std::uint32_t used = operand_bits(e);
        const auto first_used = static_cast<std::uint16_t>(used);
        const auto second_used = static_cast<std::uint16_t>(used >> 16);
        EXPECT_EQ(e.first_mask & first_used, 0) << e.mnemonic;
        EXPECT_EQ(e.first_mask | first_used, 0xFFFF) << e.mnemonic;
        EXPECT_EQ(e.first_bits & ~e.first_mask, 0) << e.mnemonic;
        if (e.length == 4) {
            EXPECT_EQ(e.second_mask & second_used, 0) << e.mnemonic;
            EXPECT_EQ(e.second_mask | second_used, 0xFFFF) << e.mnemonic;
            EXPECT_EQ(e.second_bits & ~e.second_mask, 0) << e.mnemonic;
        } else {
            EXPECT_EQ(e.length, 2) << e.mnemonic;
            EXPECT_EQ(second_used, 0) << e.mnemonic;
        }
    }
}

// The listing puts the operands after one tab at column 16, and the decoder tells apart up
// to 32 forms of one opcode.
TEST(Decoder, MnemonicsFitBeforeTheOperandColumnAndOpcodesHoldFewForms) {
    for (const DecodeEntry& e : decode_entries()) {
        EXPECT_LT(e.mnemonic.size(), 8u) << e.mnemonic;
        EXPECT_EQ(e.word.view(), e.mnemonic);
    }
    for (unsigned opcode = 0; opcode < 64; ++opcode)
        EXPECT_LE(forms_with_opcode(opcode), 32u) << opcode;
    // The disassembler's first pass keeps a form's number in a byte, below its data codes.
    EXPECT_LT(decode_entries().size(), 0xF0u);
}

// Two forms that fix the same bits differently never both match; one that fixes fewer
// bits would take words of the other.
bool overlap(std::uint16_t mask_a, std::uint16_t bits_a, std::uint16_t mask_b,
             std::uint16_t bits_b) {
    return ((bits_a ^ bits_b) & mask_a & mask_b) == 0;
}

TEST(Decoder, NoWordMatchesTwoForms) {
    auto entries = decode_entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const DecodeEntry& a = entries[i];
            const DecodeEntry& b = entries[j];
            bool both = overlap(a.first_mask, a.first_bits, b.first_mask, b.first_bits) &&
                        overlap(a.second_mask, a.second_bits, b.second_mask, b.second_bits);
            EXPECT_FALSE(both) << a.mnemonic << " and " << b.mnemonic;
        }
}

// The first halfword of a row with every operand field 0, and its second halfword, as the
// README's encoding column gives them.
std::pair<std::uint16_t, std::optional<std::uint16_t>> plain_encoding(const InstructionEntry& row) {
    const std::uint16_t v = row.value;
    switch (row.format_class()) {
    case FMT_REG_OR_IMM5:
    case FMT_REG_REG:
        return {static_cast<std::uint16_t>(v << 10), std::nullopt};
    case FMT_NONE:
    case FMT_SETF:
        return {v, std::nullopt};
    case FMT_BRANCH:
        return {static_cast<std::uint16_t>(v << 9), std::nullopt};
    case FMT_JUMP:
    case FMT_IMM16:
    case FMT_LOAD:
    case FMT_STORE:
        return {static_cast<std::uint16_t>(v << 10), 0};
    case FMT_EXT_REG_REG:
    case FMT_EXT_REG:
        return {0xF800, v};
    }
    return {0, std::nullopt};
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

TEST(Decoder, EveryRowDecodesAsTheFirstRowWithItsEncoding) {
    auto rows = instruction_table();
    for (const InstructionEntry& row : rows) {
        if (row.format & FLAG_LONG_BRANCH)
            continue;
        const InstructionEntry* first = &row;
        for (const InstructionEntry& earlier : rows) {
            if (&earlier == &row)
                break;
            if (earlier.format == row.format && earlier.value == row.value) {
                first = &earlier;
                break;
            }
        }
        auto [half, second] = plain_encoding(row);
        Decoded d = decode(half, second, true);
        ASSERT_EQ(d.status, DecodeStatus::Instruction) << row.mnemonic;
        EXPECT_EQ(d.entry->mnemonic, lower(first->mnemonic)) << row.mnemonic;
        EXPECT_EQ(d.entry->length, second ? 4 : 2) << row.mnemonic;
        if (row.format & FLAG_VB_ONLY) {
            EXPECT_EQ(decode(half, second, false).status, DecodeStatus::NeedsVb) << row.mnemonic;
        }
    }
}

// The statement lines of a listing, without labels, comments and the blanks around them.
std::vector<std::string> statements(const std::string& listing) {
    std::vector<std::string> lines;
    std::istringstream in(listing);
    bool after_org = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("!ORG") != std::string::npos) {
            after_org = true;
            continue;
        }
        if (!after_org)
            continue;
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.ends_with(':'))
            continue;
        std::size_t first = line.find_first_not_of('\t');
        lines.push_back(line.substr(first == std::string::npos ? 0 : first));
    }
    return lines;
}

std::string statement_of(std::vector<std::uint8_t> bytes, bool vb = true) {
    DisassemblyOptions options;
    options.vb = vb;
    std::vector<std::string> lines = statements(disassemble(bytes, options));
    return lines.empty() ? "" : lines.front();
}

struct WorkedCase {
    std::vector<std::uint8_t> bytes;
    const char* statement;
};

// Encodings worked out by hand from the instruction layouts (reg1 bits 0-4, reg2 bits 5-9,
// opcode bits 10-15, low byte first); the statement is the one the listing prints.
const WorkedCase WORKED[] = {
    {{0x41, 0x00}, "mov\tr1, r2"},
    {{0xE6, 0x08}, "sub\tr6, r7"},
    {{0x65, 0x44}, "add\t5, sp"},
    {{0x7F, 0x40}, "mov\t-1, sp"},
    {{0x50, 0x4C}, "cmp\t-16, r2"},
    {{0x9F, 0x50}, "shl\t31, gp"},
    {{0x30, 0x5C}, "sar\t16, r1"},
    {{0x41, 0xA4, 0x64, 0x00}, "addi\t100, r1, r2"},
    {{0x63, 0xA0, 0xFC, 0xFF}, "movea\t-4, sp, sp"},
    {{0x41, 0xA0, 0x00, 0x80}, "movea\t-0x8000, r1, r2"},
    {{0xA0, 0xBC, 0xFF, 0xFF}, "movhi\t0xFFFF, r0, r5"},
    {{0x41, 0xB0, 0x0F, 0x00}, "ori\t0x000F, r1, r2"},
    {{0xC5, 0xCC, 0x04, 0x00}, "ld.w\t4[r5], r6"},
    {{0xC5, 0xD4, 0xFE, 0xFF}, "st.h\tr6, -2[r5]"},
    {{0x40, 0xF5, 0x00, 0x06}, "out.h\tr10, 0x600[r0]"},
    {{0x22, 0xE8, 0x00, 0x80}, "caxi\t-0x8000[r2], r1"},
    {{0xE2, 0x48}, "setfz\tr7"},
    {{0x2F, 0x48}, "setfgt\tr1"},
    {{0x41, 0xF8, 0x00, 0x10}, "addf.s\tr1, r2"},
    {{0x41, 0xF8, 0x00, 0x2C}, "trnc.sw\tr1, r2"},
    {{0x80, 0xF8, 0x00, 0x20}, "xb\tgp"},
    {{0x41, 0xF8, 0x00, 0x30}, "mpyhw\tr1, r2"},
    {{0x1F, 0x18}, "jmp\t[lp]"},
    {{0xA5, 0x70}, "ldsr\tr5, psw"},
    {{0xA5, 0x74}, "stsr\tpsw, r5"},
    {{0x58, 0x70}, "ldsr\tr2, chcw"},
    {{0x39, 0x74}, "stsr\tadtre, r1"},
    {{0x05, 0x60}, "trap\t5"},
    {{0x1F, 0x60}, "trap\t31"},
    {{0x00, 0x9A}, "nop"},
    {{0x00, 0x68}, "halt"},
    {{0x0F, 0x7C}, "notbsu"},
    {{0x00, 0x58}, "cli"},
    {{0x00, 0x8A}, "br\tL00000000"},
    {{0x04, 0x94}, "bnz\tL00000004"},
    {{0xFE, 0x83}, "bc\tLFFFFFFFE"},
    {{0xFF, 0x9E}, "bgt\tL000000FF"},
    {{0x00, 0x8D}, "blt\tLFFFFFF00"},
    {{0x01, 0xA8, 0x00, 0x00}, "jr\tL00010000"},
    {{0xFF, 0xAF, 0xFE, 0xFF}, "jal\tLFFFFFFFE"},
    {{0x00, 0xAA, 0x00, 0x00}, "jr\tLFE000000"},
};

TEST(Decoder, WorkedEncodingsGiveTheirStatements) {
    for (const WorkedCase& c : WORKED)
        EXPECT_EQ(statement_of(c.bytes), c.statement);
}

// Words that no statement writes: each is a halfword of data.
TEST(Decoder, WordsWithBitsNoStatementWritesAreData) {
    const std::uint16_t words[] = {
        0x6801, // HALT with a register field set
        0x9A02, // branch never (condition 0xD) with a displacement
        0x7C04, // a bit-string sub-opcode without a row
        0x7C20, // SCH0BSU with a reg2 field
        0x4805, // SETF with condition 5
        0x4810, // SETF with the fifth condition bit
        0x1820, // JMP with a reg2 field
        0x6020, // TRAP with a reg2 field
        0x7008, // LDSR of system register 8, which has no name
        0x7417, // STSR of system register 23
        0xC800, // opcode 0x32 has no row
    };
    for (std::uint16_t word : words)
        EXPECT_EQ(decode(word, 0, true).status, DecodeStatus::NotInstruction) << std::hex << word;
    // Extended forms whose second halfword has bits outside the sub-opcode, or no row.
    EXPECT_EQ(decode(0xF841, 0x1001, true).status, DecodeStatus::NotInstruction);
    EXPECT_EQ(decode(0xF841, 0x3400, true).status, DecodeStatus::NotInstruction);
    EXPECT_EQ(decode(0xF881, 0x2000, true).status, DecodeStatus::NotInstruction); // XB, reg1 1
}

TEST(Decoder, CutAndVirtualBoyForms) {
    EXPECT_EQ(decode(0xBCA0, std::nullopt, true).status, DecodeStatus::Cut);
    EXPECT_EQ(decode(0xF841, std::nullopt, true).status, DecodeStatus::Cut);
    EXPECT_EQ(decode(0x5800, std::nullopt, false).status, DecodeStatus::NeedsVb);
    EXPECT_EQ(decode(0xF841, 0x2800, false).status, DecodeStatus::NeedsVb); // REV
    EXPECT_EQ(decode(0xF841, 0x1000, false).status, DecodeStatus::Instruction);
}

// Without --vb a word is marked "needs --vb" exactly where --vb decodes it into a Virtual
// Boy form: not a form with stray bits, nor a sub-opcode that no instruction has.
TEST(Decoder, NeedsVbOnlyWhereAVirtualBoyFormDecodes) {
    for (std::uint16_t first : {0x5800, 0x7800, 0x5801, 0xF800, 0xF841, 0xF89F, 0xFBFF})
        for (std::uint32_t second = 0; second <= 0xFFFF; ++second) {
            const Decoded with_vb = decode(first, static_cast<std::uint16_t>(second), true);
            const bool vb_form =
                with_vb.status == DecodeStatus::Instruction && with_vb.entry->vb_only;
            const Decoded without = decode(first, static_cast<std::uint16_t>(second), false);
            ASSERT_EQ(without.status == DecodeStatus::NeedsVb, vb_form)
                << std::hex << first << " " << second;
        }
}

} // namespace
} // namespace quendrix::disasm
