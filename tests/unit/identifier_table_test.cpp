#include "symbols/identifier_table.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

std::string name_of(int i) {
    std::string name = "N";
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
        ASSERT_NE(table.define(name, i, hash_name(name)), nullptr) << name;
    }
    EXPECT_EQ(table.size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; i += 7) {
        const Identifier* found = table.find(name_of(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->value, i);
    }
    EXPECT_EQ(table.find(name_of(COUNT)), nullptr);
}

// A name that forward references use before its definition has a record that lookups do
// not find; the definition takes that record, with what waits on it, and a second
// definition of the name is refused.
TEST(IdentifierTable, ReferencedNamesAreFoundOnceDefined) {
    IdentifierTable table;
    const std::uint32_t hash = hash_name("LATER");
    const std::uint32_t place = table.reference("LATER", hash);
    EXPECT_EQ(table.reference("LATER", hash), place);
    table.at(place).waiting = 7;
    EXPECT_EQ(table.find("LATER"), nullptr);
    EXPECT_EQ(table.size(), 0u);

    ASSERT_NE(table.define("EARLIER", 1, hash_name("EARLIER")), nullptr);
    Identifier* defined = table.define("LATER", 2, hash);
    ASSERT_EQ(defined, &table.at(place));
    EXPECT_EQ(defined->value, 2);
    EXPECT_EQ(defined->waiting, 7u);
    EXPECT_EQ(table.find("LATER"), defined);
    EXPECT_EQ(table.newest(), defined) << "the newest is the one defined last";
    EXPECT_EQ(table.define("LATER", 3, hash), nullptr);
    EXPECT_EQ(table.find("LATER")->value, 2);
    EXPECT_EQ(table.reference("EARLIER", hash_name("EARLIER")),
              table.reference("EARLIER", hash_name("EARLIER")));
    EXPECT_EQ(table.size(), 2u);
}

} // namespace
} // namespace quendrix
