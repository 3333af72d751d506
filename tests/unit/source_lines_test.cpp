#include "source/source_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quendrix {
namespace {

using Lines = std::vector<std::string>;

// Reads `content` back through SourceLines as the assembler does. The lines used here are
// single upper-case words, which lexing leaves as they are, so each line reads back as
// its word ("" for an empty line, "<too long>" for a line over the limit).
Lines lines_of(const std::string& content, std::size_t chunk_bytes) {
    // ctest runs the tests in parallel processes: one file name per process.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quendrix-lines-test-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    std::unique_ptr<InputFile> file = InputFile::open(path.c_str());
    EXPECT_TRUE(file);
    Lines lines;
    {
        SourceLines source(std::move(file), chunk_bytes);
        for (std::span<LexedLine> chunk = source.next(); !chunk.empty(); chunk = source.next())
            for (const LexedLine& line : chunk)
                lines.emplace_back(line.shape == LexedLine::Shape::TOO_LONG ? "<too long>"
                                   : line.word == nullptr                   ? ""
                                                                            : line.word);
    }
    std::filesystem::remove(path);
    return lines;
}

// The default chunks, which hold every file here but the longest whole, and the smallest.
class SourceLinesTest : public testing::TestWithParam<std::size_t> {
  protected:
    Lines lines_of(const std::string& content) { return quendrix::lines_of(content, GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(ChunkSizes, SourceLinesTest,
                         testing::Values(SourceLines::DEFAULT_CHUNK_BYTES,
                                         SourceLines::MIN_CHUNK_BYTES));

TEST_P(SourceLinesTest, NewlinesCarriageReturnsAndTheLastLine) {
    EXPECT_EQ(lines_of("A\nB"), (Lines{"A", "B"}));
    EXPECT_EQ(lines_of("A\n"), (Lines{"A", ""})) << "a final newline: one more line";
    EXPECT_EQ(lines_of(""), (Lines{""}));
    EXPECT_EQ(lines_of("A\r\nB\r\n"), (Lines{"A", "B", ""}));
    EXPECT_EQ(lines_of("A\rB\r\r\nC\r"), (Lines{"A\rB\r", "C\r"})) << "a bare CR is a character";
}

TEST_P(SourceLinesTest, LinesAcrossChunkBoundaries) {
    // Every split of a CR LF pair and of a line over the boundary of the smallest chunk,
    // and more lines than a chunk holds.
    const std::string filler = std::string(200, 'F') + "\n" + std::string(200, 'G') + "\n";
    for (std::size_t pad = 100; pad < 120; ++pad) {
        const std::string word(pad, 'X');
        Lines lines = lines_of(filler + word + "\r\nEND\r\n" + word + "\rY\n");
        EXPECT_EQ(lines, (Lines{filler.substr(0, 200), filler.substr(201, 200), word, "END",
                                word + "\rY", ""}))
            << pad;
    }
    std::string many;
    Lines expected;
    for (int i = 0; i < 1000; ++i) {
        many += i % 2 == 0 ? "A\n" : "\n";
        expected.push_back(i % 2 == 0 ? "A" : "");
    }
    expected.push_back("");
    EXPECT_EQ(lines_of(many), expected);
}

TEST_P(SourceLinesTest, LineLengthLimit) {
    const std::string longest(255, 'A');
    EXPECT_EQ(lines_of(longest + "\r\nB"), (Lines{longest, "B"}));
    EXPECT_EQ(lines_of(longest + "A"), (Lines{"<too long>"}));
    EXPECT_EQ(lines_of(longest + "\r"), (Lines{"<too long>"}))
        << "at the end of the file a CR is part of the line";
    EXPECT_EQ(lines_of("B\n" + longest + "A\nC\n"), (Lines{"B", "<too long>"}))
        << "no line is read after one that is too long";
    EXPECT_EQ(lines_of("B\n" + std::string(100000, 'A') + "\nC\n"), (Lines{"B", "<too long>"}));
}

// Many more chunks than a file of short lines fills: every line comes once, in order.
TEST(SourceLines, ManyChunksComeInOrder) {
    std::string content;
    Lines expected;
    for (int i = 0; i < 20000; ++i) {
        std::string word = "W"; // appended: GCC 12 warns wrongly on "W" + string
        word += std::to_string(i);
        word.append(static_cast<std::size_t>(i % 37), 'X');
        content += word + (i % 3 == 0 ? "\r\n" : "\n");
        expected.push_back(word);
    }
    expected.push_back("");
    EXPECT_EQ(lines_of(content, SourceLines::MIN_CHUNK_BYTES), expected);
}

TEST(InputFile, ADirectoryDoesNotOpen) {
    EXPECT_FALSE(InputFile::open(std::filesystem::temp_directory_path().c_str()));
    EXPECT_FALSE(InputFile::open("/nonexistent/quendrix"));
}

} // namespace
} // namespace quendrix
