#include "symbols/identifier_table.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

std::string name_of(int i) {
    std::string name = "N"; // appended, not prefixed: GCC 12 warns wrongly on "N" + string
    return name += std::to_string(i);
}

// Enough names that the index grows many times and the records fill many blocks: every
// name stays found with its value, and names never added are not found.
TEST(IdentifierTable, NamesStayFoundWhileTheIndexGrows) {
    IdentifierTable table;
    constexpr int COUNT = 1'500'000;
    for (int i = 0; i < COUNT; ++i) {
        const std::string name = name_of(i);
        ASSERT_EQ(table.find(name), nullptr) << name;
        table.add(name, i, hash_name(name));
    }
    EXPECT_EQ(table.size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; i += 7) {
        const Identifier* found = table.find(name_of(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->value, i);
    }
    EXPECT_EQ(table.find(name_of(COUNT)), nullptr);
}

} // namespace
} // namespace quendrix
