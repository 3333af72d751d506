#pragma once
// Builds the lines of a listing in a buffer that is handed on in large pieces. The number
// forms are written by hand: a listing of a large ROM has millions of lines.

#include "disasm/disassemble.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quendrix::disasm {

inline constexpr std::size_t COMMENT_COLUMN = 40;
inline constexpr std::size_t DATA_COMMENT_COLUMN = 64;

class ListingWriter {
  public:
    explicit ListingWriter(const TextSink& sink) : sink_(sink) {
        buffer_.reserve(FLUSH_SIZE + 512);
    }

    void put(char c) { buffer_ += c; }
    void put(std::string_view text) { buffer_ += text; }

    // `digits` upper-case hexadecimal digits of `value`.
    void hex(std::uint32_t value, int digits) {
        char text[8];
        for (int i = digits - 1; i >= 0; --i, value >>= 4)
            text[i] = HEX_DIGITS[value & 0xF];
        buffer_.append(text, static_cast<std::size_t>(digits));
    }
    // 0x and `digits` hexadecimal digits.
    void hex_literal(std::uint32_t value, int digits) {
        put("0x");
        hex(value, digits);
    }
    void decimal(std::uint32_t value) {
        char text[10];
        int at = 10;
        do {
            text[--at] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        buffer_.append(text + at, static_cast<std::size_t>(10 - at));
    }
    // A signed value: decimal up to 255 either way, beyond that 0x hexadecimal with a sign.
    void signed_value(std::int32_t value) {
        std::uint32_t magnitude =
            value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        if (value < 0)
            put('-');
        if (magnitude <= 255) {
            decimal(magnitude);
            return;
        }
        int digits = 1;
        while (digits < 8 && (magnitude >> (4 * digits)) != 0)
            ++digits;
        hex_literal(magnitude, digits);
    }
    // The name of an address: "L" and its eight hexadecimal digits.
    void address_name(std::uint32_t address) {
        put('L');
        hex(address, 8);
    }

    // Pads the current line with blanks to the comment column (tabs counted to multiples of
    // 8), then starts the comment. Lines of data bytes have a column of their own, past
    // their longest statement.
    void start_comment(std::size_t comment_column = COMMENT_COLUMN) {
        std::size_t line_start = buffer_.rfind('\n');
        line_start = line_start == std::string::npos ? 0 : line_start + 1;
        std::size_t column = 0;
        for (std::size_t i = line_start; i < buffer_.size(); ++i)
            column = buffer_[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
        buffer_.append(column < comment_column ? comment_column - column : 1, ' ');
        put("; ");
    }

    // Ends the line; hands the buffer on when it is full. False once the sink has failed.
    bool end_line() {
        put('\n');
        if (buffer_.size() >= FLUSH_SIZE)
            return flush();
        return ok_;
    }
    bool flush() {
        if (ok_ && !buffer_.empty())
            ok_ = sink_(buffer_);
        buffer_.clear();
        return ok_;
    }

  private:
    static constexpr std::size_t FLUSH_SIZE = 1 << 20;
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

    const TextSink& sink_;
    std::string buffer_;
    bool ok_ = true;
};

} // namespace quendrix::disasm
