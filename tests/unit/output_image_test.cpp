#include "core/output_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quendrix {
namespace {

std::string file_bytes(const OutputImage& image) {
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(image.write_to(file));
    std::rewind(file);
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes += static_cast<char>(c);
    std::fclose(file);
    return bytes;
}

TEST(OutputImage, LaterBytesReplaceEarlierOnesAndTheFileEndsAtTheLastByte) {
    OutputImage image;
    for (char c : std::string("abcdef"))
        image.put(static_cast<std::uint8_t>(c));
    image.seek(1);
    image.put('X');
    EXPECT_EQ(image.position(), 2u);
    EXPECT_EQ(file_bytes(image), "aXcdef");
}

// The size is one past the highest byte written, whatever the seeks in between: a seek
// alone never lengthens the image, and halfwords count as they are written, also across
// a page boundary.
TEST(OutputImage, TheSizeCountsWrittenBytesOnly) {
    OutputImage image;
    image.put_half(0x0201);
    image.put_half(0x0403);
    EXPECT_EQ(image.size(), 4u);
    image.seek(1);
    image.put_half(0xBBAA);
    EXPECT_EQ(image.size(), 4u) << "a write inside the image";
    image.seek(100);
    EXPECT_EQ(image.size(), 4u) << "a seek past the end";
    image.seek(2);
    EXPECT_EQ(image.size(), 4u);
    image.seek(0xFFFF); // the last byte of the first page
    image.put_half(0xDDCC);
    EXPECT_EQ(image.size(), 0x10001u);
    image.seek(0);
    EXPECT_EQ(image.size(), 0x10001u) << "a seek back keeps what was written";
    EXPECT_EQ(image.at(1), 0xAA);
    EXPECT_EQ(image.at(0xFFFF), 0xCC);
    EXPECT_EQ(image.at(0x10000), 0xDD);
    EXPECT_EQ(file_bytes(image).size(), 0x10001u);
}

TEST(OutputImage, SeekingFarAheadAllocatesOnlyWhatIsWritten) {
    OutputImage image;
    image.seek(0x7FFFFFF0);
    image.put(0x5A);
    EXPECT_EQ(image.size(), 0x7FFFFFF1u);
    EXPECT_EQ(image.at(0x7FFFFFF0), 0x5A);
    EXPECT_EQ(image.at(0x1000), 0);
}

TEST(OutputImage, BlocksAcrossPageBoundaries) {
    OutputImage image;
    std::string block(200000, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    image.seek(65530);
    image.write(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
    std::string bytes = file_bytes(image);
    ASSERT_EQ(bytes.size(), 65530 + block.size());
    EXPECT_EQ(bytes.substr(0, 65530), std::string(65530, '\0'));
    EXPECT_EQ(bytes.substr(65530), block);
}

// A patch writes at its offset, low byte first, and leaves the output position where it
// was: on the page being written, on another page, and across a page boundary.
TEST(OutputImage, APatchLeavesTheOutputPosition) {
    OutputImage image;
    image.seek(0xFFF8);
    for (std::uint8_t b = 0; b < 16; ++b)
        image.put(b); // 0xFFF8..0x10007, over the boundary at 0x10000
    ASSERT_EQ(image.position(), 0x10008u);

    image.patch_half(0x10002, 0xBBAA);    // the page being written
    image.patch_half(0xFFFA, 0xDDCC);     // the page before it
    image.patch_word(0xFFFE, 0x44332211); // across the boundary
    EXPECT_EQ(image.position(), 0x10008u);
    EXPECT_EQ(image.size(), 0x10008u);

    const std::uint8_t expected[16] = {0,    1,    0xCC, 0xDD, 4,  5,  0x11, 0x22,
                                       0x33, 0x44, 0xAA, 0xBB, 12, 13, 14,   15};
    for (std::uint64_t i = 0; i < 16; ++i)
        EXPECT_EQ(image.at(0xFFF8 + i), expected[i]) << i;

    image.put(0x99); // the next byte still goes where the writing stopped
    EXPECT_EQ(image.at(0x10008), 0x99);
    EXPECT_EQ(image.size(), 0x10009u);
}

TEST(OutputImage, APatchPastTheEndLengthensTheImage) {
    OutputImage image;
    image.put_half(0x0201);
    image.patch_half(10, 0x0C0B);
    EXPECT_EQ(image.position(), 2u);
    EXPECT_EQ(image.size(), 12u);
    image.put_half(0x0403); // a write before the patch's end keeps that end
    EXPECT_EQ(image.size(), 12u);
    EXPECT_EQ(file_bytes(image), std::string("\x01\x02\x03\x04\0\0\0\0\0\0\x0B\x0C", 12));
}

TEST(OutputImage, AWriteThatFailsIsReported) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    OutputImage image;
    image.put(1);
    EXPECT_FALSE(image.write_to(full));
    std::fclose(full);
}

} // namespace
} // namespace quendrix
