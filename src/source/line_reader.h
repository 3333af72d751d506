#pragma once
// Buffered reading of a source file, line by line. A carriage return and line feed pair
// reads as one newline; neither the newline nor the end of the file is stored.

#include "core/input_file.h"

namespace quendrix {

class LineReader {
  public:
    explicit LineReader(InputFile& file) : file_(file) {}

    enum class Result { Line, TooLong };
    // Reads the next line into `line` (at most `capacity` characters, then a terminator).
    Result read_line(char* line, std::size_t capacity);
    // The next line where it lies in the read-ahead buffer, terminated there, when all of
    // it and its newline are buffered and it holds at most `capacity` characters; valid
    // until the next read. Otherwise nullptr, nothing is consumed, and read_line takes it.
    char* take_line_in_place(std::size_t capacity);
    // True once a read has reached the end of the file.
    bool at_end() const { return at_end_; }

  private:
    InputFile& file_;
    bool at_end_ = false;
};

} // namespace quendrix
