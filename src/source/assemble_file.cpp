// The single pass: each line is cut at its comment, split into a label or a statement
// word and the operand text, and handed to its handler in a fixed order of recognition.

#include "core/messages.h"
#include "driver/report.h"
#include "encode/encoders.h"
#include "macros/macros.h"
#include "source/named_statements.h"
#include "source/operands.h"
#include "source/source.h"
#include "source/statement_index.h"
#include "symbols/identifiers.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quendrix {

bool assemble_file(AssemblyContext& ctx, const std::string& name) {
    std::unique_ptr<InputFile> file = InputFile::open(name.c_str());
    if (!file)
        return true;
    ++ctx.include_depth;
    LineReader reader(*file);
    int line_number = 0;
    while (!reader.at_end()) {
        ++line_number;
        ctx.where = {name.c_str(), line_number};
        // Most lines are assembled where they lie in the read buffer, without a copy.
        char* line = reader.take_line_in_place(MAX_LINE_LENGTH);
        if (line == nullptr) {
            if (reader.read_line(ctx.line, MAX_LINE_LENGTH) == LineReader::Result::TooLong)
                fatal_statement_error(ctx, msg::LINE_TOO_LONG);
            line = ctx.line;
        }
        process_line(ctx, line);
    }
    --ctx.include_depth;
    return false;
}

namespace {

// How cut_word treats each byte of the first word.
enum WordByte : std::uint8_t { PLAIN, LOWER, QUOTE, SEMICOLON, WORD_END };
constexpr std::array<WordByte, 256> WORD_BYTES = [] {
    std::array<WordByte, 256> bytes{};
    for (int c = 'a'; c <= 'z'; ++c)
        bytes[c] = LOWER;
    bytes['"'] = QUOTE;
    bytes[';'] = SEMICOLON;
    for (unsigned char c : {'\0', ':', ' ', '\t'})
        bytes[c] = WORD_END;
    return bytes;
}();

// The first `length` bytes at `p` (at most 8) as one number, the first byte lowest. Reads
// 8 bytes: the line buffers keep LINE_SLACK readable bytes after every line.
std::uint64_t key_part(const char* p, std::size_t length) {
    std::uint64_t part = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&part, p, 8);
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
    char* p = line;
    while (is_blank(*p))
        ++p;
    char* const word = p;
    quoted = false;
    for (;; ++p) {
        const WordByte kind = WORD_BYTES[static_cast<unsigned char>(*p)];
        if (kind == PLAIN)
            continue;
        if (kind == LOWER) {
            *p = static_cast<char>(*p - 'a' + 'A');
        } else if (kind == QUOTE) {
            quoted = true;
        } else if (kind == WORD_END || !quoted) {
            if (kind == SEMICOLON)
                *p = '\0';
            break;
        }
    }
    word_end = p;
    key.length = static_cast<std::size_t>(p - word);
    if (key.length <= WordKey::CAPACITY) {
        key.low = key_part(word, key.length);
        key.high = key.length > 8 ? key_part(word + 8, key.length - 8) : 0;
    }
    return *p == '\0' && p == word ? nullptr : word;
}

// Cuts the comment off the text after the word's blank (a ';' unless a double quote comes
// first, here or in the word) and the blanks at its end. Returns the operand text, or
// nullptr when nothing is left.
char* cut_rest(char* rest, bool quoted) {
    char* end = rest;
    if (!quoted) {
        end += std::strcspn(end, "\";");
        if (*end == '"')
            end += std::strlen(end);
    } else {
        end += std::strlen(end);
    }
    while (end > rest && is_blank(end[-1]))
        --end;
    *end = '\0';
    return end == rest ? nullptr : rest;
}

// The statements that take their raw operand text and align themselves.
void assemble_self_aligning(AssemblyContext& ctx, const StatementWord& word, char* operand_text) {
    const char* message = word.word_class == WordClass::DATA
                              ? assemble_data(ctx, word.variant, operand_text)
                              : assemble_stack_macro(ctx, word.variant, operand_text);
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace

void process_line(AssemblyContext& ctx, char* line) {
    char* end = nullptr;
    WordKey key;
    bool quoted = false;
    char* word = cut_word(line, end, key, quoted);
    if (word == nullptr)
        return;

    if (*end == ':') {
        *end = '\0';
        if (ctx.conditionals.skipping)
            return;
        if (const char* message = define_label(ctx, word))
            report_error(ctx, message);
        return;
    }
    char* rest = nullptr; // what follows the word's blank; only the one blank is consumed
    if (*end != '\0') {
        *end = '\0';
        rest = end + 1;
    }
    // Every word that the dispatcher knows, whatever its group, is found in one lookup.
    const StatementWord* known = find_statement_word(key);
    auto is = [known](WordClass word_class) {
        return known != nullptr && known->word_class == word_class;
    };

    if (is(WordClass::END_IF)) {
        close_if_level(ctx);
        return;
    }
    if (is(WordClass::IF)) {
        open_if_level(ctx, rest == nullptr ? nullptr : cut_rest(rest, quoted));
        return;
    }
    if (ctx.conditionals.skipping)
        return;

    // Instructions, named statements and unknown words take upper-cased operands: when the
    // line holds no double quote they are cut out in the same pass as the comment.
    const bool self_aligning = is(WordClass::DATA) || is(WordClass::STACK);
    OperandSplit split = OperandSplit::HAS_QUOTE;
    if (!self_aligning && !quoted)
        split = split_unquoted_operands(ctx, rest);
    if (split == OperandSplit::HAS_QUOTE) {
        char* operand_text = rest == nullptr ? nullptr : cut_rest(rest, quoted);
        if (operand_text != nullptr && operand_text[0] == '"' &&
            assemble_quoted_statement(ctx, word, operand_text))
            return;
        if (self_aligning) {
            assemble_self_aligning(ctx, *known, operand_text);
            return;
        }
        split = split_operands(ctx, operand_text) ? OperandSplit::TOO_MANY : OperandSplit::DONE;
    }

    align_pc(ctx, 1);
    if (split == OperandSplit::TOO_MANY)
        fatal_statement_error(ctx, msg::TOO_MANY_OPERANDS);
    if (known == nullptr) {
        report_formatted(ctx, msg::UNKNOWN_STATEMENT_FMT, ctx.where.file, ctx.where.line, word);
        return;
    }
    const char* message = is(WordClass::INSTRUCTION)
                              ? assemble_instruction(ctx, *known->instruction)
                              : known->handler(ctx);
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace quendrix
