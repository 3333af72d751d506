#include "encode/instruction_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace quendrix {
namespace {

TEST(InstructionTable, RowsPerFormatClassAndFlags) {
    std::map<int, int> per_class;
    std::set<std::string> vb_only;
    for (const InstructionEntry& row : instruction_table()) {
        ++per_class[row.format_class()];
        if (row.format & FLAG_VB_ONLY)
            vb_only.insert(std::string(row.mnemonic));
        bool long_branch = (row.format & FLAG_LONG_BRANCH) != 0;
        EXPECT_EQ(long_branch, row.mnemonic[0] == '?') << row.mnemonic;
    }
    EXPECT_EQ(per_class, (std::map<int, int>{{FMT_REG_OR_IMM5, 6},
                                             {FMT_REG_REG, 9},
                                             {FMT_NONE, 17},
                                             {FMT_BRANCH, 38},
                                             {FMT_JUMP, 2},
                                             {FMT_IMM16, 6},
                                             {FMT_LOAD, 7},
                                             {FMT_STORE, 6},
                                             {FMT_SETF, 18},
                                             {FMT_EXT_REG_REG, 10},
                                             {FMT_EXT_REG, 2}}));
    EXPECT_EQ(vb_only, (std::set<std::string>{"CLI", "SEI", "MPYHW", "REV", "XB", "XH"}));
}

TEST(InstructionTable, EachLongBranchFollowsItsShortRowWithTheSameCode) {
    auto rows = instruction_table();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(rows[i].format & FLAG_LONG_BRANCH))
            continue;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(rows[i - 1].format, FMT_BRANCH);
        EXPECT_EQ(rows[i].mnemonic.substr(1), rows[i - 1].mnemonic);
        EXPECT_EQ(rows[i - 1].value, rows[i].value);
        EXPECT_GE(rows[i].value, 0x40);
        EXPECT_LE(rows[i].value, 0x4F);
        EXPECT_NE(rows[i].value, 0x4D) << "condition 0xD (never) has no branch row";
    }
}

} // namespace
} // namespace quendrix
