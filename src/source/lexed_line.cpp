#include "source/lexed_line.h"

#include "source/byte_scan.h"
#include "source/operands.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quendrix {
namespace {

// The first `length` bytes at `p` (at most 8) as one number, the first byte lowest. Reads
// 8 bytes: the line buffers keep LINE_SLACK readable bytes after every line.
std::uint64_t key_part(const char* p, std::size_t length) {
    std::uint64_t part = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&part, p, sizeof part);
    else
        for (std::size_t i = 0; i < 8; ++i)
            part |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return length >= 8 ? part : part & ((std::uint64_t{1} << (8 * length)) - 1);
}

// Skips the leading blanks and upper-cases the first word, packing it into `key`. A ';'
// ends the line there unless a double quote came before it in the word (`quoted`).
// Returns the word, or nullptr when the line holds none; `word_end` is set to what
// follows the word: ':', a blank or the end.
char* cut_word(char* line, char*& word_end, WordKey& key, bool& quoted) {
    using namespace byte_scan;
    char* word = nullptr;
    char* p = nullptr;
    // Most lines hold the start and the end of their word in their first block: one load
    // finds both. The blanks before the word are left as they are by the upper-casing.
    const Block head(line);
    const Marks blanks = head.blanks();
    if (const Marks others = ~blanks & ALL) {
        const unsigned start = first(others);
        word = line + start;
        const Marks ends = (blanks | head.marks('\0', ':', ';', '"')) & ~first_bytes(start);
        const unsigned n = ends != 0 ? first(ends) : BLOCK;
        head.store_upper_cased(line, n);
        p = ends != 0 ? line + n : upcase_until(line + BLOCK, '\0', ':', ' ', '\t', ';', '"');
    } else {
        word = skip_blank_run(line + BLOCK);
        p = upcase_until(word, '\0', ':', ' ', '\t', ';', '"');
    }
    quoted = *p == '"';
    if (quoted) // from here on a ';' belongs to the word
        p = upcase_until(p + 1, '\0', ':', ' ', '\t');
    else if (*p == ';')
        *p = '\0';
    word_end = p;
    key.length = static_cast<std::size_t>(p - word);
    const std::size_t packed = std::min(key.length, WordKey::CAPACITY);
    key.low = key_part(word, packed);
    key.high = packed > 8 ? key_part(word + 8, packed - 8) : 0;
    return *p == '\0' && p == word ? nullptr : word;
}

// Cuts the comment off the text after the word's blank (a ';' unless a double quote comes
// first, here or in the word) and the blanks at its end. Returns the operand text, or
// nullptr when nothing is left.
char* cut_rest(char* rest, bool quoted) {
    char* end =
        quoted ? byte_scan::find_first(rest, '\0') : byte_scan::find_first(rest, '\0', '"', ';');
    if (*end == '"')
        end = byte_scan::find_first(end, '\0');
    while (end > rest && is_blank(end[-1]))
        --end;
    *end = '\0';
    return end == rest ? nullptr : rest;
}

} // namespace

void lex_line(char* line, LexedLine& out) {
    char* end = nullptr;
    WordKey key;
    bool quoted = false;
    out.word = cut_word(line, end, key, quoted);
    if (out.word == nullptr) {
        out.shape = LexedLine::Shape::NONE;
        return;
    }
    if (*end == ':') {
        *end = '\0';
        out.shape = LexedLine::Shape::LABEL;
        return;
    }
    out.shape = LexedLine::Shape::STATEMENT;
    char* rest = nullptr; // what follows the word's blank; only the one blank is consumed
    if (*end != '\0') {
        *end = '\0';
        rest = end + 1;
    }
    // Every word that the dispatcher knows, whatever its group, is found in one lookup.
    const StatementWord* known = find_statement_word(key);
    out.known = known;
    const bool raw = known != nullptr &&
                     (known->word_class == WordClass::IF || known->word_class == WordClass::DATA ||
                      known->word_class == WordClass::STACK);
    // Instructions, named statements and unknown words take upper-cased operands: when the
    // line holds no double quote they are cut out in the same pass as the comment.
    OperandSplit split = OperandSplit::HAS_QUOTE;
    if (!raw && !quoted)
        split = split_unquoted_operands(out.operands, rest);
    if (split == OperandSplit::HAS_QUOTE) {
        out.operand_text = rest == nullptr ? nullptr : cut_rest(rest, quoted);
        // A text that begins with a double quote goes to the quoted-operand step first,
        // which may shorten it before it is split.
        if (raw || (out.operand_text != nullptr && out.operand_text[0] == '"')) {
            out.operand_state = LexedLine::Operands::RAW;
            return;
        }
        split = split_operands(out.operands, out.operand_text) ? OperandSplit::TOO_MANY
                                                               : OperandSplit::DONE;
    }
    out.operand_state = split == OperandSplit::TOO_MANY ? LexedLine::Operands::TOO_MANY
                                                        : LexedLine::Operands::SPLIT;
}

} // namespace quendrix
