#include "disasm/data_pieces.h"

#include <algorithm>

namespace quendrix::disasm {
namespace {

std::size_t run_length(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t end) {
    std::size_t at = pos + 1;
    while (at < end && bytes[at] == bytes[pos])
        ++at;
    return at - pos;
}

bool is_letter_or_blank(std::uint8_t byte) {
    return byte == ' ' || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The length of the text at `pos`, or 0: characters that a string holds, at least
// MIN_TEXT of them (MIN_C_TEXT with a 0 behind them), at least half of them letters or
// blanks and not all one character (a table of numbers or a pattern is not text).
std::size_t text_length(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t end) {
    std::size_t at = pos, letters = 0;
    bool varied = false;
    const std::size_t limit = std::min(end, pos + MAX_TEXT);
    while (at < limit && fits_string(bytes[at])) {
        letters += is_letter_or_blank(bytes[at]) ? 1 : 0;
        varied = varied || bytes[at] != bytes[pos];
        ++at;
    }
    const std::size_t length = at - pos;
    const bool zero_behind = at < end && bytes[at] == 0;
    const std::size_t least = zero_behind ? MIN_C_TEXT : MIN_TEXT;
    return length >= least && letters * 2 >= length && varied ? length : 0;
}

std::size_t min_run(std::uint8_t byte) {
    return byte == FILL_BYTE ? MIN_FILL_RUN : MIN_RUN;
}

bool starts_run_or_text(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t end) {
    const std::size_t least = min_run(bytes[pos]);
    return run_length(bytes, pos, std::min(end, pos + least)) >= least ||
           text_length(bytes, pos, end) != 0;
}

} // namespace

DataPiece next_data_piece(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t end,
                          bool field) {
    if (field && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                             bytes.begin() + static_cast<std::ptrdiff_t>(end), fits_string))
        return {PieceKind::Text, end - pos};
    if (const std::size_t run = run_length(bytes, pos, end); run >= min_run(bytes[pos]))
        return {PieceKind::Run, run};
    if (const std::size_t text = text_length(bytes, pos, end); text != 0) {
        if (!field && text < MAX_TEXT && pos + text < end && bytes[pos + text] == 0)
            return {PieceKind::TextWithZero, text + 1};
        return {PieceKind::Text, text};
    }
    std::size_t at = pos + 1;
    while (at < end && at < pos + BYTES_PER_LINE && !starts_run_or_text(bytes, at, end))
        ++at;
    return {PieceKind::Bytes, at - pos};
}

} // namespace quendrix::disasm
