// Worked encodings of the operand formats, and the order in which checks decide the message.

#include "core/messages.h"
#include "encode/encoders.h"
#include "encode/field_map.h"
#include "encode/instruction.h"
#include "encode/instruction_rows.h"
#include "source/lexed_line.h"
#include "source/statement_index.h"
#include "test_context.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

using testing::TestContext;
using Bytes = std::vector<std::uint8_t>;

// One row of the tables below. A null message marks a row that must succeed and give exactly these
// bytes; a row with a message leaves bytes empty, since nothing may be written then.
struct Encoding {
    const char* mnemonic;
    std::vector<const char*> operands;
    Bytes bytes; // when message is nullptr
    const char* message;
};

// GoogleTest prints the parameter of a failing case through this operator, found by its argument's
// namespace; without it the report would show the raw bytes of the struct, pointers included.
std::ostream& operator<<(std::ostream& os, const Encoding& e) {
    return os << e.mnemonic;
}

// Runs a table row or a named instruction with the given operands, with /V on.
const char* assemble(TestContext& t, const Encoding& e) {
    t.set_operands(e.operands);
    t.ctx.vb = true;
    // The lookup decides the path: an INSTRUCTION word carries a table row for the shared
    // assembler, a NAMED word such as one with its own operand rules carries a handler. Both paths
    // return nullptr or a message, so the caller need not know which one ran.
    const StatementWord* word = find_statement_word(WordKey::of(e.mnemonic));
    EXPECT_NE(word, nullptr) << e.mnemonic;
    if (word->word_class == WordClass::INSTRUCTION)
        return assemble_instruction(t.ctx, t.operands, *word->instruction);
    EXPECT_EQ(word->word_class, WordClass::NAMED) << e.mnemonic;
    return word->handler(t.ctx, t.operands);
}

class Encodes : public ::testing::TestWithParam<Encoding> {};

TEST_P(Encodes, BytesOrNothingWithAMessage) {
    // A fresh context for each row, so bytes() holds the output of this one instruction and
    // nothing from the row before.
    TestContext t;
    const Encoding& e = GetParam();
    const char* message = assemble(t, e);
    if (e.message == nullptr) {
        EXPECT_EQ(message, nullptr) << message;
        EXPECT_EQ(t.bytes(), e.bytes);
    } else {
        // Compares the characters, not the addresses, and also fails when no message came back at
        // all.
        EXPECT_STREQ(message, e.message);
        EXPECT_EQ(t.bytes(), Bytes{}) << "a failed instruction writes nothing";
    }
}

// Bytes are little-endian halfwords: the first operand register or short immediate sits in bits
// 0-4, the second register in bits 5-9, the opcode above. ADD 5, R3 is 0x4400 + (3 << 5) + 5 =
// 0x4465, stored as 65 44. LD.W 4[R5], R6 is 0xCCC5, then the displacement 0x0004 as a second
// halfword. LDSR and STSR both put the general register in bits 5-9 and the system register in
// bits 0-4, whatever their operand order. JMP takes its register with or without brackets and
// encodes nothing of a second operand.
INSTANTIATE_TEST_SUITE_P(
    WorkedEncodings, Encodes,
    ::testing::Values(Encoding{"MOV", {"R1", "R2"}, {0x41, 0x00}, nullptr},
                      Encoding{"SUB", {"R6", "R7"}, {0xE6, 0x08}, nullptr},
                      Encoding{"ADD", {"5", "R3"}, {0x65, 0x44}, nullptr},
                      Encoding{"MOV", {"-1", "R3"}, {0x7F, 0x40}, nullptr},
                      Encoding{"SHL", {"31", "R4"}, {0x9F, 0x50}, nullptr},
                      Encoding{"ADDI", {"100", "R1", "R2"}, {0x41, 0xA4, 0x64, 0x00}, nullptr},
                      Encoding{"MOVHI", {"0XFFFF", "R0", "R5"}, {0xA0, 0xBC, 0xFF, 0xFF}, nullptr},
                      Encoding{"ADDI", {"-32768", "R1", "R2"}, {0x41, 0xA4, 0x00, 0x80}, nullptr},
                      Encoding{"LD.W", {"4[R5]", "R6"}, {0xC5, 0xCC, 0x04, 0x00}, nullptr},
                      Encoding{"ST.H", {"R6", "-2[R5]"}, {0xC5, 0xD4, 0xFE, 0xFF}, nullptr},
                      Encoding{"SETFZ", {"R7"}, {0xE2, 0x48}, nullptr},
                      Encoding{"ADDF.S", {"R1", "R2"}, {0x41, 0xF8, 0x00, 0x10}, nullptr},
                      Encoding{"XB", {"R4"}, {0x80, 0xF8, 0x00, 0x20}, nullptr},
                      Encoding{"JMP", {"[R31]"}, {0x1F, 0x18}, nullptr},
                      Encoding{"JMP", {"R31"}, {0x1F, 0x18}, nullptr},
                      Encoding{"JMP", {"R1", "R2"}, {0x01, 0x18}, nullptr},
                      Encoding{"LDSR", {"R5", "PSW"}, {0xA5, 0x70}, nullptr},
                      Encoding{"STSR", {"PSW", "R5"}, {0xA5, 0x74}, nullptr},
                      Encoding{"LDSR", {"R2", "CHCW"}, {0x58, 0x70}, nullptr},
                      Encoding{"TRAP", {"5"}, {0x05, 0x60}, nullptr},
                      Encoding{"NOP", {}, {0x00, 0x9A}, nullptr}));

// Several rows hold two mistakes, and the expected message shows which check runs first. ADD 100,
// X reports the range before the bad register, but ADDI UNKNOWN, R1, X reports the register before
// the unknown name; ADDI R1, X, Y still complains of the register in the constant's place first.
// The limits are tested just outside: -17 for a signed 5-bit value, -1 and 32 for a shift count,
// 32768 for a displacement. Moving a check in an encoder changes these messages even if valid code
// assembles as before.
INSTANTIATE_TEST_SUITE_P(
    FirstFailingCheckDecides, Encodes,
    ::testing::Values(Encoding{"ADD", {"100", "X"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"ADD", {"-17", "R1"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"SHR", {"-1", "R1"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"SAR", {"32", "R1"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"MOV", {"LATER", "R1"}, {}, msg::UNKNOWN_IDENTIFIER},
                      Encoding{"ADDI", {"R1", "X", "Y"}, {}, msg::EXPECTED_CONSTANT},
                      Encoding{"ADDI", {"UNKNOWN", "R1", "X"}, {}, msg::EXPECTED_REGISTER},
                      Encoding{"ADDI", {"65536", "R1", "R2"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"ADDI", {"-32769", "R1", "R2"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"ADDI", {"1", "R1"}, {}, msg::WRONG_OPERAND_COUNT},
                      Encoding{"LD.W", {"[R5]", "R6"}, {}, msg::INVALID_EXPRESSION},
                      Encoding{"LD.W", {"4(R5)", "R6"}, {}, msg::EXPECTED_DISPLACEMENT},
                      Encoding{"LD.W", {"32768[R5]", "R6"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"ST.W", {"X", "0[Y]"}, {}, msg::EXPECTED_REGISTER},
                      Encoding{"CVT.WS", {"X", "R1"}, {}, msg::EXPECTED_REGISTER},
                      Encoding{"JMP", {"[R31"}, {}, msg::EXPECTED_JMP_REGISTER},
                      Encoding{"JMP", {}, {}, msg::WRONG_OPERAND_COUNT},
                      Encoding{"LDSR", {"PSW", "R5"}, {}, msg::EXPECTED_SYSTEM_REGISTER},
                      Encoding{"STSR", {"R5", "PSW"}, {}, msg::EXPECTED_SYSTEM_REGISTER},
                      Encoding{"TRAP", {"32"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"TRAP", {}, {}, msg::WRONG_OPERAND_COUNT},
                      Encoding{"TRAP", {"R1"}, {}, msg::UNKNOWN_IDENTIFIER},
                      Encoding{"ST.W", {"X", "32768[R5]"}, {}, msg::IMMEDIATE_OUT_OF_RANGE},
                      Encoding{"LD.W", {"0[R1]", "X"}, {}, msg::EXPECTED_REGISTER},
                      Encoding{"STSR", {"X", "Y"}, {}, msg::EXPECTED_SYSTEM_REGISTER},
                      Encoding{"XB", {"R1", "R2"}, {}, msg::WRONG_OPERAND_COUNT}));

// XB with two operands gives WRONG_OPERAND_COUNT in the table above, where the option is on. Here
// vb is left as the context sets it, and the same operands must give the option message instead,
// which proves that check comes first.
TEST(Encoders, VirtualBoyRowsNeedTheOptionBeforeAnyOperandCheck) {
    TestContext t;
    t.set_operands({"R1", "R2"});
    const StatementWord* xb = find_statement_word(WordKey::of("XB"));
    ASSERT_NE(xb, nullptr);
    EXPECT_STREQ(assemble_instruction(t.ctx, t.operands, *xb->instruction), msg::VB_WITHOUT_OPTION);
    EXPECT_EQ(t.bytes(), Bytes{});
}

// The instruction value keeps, for each operand, what it is and where it stood in the line.
TEST(InstructionValue, OperandsAreTypedAndKeepTheirPlaceInTheLine) {
    TestContext t;
    t.ctx.vb = true;
    // The operands are written as text, value, kind, register, length. The text stays nullptr
    // because its address is known only once the line is in its buffer; the columns table stands
    // in for it. A MEMORY operand uses both numbers: -2[sp] has value -2 and register 3. A system
    // register has its number in reg, 5 for psw.
    struct Case {
        const char* line;
        std::vector<Operand> expected; // text as the column; value and reg as classified
    } cases[] = {
        {"\tadd  -3,r7",
         {{nullptr, -3, OperandKind::IMMEDIATE, 0, 3}, {nullptr, 0, OperandKind::REG2, 7, 2}}},
        {"mov r1,  r2",
         {{nullptr, 0, OperandKind::REG1, 1, 2}, {nullptr, 0, OperandKind::REG2, 2, 2}}},
        {"st.h r6, -2[sp]",
         {{nullptr, 0, OperandKind::REG2, 6, 2}, {nullptr, -2, OperandKind::MEMORY, 3, 6}}},
        {"movhi 0x1234, r0, r5",
         {{nullptr, 0x1234, OperandKind::CONSTANT, 0, 6},
          {nullptr, 0, OperandKind::REG1, 0, 2},
          {nullptr, 0, OperandKind::REG2, 5, 2}}},
        {"stsr psw, r9",
         {{nullptr, 0, OperandKind::SYSTEM_REGISTER, 5, 3}, {nullptr, 0, OperandKind::REG2, 9, 2}}},
    };
    // Zero-based offsets, one row per case and in the same order, so a new case needs a row here
    // too. In the first line the mnemonic ends at column 4 and one blank is taken as the
    // separator: the operand starts at 5 and its length of 3 covers the second blank and "-3".
    // Blanks after a comma are skipped instead, so r2 in the second line starts at 9.
    const std::size_t columns[][3] = {{5, 9}, {4, 9}, {5, 9}, {6, 14, 18}, {5, 10}};
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        // The line is copied to writable memory with LINE_SLACK zero bytes behind its terminator.
        // The operands point into this buffer, so it has to outlive both line and value.
        std::vector<char> buffer(std::strlen(cases[c].line) + 1 + LINE_SLACK, '\0');
        std::strcpy(buffer.data(), cases[c].line);
        LexedLine line;
        lex_line(buffer.data(), line);
        ASSERT_EQ(line.operand_state, LexedLine::Operands::SPLIT) << cases[c].line;
        // STSR is a NAMED word, so its row comes from named_instruction and not from the word.
        // Binding a reference matters: the check of value.row below compares the address of the
        // row, which a copy would not share.
        const InstructionEntry& row = line.known->word_class == WordClass::INSTRUCTION
                                          ? *line.known->instruction
                                          : named_instruction("STSR");
        Instruction value;
        ASSERT_EQ(classify_operands(t.ctx, line.operands, row, value), nullptr) << cases[c].line;
        EXPECT_EQ(value.row, &row);
        for (std::size_t i = 0; i < cases[c].expected.size(); ++i) {
            const Operand& want = cases[c].expected[i];
            const Operand& got = value.operands[i];
            EXPECT_EQ(got.kind, want.kind) << cases[c].line << " operand " << i;
            EXPECT_EQ(got.value, want.value) << cases[c].line << " operand " << i;
            EXPECT_EQ(got.reg, want.reg) << cases[c].line << " operand " << i;
            // The pointer difference turns the operand's text back into a column, which also shows
            // that classifying keeps pointers into the line and makes no copy of the text.
            EXPECT_EQ(static_cast<std::size_t>(got.text - buffer.data()), columns[c][i])
                << cases[c].line << " operand " << i;
            EXPECT_EQ(got.length, want.length) << cases[c].line << " operand " << i;
        }
    }
}

// The immediate field of each width takes a value and gives it back, as the encoder and
// the decoder use it.
TEST(FieldMap, ImmediatesGoWhereTheirWidthSaysAndComeBack) {
    // Short immediates stay in the low bits of the first halfword; a 16-bit one fills the second
    // halfword, bits 16-31 of the word. A 26-bit one is split: its upper ten bits go to bits 0-9
    // and its lower sixteen to bits 16-31. So 0x10000, whose only set bit is bit 16, becomes
    // 0x00000001, and -2 becomes 0x3FF below and 0xFFFE above.
    struct Case {
        ImmediateField field;
        std::int32_t value;
        std::uint32_t word; // first halfword in bits 0-15
    } cases[] = {
        {{ImmediateKind::SIGNED, 5}, -1, 0x0000001F},
        {{ImmediateKind::UNSIGNED, 5}, 31, 0x0000001F},
        {{ImmediateKind::SIGNED, 9}, -256, 0x00000100},
        {{ImmediateKind::SIGNED, 16}, -2, 0xFFFE0000},
        {{ImmediateKind::UNSIGNED, 16}, 0xABCD, 0xABCD0000},
        {{ImmediateKind::SIGNED, 26}, 0x10000, 0x00000001},
        {{ImmediateKind::SIGNED, 26}, -2, 0xFFFE03FF},
        {{ImmediateKind::SIGNED, 26}, -0x2000000, 0x00000200},
    };
    for (const Case& c : cases) {
        // The cast hands over the full 32-bit pattern, so a negative value arrives with its sign
        // bits set and must be cut to the width: -1 is 0xFFFFFFFF and leaves 0x1F in a 5-bit
        // field.
        const auto placed =
            fields::place_immediate(c.field.bits, static_cast<std::uint32_t>(c.value));
        EXPECT_EQ(placed, c.word) << int{c.field.bits} << " " << c.value;
        // A sign bit left outside the mask would spill into the opcode or register fields of the
        // word.
        EXPECT_EQ(placed & ~fields::immediate_mask(c.field.bits), 0u) << int{c.field.bits};
        // Reading back needs the kind as well as the width: the same 0x1F is -1 in the SIGNED
        // 5-bit field and 31 in the UNSIGNED one.
        EXPECT_EQ(fields::read_immediate(c.field, placed), c.value) << int{c.field.bits};
    }
}

} // namespace
} // namespace quendrix
