#pragma once
// A source file read in chunks of whole lines, each line lexed (source/lexed_line.h) as
// soon as its chunk is read, so that the assembly walks a compact run of lexed lines.
//
// Lines end at a line feed; a carriage return and line feed pair is one newline. The last
// line ends at the end of the file, so a file with N newlines holds N + 1 lines. A line of
// more than MAX_LINE_LENGTH characters ends the chunks: it comes as a TOO_LONG line.

#include "core/input_file.h"
#include "source/lexed_line.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace quendrix {

class SourceLines {
  public:
    // A chunk holds at least the longest line and its CR LF pair, so that a chunk that is
    // full without a newline in its last bytes holds a line that is too long.
    static constexpr std::size_t MIN_CHUNK_BYTES = 512;
    static_assert(MIN_CHUNK_BYTES >= MAX_LINE_LENGTH + 2);
    static constexpr std::size_t DEFAULT_CHUNK_BYTES = std::size_t{32} << 10;

    explicit SourceLines(std::unique_ptr<InputFile> file,
                         std::size_t chunk_bytes = DEFAULT_CHUNK_BYTES);

    // The next chunk of lexed lines, in file order; an empty span once the file has ended.
    // The lines stay valid until the next call. Throws std::bad_alloc when memory runs out.
    std::span<LexedLine> next();

  private:
    // Reads and lexes the next chunk of the file; no lines once it has ended.
    void fill();

    std::unique_ptr<InputFile> file_;
    std::size_t chunk_bytes_;
    std::unique_ptr<char[]> bytes_; // chunk_bytes_, then LINE_SLACK bytes
    std::vector<LexedLine> lines_;
    std::vector<char> carry_; // the start of a line whose end is not read yet
    bool file_ended_ = false;
    bool finished_ = false; // the last line has been handed out
    bool ended_ = false;    // next() has handed out the empty end
};

} // namespace quendrix
