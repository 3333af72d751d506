#include "core/block_list.h"
#include "core/block_reserve.h"
#include "core/output_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quendrix {
namespace {

// Enough blocks that the helper starts and hands out blocks it made ready: each one must
// be whole, zero-filled and distinct, as a freshly allocated block is.
TEST(BlockReserve, BlocksFromTheHelperAreZeroFilledAndDistinct) {
    std::vector<unsigned char*> blocks;
    {
        BlockReserve reserve;
        for (int i = 0; i < 24; ++i) {
            auto* block = static_cast<unsigned char*>(reserve.take());
            EXPECT_TRUE(std::all_of(block, block + large_block::SIZE,
                                    [](unsigned char b) { return b == 0; }))
                << "block " << i;
            std::fill(block, block + large_block::SIZE, static_cast<unsigned char>(i + 1));
            blocks.push_back(block);
        }
    } // the reserve goes first: the blocks taken stay valid
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i][0], i + 1);
        EXPECT_EQ(blocks[i][large_block::SIZE - 1], i + 1);
        large_block::release(blocks[i]);
    }
}

// Whether or not the helper has finished an area when it is taken, the area is whole and
// zero-filled; an area of another size than the one prepared is allocated on the spot.
TEST(BlockReserve, AreasAreZeroFilledWhateverTheirSize) {
    BlockReserve reserve;
    for (std::size_t blocks : {4, 4, 8, 2}) {
        const std::size_t bytes = blocks * large_block::SIZE;
        reserve.prepare_area(bytes);
        auto* area = static_cast<unsigned char*>(
            reserve.take_area(blocks == 2 ? 3 * large_block::SIZE : bytes));
        const std::size_t taken = blocks == 2 ? 3 * large_block::SIZE : bytes;
        EXPECT_TRUE(std::all_of(area, area + taken, [](unsigned char b) { return b == 0; }));
        std::fill(area, area + taken, static_cast<unsigned char>(0xAB));
        large_block::release(area, taken);
    }
}

// A stop while the helper still touches a large area ends it without the area: the area
// taken afterwards, prepared or allocated on the spot, is whole and zero-filled.
TEST(BlockReserve, AStopCutsThePreparationOfAnAreaShort) {
    BlockReserve reserve;
    const std::size_t bytes = 64 * large_block::SIZE;
    reserve.prepare_area(bytes);
    reserve.stop();
    EXPECT_FALSE(reserve.area_coming(bytes));
    auto* area = static_cast<unsigned char*>(reserve.take_area(bytes));
    for (std::size_t offset = 0; offset < bytes; offset += 4096)
        ASSERT_EQ(area[offset], 0) << offset;
    std::fill(area, area + bytes, static_cast<unsigned char>(0xCD));
    large_block::release(area, bytes);
}

TEST(BlockReserve, StoresThatUseItKeepTheirBytes) {
    BlockReserve reserve;
    OutputImage image(&reserve);
    BlockList<std::uint64_t> list(&reserve);
    // 40 MiB of output and 16 MiB of records: many blocks, most of them from the helper.
    for (std::uint64_t i = 0; i < (std::uint64_t{40} << 20); ++i)
        image.put(static_cast<std::uint8_t>(i * 7));
    for (std::uint64_t i = 0; i < (std::uint64_t{2} << 20); ++i)
        list.push_back(i * 3);
    for (std::uint64_t i = 0; i < (std::uint64_t{40} << 20); i += 4093)
        ASSERT_EQ(image.at(i), static_cast<std::uint8_t>(i * 7)) << i;
    for (std::uint64_t i = 0; i < list.size(); i += 1021)
        ASSERT_EQ(list[i], i * 3) << i;
}

} // namespace
} // namespace quendrix
