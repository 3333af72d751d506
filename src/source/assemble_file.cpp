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
        if (reader.read_line(ctx.line, MAX_LINE_LENGTH) == LineReader::Result::TooLong)
            fatal_statement_error(ctx, msg::LINE_TOO_LONG);
        process_line(ctx);
    }
    --ctx.include_depth;
    return false;
}

namespace {

// Cuts the comment (a ';' ends the line unless a double quote comes before it) and the
// blanks at the end of the line.
void cut_comment_and_blanks(char* line) {
    char* end = line + std::strcspn(line, "\";");
    if (*end == ';')
        *end = '\0';
    else if (*end == '"')
        end += std::strlen(end);
    while (end > line && is_blank(end[-1]))
        --end;
    *end = '\0';
}

// Upper-cases the first word of the text, up to the end of the text, a ':' or a blank;
// returns where it ends.
char* upcase_word(char* word) {
    for (;; ++word) {
        const char c = *word;
        if (c >= 'a' && c <= 'z')
            *word = static_cast<char>(c - 'a' + 'A');
        else if (c == '\0' || c == ':' || is_blank(c))
            return word;
    }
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

void process_line(AssemblyContext& ctx) {
    // The leading blanks hold no comment, so they are skipped first.
    char* word = ctx.line + std::strspn(ctx.line, " \t");
    cut_comment_and_blanks(word);
    if (*word == '\0')
        return;

    char* end = upcase_word(word);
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
