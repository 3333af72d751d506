/*
 * Checks the instruction rows as plain data, without encoding anything. Some tests walk
 * instruction_table() from end to end and test a rule on each row; others look up chosen mnemonics
 * through the statement index and compare the row with values written out here. The arithmetic of
 * ImmediateField is tested apart from the rows that carry it. The last test covers
 * NAMED_INSTRUCTIONS, entries of the same type that the lookup must not return. The tests share no
 * state, so they can run in any order.
 */
#include "encode/instruction_table.h"

#include "encode/instruction_rows.h"
#include "source/statement_index.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace quendrix {
namespace {

// The row that the dispatcher finds for a mnemonic, or nullptr.
const InstructionEntry* find_instruction(std::string_view mnemonic) {
    // A word that the index holds under another class gives nullptr just as an unknown word does,
    // so callers can't tell the two apart.
    const StatementWord* word = find_statement_word(WordKey::of(mnemonic));
    return word != nullptr && word->word_class == WordClass::INSTRUCTION ? word->instruction
                                                                         : nullptr;
}

// The rows are counted nowhere: every class has a row (checked where the table is
// compiled) and every row decodes back to itself (the decoder's tests).
TEST(InstructionTable, FlagsOfTheRows) {
    // Collecting the names and comparing whole sets catches a missing flag as well as an extra
    // one, and the order of the rows doesn't matter.
    std::set<std::string> vb_only;
    for (const InstructionEntry& row : instruction_table()) {
        if (row.format & FLAG_VB_ONLY)
            vb_only.insert(std::string(row.mnemonic));
        // Comparing the two conditions tests both directions: a flagged row without the '?' fails,
        // and so does a '?' row without the flag.
        bool long_branch = (row.format & FLAG_LONG_BRANCH) != 0;
        EXPECT_EQ(long_branch, row.mnemonic[0] == '?') << row.mnemonic;
    }
    EXPECT_EQ(vb_only, (std::set<std::string>{"CLI", "SEI", "MPYHW", "REV", "XB", "XH"}));
}

TEST(InstructionTable, EachLongBranchFollowsItsShortRowWithTheSameCode) {
    auto rows = instruction_table();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(rows[i].format & FLAG_LONG_BRANCH))
            continue;
        // The index is unsigned, so a long branch in row 0 would make i - 1 wrap around; the
        // assertion ends the test before that read.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(rows[i - 1].format, FMT_BRANCH);
        // Dropping the '?' must give the neighbour's name: "?BNE" becomes "BNE".
        EXPECT_EQ(rows[i].mnemonic.substr(1), rows[i - 1].mnemonic);
        EXPECT_EQ(rows[i - 1].value, rows[i].value);
        EXPECT_GE(rows[i].value, 0x40);
        EXPECT_LE(rows[i].value, 0x4F);
        EXPECT_NE(rows[i].value, 0x4D) << "condition 0xD (never) has no branch row";
    }
}

// A signed field of n bits runs from -2^(n-1) to 2^(n-1)-1, an unsigned one from 0 to 2^n-1: 9
// signed bits give -256 to 255, 5 unsigned bits 0 to 31.
TEST(ImmediateField, RangesOfEachKindAndWidth) {
    struct Case {
        ImmediateField field;
        std::int32_t lowest, highest;
    } cases[] = {
        {{ImmediateKind::SIGNED, 5}, -16, 15},
        {{ImmediateKind::UNSIGNED, 5}, 0, 31},
        {{ImmediateKind::SIGNED, 9}, -256, 255},
        {{ImmediateKind::SIGNED, 16}, -32768, 32767},
        {{ImmediateKind::UNSIGNED, 16}, 0, 65535},
        {{ImmediateKind::SIGNED, 26}, -0x2000000, 0x1FFFFFF},
    };
    for (const Case& c : cases) {
        const int bits = c.field.bits;
        EXPECT_EQ(c.field.lowest(), c.lowest) << bits;
        EXPECT_EQ(c.field.highest(), c.highest) << bits;
        EXPECT_TRUE(c.field.fits(c.lowest)) << bits;
        EXPECT_TRUE(c.field.fits(c.highest)) << bits;
        // One step beyond each end must be refused. The widest case reaches only -0x2000001 and
        // 0x2000000, so the step can't overflow the 32-bit value.
        EXPECT_FALSE(c.field.fits(c.lowest - 1)) << bits;
        EXPECT_FALSE(c.field.fits(c.highest + 1)) << bits;
    }
    EXPECT_FALSE(ImmediateField{}.fits(0)) << "no field holds nothing";
}

// How each row reads its immediate: MOV, ADD and CMP take a signed imm5, the shifts an
// unsigned one; ADDI and MOVEA extend their imm16 with its sign, the logical ones and MOVHI
// with zeros; displacements are signed.
TEST(InstructionTable, EachRowSaysHowItsImmediateIsRead) {
    using K = ImmediateKind;
    struct Case {
        const char* mnemonic;
        ImmediateKind kind;
        int bits;
    } cases[] = {
        {"ADD", K::SIGNED, 5},    {"CMP", K::SIGNED, 5},     {"MOV", K::SIGNED, 5},
        {"SAR", K::UNSIGNED, 5},  {"SHL", K::UNSIGNED, 5},   {"SHR", K::UNSIGNED, 5},
        {"ADDI", K::SIGNED, 16},  {"MOVEA", K::SIGNED, 16},  {"ANDI", K::UNSIGNED, 16},
        {"ORI", K::UNSIGNED, 16}, {"XORI", K::UNSIGNED, 16}, {"MOVHI", K::UNSIGNED, 16},
        {"LD.W", K::SIGNED, 16},  {"CAXI", K::SIGNED, 16},   {"ST.B", K::SIGNED, 16},
        {"OUT.H", K::SIGNED, 16}, {"BNE", K::SIGNED, 9},     {"?BNE", K::SIGNED, 9},
        {"BR", K::SIGNED, 9},     {"JR", K::SIGNED, 26},     {"JAL", K::SIGNED, 26},
        {"SUB", K::NONE, 0},      {"NOP", K::NONE, 0},       {"SETFZ", K::NONE, 0},
        {"ADDF.S", K::NONE, 0},   {"XB", K::NONE, 0},
    };
    for (const Case& c : cases) {
        const InstructionEntry* row = find_instruction(c.mnemonic);
        // The row is dereferenced next, so a failed lookup has to end the test here; the cases
        // after it are then not tried.
        ASSERT_NE(row, nullptr) << c.mnemonic;
        EXPECT_EQ(row->immediate.kind, c.kind) << c.mnemonic;
        EXPECT_EQ(row->immediate.bits, c.bits) << c.mnemonic;
    }
}

TEST(InstructionTable, OperandsInSourceOrder) {
    using O = OperandKind;
    struct Case {
        const char* mnemonic;
        OperandOrder operands;
    } cases[] = {
        {"ADD", {O::REG1_OR_IMMEDIATE, O::REG2}},
        {"SUB", {O::REG1, O::REG2}},
        {"NOP", {}},
        {"BNE", {O::TARGET}},
        {"?BGT", {O::TARGET}},
        {"JAL", {O::TARGET}},
        {"ADDI", {O::CONSTANT, O::REG1, O::REG2}},
        {"LD.W", {O::MEMORY, O::REG2}},
        {"ST.W", {O::REG2, O::MEMORY}},
        {"SETFZ", {O::REG2}},
        {"CVT.WS", {O::REG1, O::REG2}},
        {"XH", {O::REG2}},
    };
    for (const Case& c : cases) {
        const InstructionEntry* row = find_instruction(c.mnemonic);
        ASSERT_NE(row, nullptr) << c.mnemonic;
        EXPECT_EQ(row->operands, c.operands) << c.mnemonic;
    }
    // Every row of a class has the class's operands.
    std::map<int, OperandOrder> per_class;
    for (const InstructionEntry& row : instruction_table()) {
        // emplace stores the operands only for the first row of a class and otherwise returns the
        // stored entry, so each later row is compared with the first one.
        auto [it, first] = per_class.emplace(row.format_class(), row.operands);
        EXPECT_EQ(it->second, row.operands) << row.mnemonic;
    }
}

TEST(InstructionTable, NamedInstructionsAreEncodedBesideTheRowsButAreNoRows) {
    using O = OperandKind;
    struct Case {
        const char* mnemonic;
        std::uint16_t opcode;
        OperandOrder operands;
        ImmediateField immediate;
    } cases[] = {
        {"JMP", 0x06, {O::REG1_INDIRECT}, {}},
        {"LDSR", 0x1C, {O::REG2, O::SYSTEM_REGISTER}, {}},
        {"STSR", 0x1D, {O::SYSTEM_REGISTER, O::REG2}, {}},
        {"TRAP", 0x18, {O::IMMEDIATE}, {ImmediateKind::UNSIGNED, 5}},
    };
    // The loop pairs both arrays by position, so their sizes must agree before indexing, and a
    // reordering of NAMED_INSTRUCTIONS needs the same change in the cases.
    ASSERT_EQ(std::size(NAMED_INSTRUCTIONS), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const InstructionEntry& named = NAMED_INSTRUCTIONS[i];
        EXPECT_EQ(named.mnemonic, cases[i].mnemonic);
        EXPECT_EQ(named.value, cases[i].opcode) << named.mnemonic;
        EXPECT_EQ(named.format, FMT_REG_REG) << named.mnemonic;
        EXPECT_EQ(named.operands, cases[i].operands) << named.mnemonic;
        EXPECT_EQ(named.immediate.kind, cases[i].immediate.kind) << named.mnemonic;
        EXPECT_EQ(named.immediate.bits, cases[i].immediate.bits) << named.mnemonic;
        // This holds whether the index lacks the name or lists it under a class other than
        // INSTRUCTION.
        EXPECT_EQ(find_instruction(named.mnemonic), nullptr) << named.mnemonic;
    }
}

} // namespace
} // namespace quendrix
