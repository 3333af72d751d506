#include "source/source_lines.h"

#include <algorithm>
#include <cstring>

namespace quendrix {

SourceLines::SourceLines(std::unique_ptr<InputFile> file, std::size_t chunk_bytes)
    : file_(std::move(file)), chunk_bytes_(std::max(chunk_bytes, MIN_CHUNK_BYTES)) {
    // A small file takes a chunk of its own size: an included file of a few lines does not
    // need the memory of a large one.
    if (const std::optional<std::uint64_t> size = file_->regular_size();
        size && *size < chunk_bytes_)
        chunk_bytes_ = std::max(static_cast<std::size_t>(*size) + 1, MIN_CHUNK_BYTES);
    // Zero-filled: the lexer's blocks may read past the last line into bytes never read.
    bytes_.reset(new char[chunk_bytes_ + LINE_SLACK]());
    lines_.reserve(chunk_bytes_ / 16 + 2);
}

std::span<LexedLine> SourceLines::next() {
    if (ended_)
        return {};
    fill();
    ended_ = lines_.empty();
    return lines_;
}

void SourceLines::fill() {
    std::vector<LexedLine>& lines = lines_;
    lines.clear();
    if (finished_)
        return;
    char* const bytes = bytes_.get();
    std::size_t used = carry_.size();
    if (used > 0)
        std::memcpy(bytes, carry_.data(), used);
    carry_.clear();
    while (!file_ended_ && used < chunk_bytes_) {
        const std::size_t got =
            file_->read(reinterpret_cast<unsigned char*>(bytes) + used, chunk_bytes_ - used);
        if (got == 0)
            file_ended_ = true; // the end of the file, or a read error: both end it
        used += got;
    }

    // Lexes a line of the chunk; false for a line that is too long, the last one handed out.
    auto add_line = [&](char* start, std::size_t length) -> bool {
        LexedLine& line = lines.emplace_back();
        if (length > MAX_LINE_LENGTH) {
            line.shape = LexedLine::Shape::TOO_LONG;
            finished_ = true; // the run ends at this line
            return false;
        }
        start[length] = '\0';
        lex_line(start, line);
        return true;
    };

    // The lines of the chunk; a chunk of very short lines stops at the reserved count, and
    // its other bytes wait for the next call.
    const std::size_t max_lines = lines.capacity();
    std::size_t done = 0; // bytes of the complete lines lexed
    while (lines.size() < max_lines) {
        char* const start = bytes + done;
        auto* newline = static_cast<char*>(std::memchr(start, '\n', used - done));
        if (newline == nullptr)
            break;
        std::size_t length = static_cast<std::size_t>(newline - start);
        done += length + 1;
        if (length > 0 && start[length - 1] == '\r')
            --length; // a carriage return and line feed pair is one newline
        if (!add_line(start, length))
            return;
    }
    const std::size_t rest = used - done;
    if (lines.size() == max_lines) {
        carry_.assign(bytes + done, bytes + used);
    } else if (file_ended_) {
        // The last line ends with the file; a carriage return there is a character.
        add_line(bytes + done, rest);
        finished_ = true;
    } else if (rest > MAX_LINE_LENGTH + 1) {
        add_line(bytes + done, rest); // too long, whatever the bytes that follow
    } else {
        carry_.assign(bytes + done, bytes + used);
    }
}

} // namespace quendrix
