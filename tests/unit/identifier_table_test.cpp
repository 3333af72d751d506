#include "core/block_reserve.h"
#include "symbols/identifier_table.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

std::string name_of(int i) {
    return "N" + std::to_string(i);
}

// Enough names that the index grows through sizes whose successor the reserve's helper
// prepares, sometimes in time and sometimes not (the table then fills past half until it
// is): every name stays found with its value, and names never added are not found.
TEST(IdentifierTable, NamesStayFoundWhileTheIndexGrows) {
    BlockReserve reserve;
    reserve.start_early();
    IdentifierTable table(&reserve);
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

// An area that was asked for is coming until it is taken; one never asked for is not.
TEST(BlockReserve, AnAreaIsComingUntilItIsTaken) {
    BlockReserve reserve;
    const std::size_t bytes = 4 * large_block::SIZE;
    EXPECT_FALSE(reserve.area_coming(bytes));
    reserve.prepare_area(bytes);
    large_block::release(reserve.take_area(bytes), bytes);
    EXPECT_FALSE(reserve.area_coming(bytes));
    reserve.prepare_area(bytes);
    reserve.stop();
    EXPECT_FALSE(reserve.area_coming(bytes)) << "a stopped helper prepares nothing more";
}

} // namespace
} // namespace quendrix
