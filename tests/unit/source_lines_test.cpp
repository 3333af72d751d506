#include "source/source_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace quendrix {
namespace {

using Lines = std::vector<std::string>;

// Reads `content` back through SourceLines as the assembler does. The lines used here are
// single upper-case words, which lexing leaves as they are, so each line reads back as
// its word ("" for an empty line, "<too long>" for a line over the limit).
Lines lines_of(const std::string& content, std::size_t chunk_bytes, SourceLines::Reading reading,
               ReadAheadPool* pool = nullptr) {
    // ctest runs the tests in parallel processes: one file name per process.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quendrix-lines-test-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    std::unique_ptr<InputFile> file = InputFile::open(path.c_str());
    EXPECT_TRUE(file);
    Lines lines;
    {
        SourceLines source(std::move(file), chunk_bytes, reading, pool);
        for (std::span<LexedLine> chunk = source.next(); !chunk.empty(); chunk = source.next())
            for (const LexedLine& line : chunk)
                lines.emplace_back(line.shape == LexedLine::Shape::TOO_LONG ? "<too long>"
                                   : line.word == nullptr                   ? ""
                                                                            : line.word);
    }
    std::filesystem::remove(path);
    return lines;
}

// The default chunks, which hold every file here but the longest whole, and the smallest;
// read in turn and read ahead, where the smallest chunks go round the reader's ring many
// times.
class SourceLinesTest
    : public testing::TestWithParam<std::tuple<std::size_t, SourceLines::Reading>> {
  protected:
    Lines lines_of(const std::string& content) {
        return quendrix::lines_of(content, std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
};
INSTANTIATE_TEST_SUITE_P(
    ChunkSizes, SourceLinesTest,
    testing::Combine(testing::Values(SourceLines::DEFAULT_CHUNK_BYTES,
                                     SourceLines::MIN_CHUNK_BYTES),
                     testing::Values(SourceLines::Reading::IN_TURN, SourceLines::Reading::AHEAD)),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == SourceLines::Reading::AHEAD ? "Ahead" : "InTurn");
    });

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

// Many more chunks than the reader keeps in flight: the ring is reused many times over, and
// every line still comes once, in order.
TEST(SourceLinesAhead, ManyChunksComeInOrder) {
    std::string content;
    Lines expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string word = "W" + std::to_string(i) + std::string(i % 37, 'X');
        content += word + (i % 3 == 0 ? "\r\n" : "\n");
        expected.push_back(word);
    }
    expected.push_back("");
    EXPECT_EQ(lines_of(content, SourceLines::MIN_CHUNK_BYTES, SourceLines::Reading::AHEAD),
              expected);
}

// A file read ahead in the chunks of the one before it reads only its own lines, though the
// chunks still hold the bytes of the other file.
TEST(SourceLinesAhead, ChunksHandedFromFileToFile) {
    ReadAheadPool pool;
    std::string long_lines;
    std::string short_lines;
    Lines long_expected;
    Lines short_expected;
    for (int i = 0; i < 400; ++i) {
        const std::string long_line(200, static_cast<char>('A' + i % 26));
        const std::string short_line = "S" + std::to_string(i);
        long_lines += long_line + '\n';
        long_expected.push_back(long_line);
        short_lines += short_line + '\n';
        short_expected.push_back(short_line);
    }
    long_expected.push_back("");
    short_expected.push_back("");
    const auto ahead = SourceLines::Reading::AHEAD;
    EXPECT_EQ(lines_of(long_lines, SourceLines::MIN_CHUNK_BYTES, ahead, &pool), long_expected);
    EXPECT_EQ(pool.chunks.size(), SourceLines::READ_AHEAD_CHUNKS);
    EXPECT_EQ(lines_of(short_lines, SourceLines::MIN_CHUNK_BYTES, ahead, &pool), short_expected);
    EXPECT_EQ(lines_of(long_lines, SourceLines::MIN_CHUNK_BYTES, ahead, &pool), long_expected);
}

// An assembly that ends early (a fatal error) drops its reader while it reads ahead or
// waits for room.
TEST(SourceLinesAhead, StopsWhenDroppedEarly) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quendrix-lines-early-" + std::to_string(::getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 100000; ++i)
            out << "A\n";
    }
    ReadAheadPool pool;
    for (ReadAheadPool* use : {static_cast<ReadAheadPool*>(nullptr), &pool})
        for (int taken = 0; taken < 3; ++taken) {
            SourceLines source(InputFile::open(path.c_str()), SourceLines::MIN_CHUNK_BYTES,
                               SourceLines::Reading::AHEAD, use);
            for (int i = 0; i < taken; ++i)
                EXPECT_FALSE(source.next().empty());
        }
    // The pool's reader is free again after a file dropped early.
    EXPECT_EQ(lines_of("A\nB", SourceLines::MIN_CHUNK_BYTES, SourceLines::Reading::AHEAD, &pool),
              (Lines{"A", "B"}));
    std::filesystem::remove(path);
}

// A file read ahead while another is (a large file included by a large file): the pool's
// reader reads the outer one, the inner one gets a thread of its own, and both read whole.
TEST(SourceLinesAhead, AFileInsideAnotherGetsAReaderOfItsOwn) {
    const auto path_of = [](const char* which) {
        return std::filesystem::temp_directory_path() /
               ("quendrix-lines-" + std::string(which) + "-" + std::to_string(::getpid()));
    };
    const std::filesystem::path outer_path = path_of("outer");
    const std::filesystem::path inner_path = path_of("inner");
    std::string outer_text;
    std::string inner_text;
    for (int i = 0; i < 3000; ++i) {
        outer_text += "O" + std::to_string(i) + "\n";
        inner_text += "I" + std::to_string(i) + "\n";
    }
    std::ofstream(outer_path, std::ios::binary) << outer_text;
    std::ofstream(inner_path, std::ios::binary) << inner_text;
    const auto ahead = SourceLines::Reading::AHEAD;
    ReadAheadPool pool;
    const auto count_lines = [](SourceLines& source) {
        std::size_t count = 0;
        for (std::span<LexedLine> chunk = source.next(); !chunk.empty(); chunk = source.next())
            count += chunk.size();
        return count;
    };
    {
        SourceLines outer(InputFile::open(outer_path.c_str()), SourceLines::MIN_CHUNK_BYTES, ahead,
                          &pool);
        std::span<LexedLine> first = outer.next();
        ASSERT_FALSE(first.empty());
        EXPECT_STREQ(first[0].word, "O0");
        {
            SourceLines inner(InputFile::open(inner_path.c_str()), SourceLines::MIN_CHUNK_BYTES,
                              ahead, &pool);
            EXPECT_EQ(count_lines(inner), 3001u);
        }
        EXPECT_EQ(count_lines(outer) + first.size(), 3001u);
    }
    std::filesystem::remove(outer_path);
    std::filesystem::remove(inner_path);
}

TEST(InputFile, ADirectoryDoesNotOpen) {
    EXPECT_FALSE(InputFile::open(std::filesystem::temp_directory_path().c_str()));
    EXPECT_FALSE(InputFile::open("/nonexistent/quendrix"));
}

} // namespace
} // namespace quendrix
