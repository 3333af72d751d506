#pragma once
// Builds the lines of a listing in a buffer that is handed on in large pieces. The number
// forms are written by hand, and each line makes sure of its room once: a listing of a
// large ROM has millions of lines.

#include "disasm/decoder.h"
#include "disasm/disassemble.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace quendrix::disasm {

// Where the comment of a statement begins (tabs counted to multiples of 8), and that of a
// line of data bytes, past its longest statement. Both are multiples of 8: the padding is
// made of tabs.
inline constexpr std::size_t COMMENT_COLUMN = 40;
inline constexpr std::size_t DATA_COMMENT_COLUMN = 64;
static_assert(COMMENT_COLUMN % 8 == 0 && DATA_COMMENT_COLUMN % 8 == 0 && DATA_COMMENT_COLUMN <= 64);

class ListingWriter {
  public:
    explicit ListingWriter(const TextSink& sink)
        : sink_(sink), buffer_(new char[BUFFER_SIZE]), at_(buffer_.get()) {}

    // Starts a line; a line holds at most MAX_LINE characters. Only here is the buffer
    // handed on, so a position marked on the line stays valid.
    void start_line() {
        if (at_ - buffer_.get() > static_cast<std::ptrdiff_t>(BUFFER_SIZE - MAX_LINE))
            flush();
    }

    void put(char c) { *at_++ = c; }
    // A text of a fixed field: the whole field is copied, and the position moves by the
    // text's length.
    void put(const ShortText& text) {
        std::memcpy(at_, text.text.data(), text.text.size());
        at_ += text.length;
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    // `digits` upper-case hexadecimal digits of `value`.
    void hex(std::uint32_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value >>= 4)
            at_[i] = HEX_DIGITS[value & 0xF];
        at_ += digits;
    }
    // Two hexadecimal digits.
    void hex_byte(std::uint8_t value) {
        std::memcpy(at_, &HEX_PAIRS[value * 2], 2);
        at_ += 2;
    }
    // Eight hexadecimal digits, a byte at a time.
    void hex_word(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            hex_byte(static_cast<std::uint8_t>(value >> shift));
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
        put(std::string_view(text + at, static_cast<std::size_t>(10 - at)));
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
        hex_word(address);
    }

    // Remembers the current position as being at `column`; `start_comment` counts from
    // there, so the line needs no scan for its tabs.
    void mark_column(std::size_t column) {
        mark_ = at_;
        mark_column_ = column;
    }
    // Pads the line with tabs from the marked position to `comment_column`, a multiple of 8
    // (a blank when the line already reaches it), then starts the comment.
    void start_comment(std::size_t comment_column = COMMENT_COLUMN) {
        std::size_t column = mark_column_ + static_cast<std::size_t>(at_ - mark_);
        if (column >= comment_column) {
            put(' ');
        } else {
            std::size_t tabs = (comment_column - (column & ~std::size_t{7})) / 8;
            std::memcpy(at_, TABS, sizeof TABS - 1); // at most 8 are needed
            at_ += tabs;
        }
        put("; ");
    }

    // Ends the line. False once the sink has failed.
    bool end_line() {
        put('\n');
        return ok_;
    }
    bool flush() {
        if (ok_ && at_ != buffer_.get())
            ok_ = sink_(
                std::string_view(buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get())));
        at_ = buffer_.get();
        return ok_;
    }

  private:
    static constexpr std::size_t BUFFER_SIZE = 1 << 20;
    static constexpr std::size_t MAX_LINE = 512;
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    static constexpr char TABS[] = "\t\t\t\t\t\t\t\t";
    static constexpr auto HEX_PAIRS = [] {
        std::array<char, 512> pairs{};
        for (int i = 0; i < 256; ++i) {
            pairs[i * 2] = HEX_DIGITS[i >> 4];
            pairs[i * 2 + 1] = HEX_DIGITS[i & 0xF];
        }
        return pairs;
    }();

    const TextSink& sink_;
    std::unique_ptr<char[]> buffer_;
    char* at_;
    char* mark_ = nullptr;
    std::size_t mark_column_ = 0;
    bool ok_ = true;
};

} // namespace quendrix::disasm
