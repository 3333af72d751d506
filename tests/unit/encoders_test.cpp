// Worked encodings of the operand formats, and the order in which checks decide the message.

#include "core/messages.h"
#include "encode/encoders.h"
#include "source/statement_index.h"
#include "test_context.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

using testing::TestContext;
using Bytes = std::vector<std::uint8_t>;

struct Encoding {
    const char* mnemonic;
    std::vector<const char*> operands;
    Bytes bytes; // when message is nullptr
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const Encoding& e) {
    return os << e.mnemonic;
}

// Runs a table row or a named instruction with the given operands, with /V on.
const char* assemble(TestContext& t, const Encoding& e) {
    t.set_operands(e.operands);
    t.ctx.vb = true;
    const StatementWord* word = find_statement_word(WordKey::of(e.mnemonic));
    EXPECT_NE(word, nullptr) << e.mnemonic;
    if (word->word_class == WordClass::INSTRUCTION)
        return assemble_instruction(t.ctx, t.operands, *word->instruction);
    EXPECT_EQ(word->word_class, WordClass::NAMED) << e.mnemonic;
    return word->handler(t.ctx, t.operands);
}

class Encodes : public ::testing::TestWithParam<Encoding> {};

TEST_P(Encodes, BytesOrNothingWithAMessage) {
    TestContext t;
    const Encoding& e = GetParam();
    const char* message = assemble(t, e);
    if (e.message == nullptr) {
        EXPECT_EQ(message, nullptr) << message;
        EXPECT_EQ(t.bytes(), e.bytes);
    } else {
        EXPECT_STREQ(message, e.message);
        EXPECT_EQ(t.bytes(), Bytes{}) << "a failed instruction writes nothing";
    }
}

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
                      Encoding{"XB", {"R1", "R2"}, {}, msg::WRONG_OPERAND_COUNT}));

TEST(Encoders, VirtualBoyRowsNeedTheOptionBeforeAnyOperandCheck) {
    TestContext t;
    t.set_operands({"R1", "R2"});
    const StatementWord* xb = find_statement_word(WordKey::of("XB"));
    ASSERT_NE(xb, nullptr);
    EXPECT_STREQ(assemble_instruction(t.ctx, t.operands, *xb->instruction), msg::VB_WITHOUT_OPTION);
    EXPECT_EQ(t.bytes(), Bytes{});
}

} // namespace
} // namespace quendrix
