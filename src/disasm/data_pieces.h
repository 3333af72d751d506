#pragma once
// How the disassembler cuts data into statements: text as a string, a run of one repeated
// byte (padding) as one piece, the rest a few bytes a line.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quendrix::disasm {

enum class PieceKind : std::uint8_t {
    Text,         // ?STRING
    TextWithZero, // ?CSTRING: the text and the 0 byte behind it
    Run,          // one byte repeated
    Bytes,        // ?DB
};

struct DataPiece {
    PieceKind kind = PieceKind::Bytes;
    std::size_t length = 0;
};

inline constexpr std::uint8_t FILL_BYTE = 0xBF;  // the assembler's padding
inline constexpr std::size_t MIN_RUN = 16;       // a shorter run is printed with its neighbours
inline constexpr std::size_t MIN_FILL_RUN = 4;   // the same for a run of the fill byte
inline constexpr std::size_t MIN_TEXT = 8;       // a shorter text too, unless a 0 ends it:
inline constexpr std::size_t MIN_C_TEXT = 4;     // the shortest text with a 0 behind it
inline constexpr std::size_t MAX_TEXT = 48;      // characters of a string statement
inline constexpr std::size_t BYTES_PER_LINE = 8; // of a ?DB line

// Whether a ?STRING can hold the byte: printable ASCII, but not the double quote that would
// end the string.
inline bool fits_string(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"';
}

// The first piece of the data from `pos` up to `end`. A `field` (of the ROM header) that
// is printable all through is one text, whatever its length and its letters.
DataPiece next_data_piece(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t end,
                          bool field = false);

} // namespace quendrix::disasm
