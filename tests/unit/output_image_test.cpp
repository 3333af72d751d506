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
