#include "source/line_reader.h"

#include <algorithm>
#include <cstring>

namespace quendrix {

char* LineReader::take_line_in_place(std::size_t capacity) {
    std::span<unsigned char> bytes = file_.buffered_in_place();
    if (bytes.empty())
        return nullptr; // the end of the file: read_line notes it
    void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr)
        return nullptr; // the end of the buffer or of the file comes first
    auto* line = reinterpret_cast<char*>(bytes.data());
    const auto chunk = static_cast<std::size_t>(static_cast<char*>(found) - line);
    std::size_t length = chunk;
    if (length > 0 && line[length - 1] == '\r')
        --length; // a carriage return and line feed pair is one newline
    if (length > capacity)
        return nullptr;
    line[length] = '\0';
    file_.consume(chunk + 1);
    return line;
}

LineReader::Result LineReader::read_line(char* line, std::size_t capacity) {
    // The line's bytes are found a buffer at a time with memchr; only the first
    // `capacity` of them are stored.
    std::size_t length = 0; // bytes of the line so far, the newline excluded
    char last = '\0';       // the last of them
    bool newline = false;
    for (;;) {
        std::span<const unsigned char> bytes = file_.buffered();
        if (bytes.empty()) {
            at_end_ = true;
            break;
        }
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t chunk =
            found == nullptr
                ? bytes.size()
                : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes.data());
        if (length < capacity)
            std::memcpy(line + length, bytes.data(), std::min(chunk, capacity - length));
        if (chunk > 0)
            last = static_cast<char>(bytes[chunk - 1]);
        length += chunk;
        file_.consume(found == nullptr ? chunk : chunk + 1);
        if (found != nullptr) {
            newline = true;
            break;
        }
        if (length > capacity + 1)
            break; // too long even if a carriage return of a CR LF pair ends it
    }
    if (newline && length > 0 && last == '\r')
        --length; // a carriage return and line feed pair is one newline
    if (length > capacity) {
        line[capacity] = '\0';
        return Result::TooLong;
    }
    line[length] = '\0';
    return Result::Line;
}

} // namespace quendrix
