#pragma once
// The framing of the protocol on a byte stream: each message is a header of lines ended by
// CR LF, among them "Content-Length: N", an empty line, then N bytes of JSON.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix::lsp {

// Reads framed messages from a stream. A header without a usable Content-Length is
// reported once; the reader then finds its way back to the next message by skipping to the
// next "Content-Length:", as it does after a body that was longer than its Content-Length.
// Nothing skipped is held in memory. The stream's end ends the reading.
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
    struct HeaderLine {
        std::string text; // without its end
        bool glued;       // bytes were skipped before its "Content-Length:"
    };
    // One header line; none at the end of the stream. While `hunting`, every byte up to the
    // next "Content-Length:" is skipped, line ends too.
    std::optional<HeaderLine> header_line(bool hunting);

    std::FILE* in_;
    bool hunting_ = false;    // a bad header came last: its body is skipped
    bool after_body_ = false; // a body came last: what follows begins a header
};

// The frame of a message body.
std::string framed(std::string_view body);

} // namespace quendrix::lsp
