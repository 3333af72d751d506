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

// Skips the leading blanks, upper-cases the first word and cuts the comment (a ';' ends
// the line unless a double quote comes before it) and the blanks at the end of the line,
// in one pass over the word and one over the rest. Returns the word, or nullptr when the
// line holds none; `word_end` is set to what follows the word: ':', a blank or the end.
char* cut_line(char* line, char*& word_end) {
    char* p = line;
    while (is_blank(*p))
        ++p;
    char* const word = p;
    bool quoted = false; // a double quote came first, so no comment is cut
    for (;; ++p) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            *p = static_cast<char>(c - 'a' + 'A');
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';' && !quoted) {
            *p = '\0';
            break;
        } else if (c == '\0' || c == ':' || is_blank(c)) {
            break;
        }
    }
    word_end = p;
    if (*p == '\0')
        return p == word ? nullptr : word;
    if (*p == ':')
        return word; // a label: the rest of the line is not read
    // The word ends at a blank: cut the rest; its blanks at the end go, this one too.
    char* end = p + 1;
    if (!quoted) {
        end += std::strcspn(end, "\";");
        if (*end == '"')
            end += std::strlen(end);
    } else {
        end += std::strlen(end);
    }
    while (end > p && is_blank(end[-1]))
        --end;
    *end = '\0';
    return word;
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
    char* word = cut_line(line, end);
    if (word == nullptr)
        return;

    char* operand_text = nullptr;
    if (*end == ':') {
        *end = '\0';
        if (ctx.conditionals.skipping)
            return;
        if (const char* message = define_label(ctx, word))
            report_error(ctx, message);
        return;
    }
    if (*end != '\0') {
        *end = '\0';
        operand_text = end + 1; // only the one blank is consumed
    }
    // Every word that the dispatcher knows, whatever its group, is found in one lookup.
    const StatementWord* known = find_statement_word({word, static_cast<std::size_t>(end - word)});
    auto is = [known](WordClass word_class) {
        return known != nullptr && known->word_class == word_class;
    };

    if (is(WordClass::END_IF)) {
        close_if_level(ctx);
        return;
    }
    if (is(WordClass::IF)) {
        open_if_level(ctx, operand_text);
        return;
    }
    if (ctx.conditionals.skipping)
        return;
    if (operand_text != nullptr && operand_text[0] == '"' &&
        assemble_quoted_statement(ctx, word, operand_text))
        return;
    if (is(WordClass::DATA) || is(WordClass::STACK)) {
        assemble_self_aligning(ctx, *known, operand_text);
        return;
    }

    align_pc(ctx, 1);
    if (split_operands(ctx, operand_text))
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
