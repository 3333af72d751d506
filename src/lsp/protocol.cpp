#include "lsp/protocol.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <utility>

namespace quendrix::lsp {

namespace {

constexpr std::string_view LENGTH_NAME = "content-length:"; // compared in any case
constexpr std::string_view LENGTH_HEADER = "Content-Length:";

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Finds "Content-Length:", in any case, in bytes fed one at a time. The name's only 'c' is
// its first letter, so no part of a broken match can begin another but the byte that broke
// it.
class LengthNameFinder {
  public:
    // Whether the name ends with this byte.
    bool feed(char c) {
        c = lower(c);
        matched_ = c == LENGTH_NAME[matched_] ? matched_ + 1 : c == LENGTH_NAME[0] ? 1 : 0;
        if (matched_ < LENGTH_NAME.size())
            return false;
        matched_ = 0;
        return true;
    }

  private:
    std::size_t matched_ = 0;
};

bool is_token_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Whether a line begins as a header does: a name of token characters, then ':'.
bool is_header(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos)
        return false;
    for (char c : line.substr(0, colon))
        if (!is_token_char(c))
            return false;
    return true;
}

// The value of a "Content-Length:" header line, none for another header or a bad value.
std::optional<std::size_t> content_length(std::string_view line, bool& is_length) {
    is_length = false;
    if (line.size() < LENGTH_NAME.size())
        return std::nullopt;
    for (std::size_t i = 0; i < LENGTH_NAME.size(); ++i)
        if (lower(line[i]) != LENGTH_NAME[i])
            return std::nullopt;
    is_length = true;
    line.remove_prefix(LENGTH_NAME.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    std::size_t value = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size() || line.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<MessageReader::HeaderLine> MessageReader::header_line(bool hunting) {
    HeaderLine line{{}, false};
    std::size_t length = 0; // of the line so far, kept or not
    LengthNameFinder finder;
    for (int c; (c = std::getc(in_)) != EOF;) {
        const char byte = static_cast<char>(c);
        const bool found = finder.feed(byte);
        if (hunting) {
            if (found) {
                hunting = false;
                line = {std::string(LENGTH_HEADER), true};
                length = LENGTH_NAME.size();
            }
            continue;
        }
        if (byte == '\n') {
            if (!line.text.empty() && line.text.back() == '\r')
                line.text.pop_back();
            return line;
        }
        ++length;
        if (found && length > LENGTH_NAME.size()) {
            // Bytes that are no header came first (the rest of a body longer than its
            // Content-Length): the line starts at the name.
            line = {std::string(LENGTH_HEADER), true};
            length = LENGTH_NAME.size();
            continue;
        }
        // A line longer than any header is kept only in its start.
        if (line.text.size() < MAX_HEADER_LINE)
            line.text += byte;
    }
    return std::nullopt;
}

MessageReader::Result MessageReader::next() {
    // Not an optional: GCC 12 for Windows then warns, wrongly, that it may be unset.
    std::size_t length = 0;
    bool has_length = false;
    bool bad = false;
    bool any = false;
    bool hunting = std::exchange(hunting_, false);
    const bool after_body = std::exchange(after_body_, false);
    for (;;) {
        std::optional<HeaderLine> line = header_line(hunting);
        hunting = false;
        if (!line)
            return {Result::END, {}};
        if (line->glued) {
            // What came before its name was no header: the header starts here.
            has_length = false;
            bad = false;
        } else if (line->text.empty()) {
            if (!any)
                continue; // blank lines between messages
            break;
        } else if (!any && after_body && !is_header(line->text)) {
            // The rest of a body longer than its Content-Length: skipped up to the next.
            hunting = true;
            continue;
        }
        any = true;
        bool is_length = false;
        std::optional<std::size_t> value = content_length(line->text, is_length);
        if (is_length) {
            if (value) {
                length = *value;
                has_length = true;
            } else
                bad = true;
        }
    }
    if (bad || !has_length) {
        // Its body, of no known length, is skipped up to the next Content-Length.
        hunting_ = true;
        return {Result::BAD_HEADER, {}};
    }
    after_body_ = true;
    if (length > MAX_MESSAGE) {
        // Read past it all the same, so that the next message is found.
        for (std::size_t left = length; left > 0; --left)
            if (std::getc(in_) == EOF)
                return {Result::END, {}};
        return {Result::TOO_LARGE, {}};
    }
    // The body grows as its bytes arrive, so that a Content-Length larger than what follows
    // it takes no more memory than what came.
    constexpr std::size_t READ_CHUNK = std::size_t{1} << 20;
    std::string body;
    while (body.size() < length) {
        const std::size_t got = body.size();
        const std::size_t wanted = std::min(length - got, READ_CHUNK);
        body.resize(got + wanted);
        const std::size_t n = std::fread(body.data() + got, 1, wanted, in_);
        body.resize(got + n);
        if (n == 0)
            return {Result::END, {}};
    }
    return {Result::MESSAGE, std::move(body)};
}

std::string framed(std::string_view body) {
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame += body;
    return frame;
}

} // namespace quendrix::lsp
