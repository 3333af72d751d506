#pragma once
// The framing of the protocol on a byte stream: each message is a header of lines ended by
// CR LF, among them "Content-Length: N", an empty line, then N bytes of JSON.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix::lsp {

// Reads framed messages from a stream. A header without a usable Content-Length is skipped
// and reported; the stream's end ends the reading.
class MessageReader {
  public:
    static constexpr std::size_t MAX_HEADER_LINE = 4096;
    static constexpr std::size_t MAX_MESSAGE = std::size_t{1} << 30;

    explicit MessageReader(std::FILE* in) : in_(in) {}

    struct Result {
        enum Kind { MESSAGE, BAD_HEADER, TOO_LARGE, END } kind;
        std::string body;
    };
    Result next();

  private:
    // One header line without its end; none at the end of the stream.
    std::optional<std::string> header_line();
    std::FILE* in_;
};

// The frame of a message body.
std::string framed(std::string_view body);

} // namespace quendrix::lsp
