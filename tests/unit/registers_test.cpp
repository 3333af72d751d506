/*
 * Checks how operand text becomes a register number, holding the results of the two parse
 * functions against tables of accepted and rejected spellings. The general-register tests each
 * build a TestContext, whose constructor loads the default aliases; some then edit the alias table
 * in place and look the same names up again. Those edits add up within a test, so the order of its
 * steps matters.
 */
#include "symbols/registers.h"
#include "test_context.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quendrix {
namespace {

using testing::TestContext;

TEST(Registers, NumberedAndDefaultAliases) {
    TestContext t;
    struct {
        const char* text;
        int number;
    } valid[] = {
        {"R0", 0},  {"R31", 31}, {"$0", 0},  {"$31", 31}, {"R00", 0},
        {"R07", 7}, {"SP", 3},   {"$SP", 3}, {"GP", 4},   {"LP", 31},
    };
    for (const auto& v : valid)
        EXPECT_EQ(parse_register(t.ctx, v.text), v.number) << v.text;
    for (const char* text :
         {"R32", "R99", "R100", "R1A", "RA", "R", "$", "R5X", "", " R1", "R1 ", "r1"})
        EXPECT_FALSE(parse_register(t.ctx, text).has_value()) << '"' << text << '"';
}

// An alias that begins with "R" sends every "R" operand through the general parse: the
// numbered forms must read the same there as on the inline path.
TEST(Registers, NumberedFormsAreTheSameWhenAnAliasBeginsWithR) {
    TestContext t;
    const char* texts[] = {"R0",  "R07", "R31", "$9",  "$31", "R32", "$32", "R99",
                           "R1A", "R",   "$",   "R5X", "R-1", "R 1", "$1 ", "R100"};
    std::vector<std::optional<int>> inline_path;
    // Must run before the alias is set: these results are the baseline for the second pass.
    for (const char* text : texts)
        inline_path.push_back(parse_register(t.ctx, text));
    t.ctx.register_aliases[20] = "RETVAL";
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(parse_register(t.ctx, texts[i]), inline_path[i]) << texts[i];
    // Two passes that failed alike would also agree, so three baseline results are pinned: R07 is
    // 7, $31 is 31 and R32 has no value.
    EXPECT_EQ(inline_path[1], 7);
    EXPECT_EQ(inline_path[4], 31);
    EXPECT_FALSE(inline_path[5].has_value());
    EXPECT_EQ(parse_register(t.ctx, "RETVAL"), 20);
}

TEST(Registers, AliasesComeFirstAndTheLowestRegisterWins) {
    TestContext t;
    t.ctx.register_aliases[5] = "SP";
    EXPECT_EQ(parse_register(t.ctx, "SP"), 3);
    // Registers 3 and 5 both held "SP"; with 3 cleared, the lookup falls through to 5.
    t.ctx.register_aliases[3].clear();
    EXPECT_EQ(parse_register(t.ctx, "SP"), 5);
    t.ctx.register_aliases[5] = "R7";
    EXPECT_EQ(parse_register(t.ctx, "R7"), 5);
    EXPECT_EQ(parse_register(t.ctx, "$7"), 7) << "the $ form compares the text after the $";
}

// The stack macros take the stack pointer from the table, which keeps it with the aliases:
// it must stay the register that a lookup of "SP" finds, through every change.
TEST(Registers, TheStackPointerIsTheRegisterThatSPNames) {
    TestContext t;
    RegisterAliasTable& aliases = t.ctx.register_aliases;
    auto expect_stack_pointer = [&](int expected) {
        // With no "SP" in the table the lookup is empty, which value_or turns into the -1 that
        // stack_pointer() gives.
        EXPECT_EQ(aliases.stack_pointer(), parse_register(t.ctx, "SP").value_or(-1));
        EXPECT_EQ(aliases.stack_pointer(), expected);
    };
    expect_stack_pointer(3);
    aliases[5] = "SP";
    expect_stack_pointer(3);
    aliases[3].clear();
    expect_stack_pointer(5);
    // Set last, yet it wins over register 5 because 1 is lower.
    aliases[1] = "SP";
    expect_stack_pointer(1);
    // "SPX" must not count as "SP".
    aliases[1] = "SPX";
    aliases[5] = "STACK";
    expect_stack_pointer(-1);
    reset_register_aliases(t.ctx);
    expect_stack_pointer(3);
}

TEST(Registers, SystemRegisterNames) {
    struct {
        const char* text;
        int number;
    } valid[] = {
        {"EIPC", 0}, {"EIPSW", 1}, {"FEPC", 2}, {"FEPSW", 3}, {"ECR", 4},    {"PSW", 5},
        {"$PSW", 5}, {"PIR", 6},   {"TKCW", 7}, {"CHCW", 24}, {"ADTRE", 25},
    };
    for (const auto& v : valid)
        EXPECT_EQ(parse_system_register(v.text), v.number) << v.text;
    for (const char* text : {"SR5", "5", "R5", "", "$", "PSW "})
        EXPECT_FALSE(parse_system_register(text).has_value()) << '"' << text << '"';
}

} // namespace
} // namespace quendrix
