#include "lsp/protocol.h"

#include <cctype>
#include <charconv>

namespace quendrix::lsp {

std::optional<std::string> MessageReader::header_line() {
    std::string line;
    for (int c; (c = std::getc(in_)) != EOF;) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        // A line longer than any header is kept only in its start.
        if (line.size() < MAX_HEADER_LINE)
            line += static_cast<char>(c);
    }
    return std::nullopt;
}

namespace {

// The value of a "Content-Length:" header line, none for another header or a bad value.
std::optional<std::size_t> content_length(std::string_view line, bool& is_length) {
    constexpr std::string_view NAME = "content-length:";
    is_length = false;
    if (line.size() < NAME.size())
        return std::nullopt;
    for (std::size_t i = 0; i < NAME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != NAME[i])
            return std::nullopt;
    is_length = true;
    line.remove_prefix(NAME.size());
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

MessageReader::Result MessageReader::next() {
    std::optional<std::size_t> length;
    bool bad = false;
    bool any = false;
    for (;;) {
        std::optional<std::string> line = header_line();
        if (!line)
            return {Result::END, {}};
        if (line->empty()) {
            if (!any)
                continue; // blank lines between messages
            break;
        }
        any = true;
        bool is_length = false;
        std::optional<std::size_t> value = content_length(*line, is_length);
        if (is_length) {
            if (value)
                length = value;
            else
                bad = true;
        }
    }
    if (bad || !length)
        return {Result::BAD_HEADER, {}};
    if (*length > MAX_MESSAGE) {
        // Read past it all the same, so that the next message is found.
        for (std::size_t left = *length; left > 0; --left)
            if (std::getc(in_) == EOF)
                return {Result::END, {}};
        return {Result::TOO_LARGE, {}};
    }
    std::string body(*length, '\0');
    std::size_t got = 0;
    while (got < body.size()) {
        const std::size_t n = std::fread(body.data() + got, 1, body.size() - got, in_);
        if (n == 0)
            return {Result::END, {}};
        got += n;
    }
    return {Result::MESSAGE, std::move(body)};
}

std::string framed(std::string_view body) {
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame += body;
    return frame;
}

} // namespace quendrix::lsp
