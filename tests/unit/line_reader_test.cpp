#include "source/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quendrix {
namespace {

// Writes `content` to a temporary file and reads it back as lines, as the assembler does:
// in place where the reader allows, copied otherwise.
std::vector<std::string> lines_of(const std::string& content, bool* too_long = nullptr) {
    // ctest runs the tests in parallel processes: one file name per process.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quendrix-reader-test-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    std::unique_ptr<InputFile> file = InputFile::open(path.c_str());
    EXPECT_TRUE(file);
    LineReader reader(*file);
    std::vector<std::string> lines;
    char line[256];
    while (!reader.at_end()) {
        if (const char* in_place = reader.take_line_in_place(255)) {
            lines.emplace_back(in_place);
            continue;
        }
        if (reader.read_line(line, 255) == LineReader::Result::TooLong) {
            if (too_long)
                *too_long = true;
            break;
        }
        lines.emplace_back(line);
    }
    std::filesystem::remove(path);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, NewlinesCarriageReturnsAndTheLastLine) {
    EXPECT_EQ(lines_of("A\nB"), (Lines{"A", "B"}));
    EXPECT_EQ(lines_of("A\n"), (Lines{"A", ""})) << "a final newline yields one more line";
    EXPECT_EQ(lines_of(""), (Lines{""}));
    EXPECT_EQ(lines_of("A\r\nB\r\n"), (Lines{"A", "B", ""}));
    EXPECT_EQ(lines_of("A\rB\r\r\nC"), (Lines{"A\rB\r", "C"})) << "a bare CR is a character";
}

TEST(LineReader, CarriageReturnAndLineFeedSplitAcrossTheBuffer) {
    // The CR is the last byte of the first 64 KiB block, the LF the first of the next.
    std::string content;
    while (content.size() < 65535 - 10)
        content += "NOP\n";
    content += std::string(65535 - content.size(), 'X') + "\r\nEND";
    Lines lines = lines_of(content);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "END");
    EXPECT_EQ(lines[lines.size() - 2].back(), 'X');
}

TEST(LineReader, LineLengthLimit) {
    bool too_long = false;
    EXPECT_EQ(lines_of(std::string(255, 'A') + "\r\n", &too_long).front().size(), 255u);
    EXPECT_FALSE(too_long);
    lines_of(std::string(256, 'A'), &too_long);
    EXPECT_TRUE(too_long);
    too_long = false;
    lines_of(std::string(256, 'A') + "\nB\n", &too_long);
    EXPECT_TRUE(too_long) << "a whole buffered line is held to the limit too";
}

TEST(InputFile, ADirectoryDoesNotOpen) {
    EXPECT_FALSE(InputFile::open(std::filesystem::temp_directory_path().c_str()));
    EXPECT_FALSE(InputFile::open("/nonexistent/quendrix"));
}

} // namespace
} // namespace quendrix
