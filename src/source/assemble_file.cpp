// The single pass: each line is cut at its comment, split into a label or a statement
// word and the operand text, and handed to its handler in a fixed order of recognition.

#include "core/messages.h"
#include "driver/report.h"
#include "encode/encoders.h"
#include "macros/macros.h"
#include "source/named_statements.h"
#include "source/operands.h"
#include "source/source.h"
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

// Cuts the comment: a ';' ends the line unless a double quote comes before it.
void cut_comment(char* line) {
    for (char* p = line; *p != '\0'; ++p) {
        if (*p == '"')
            return;
        if (*p == ';') {
            *p = '\0';
            return;
        }
    }
}

bool equals(const char* word, const char* name) { return std::strcmp(word, name) == 0; }

// The statements that take their raw operand text and align themselves: true when the
// word was one of them.
bool assemble_self_aligning(AssemblyContext& ctx, const char* word, char* operand_text) {
    const char* message = nullptr;
    if (equals(word, "?DB"))
        message = assemble_data(ctx, 0, operand_text);
    else if (equals(word, "?DH"))
        message = assemble_data(ctx, 1, operand_text);
    else if (equals(word, "?DW"))
        message = assemble_data(ctx, 2, operand_text);
    else if (equals(word, "?PUSH"))
        message = assemble_stack_macro(ctx, 0, operand_text);
    else if (equals(word, "?POP"))
        message = assemble_stack_macro(ctx, 1, operand_text);
    else
        return false;
    if (message != nullptr)
        report_error(ctx, message);
    return true;
}

} // namespace

void process_line(AssemblyContext& ctx) {
    char* line = ctx.line;
    cut_comment(line);
    strip_trailing_blanks(line);
    char* word = skip_blanks(line);
    if (word == nullptr)
        return;

    char* end = word;
    while (*end != '\0' && *end != ':' && !is_blank(*end))
        ++end;
    char* operand_text = nullptr;
    if (*end == ':') {
        *end = '\0';
        upcase_text(word);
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
    upcase_text(word);

    if (equals(word, "!ENDIF")) {
        close_if_level(ctx);
        return;
    }
    if (equals(word, "!IF")) {
        open_if_level(ctx, operand_text);
        return;
    }
    if (ctx.conditionals.skipping)
        return;
    if (operand_text != nullptr && operand_text[0] == '"' &&
        assemble_quoted_statement(ctx, word, operand_text))
        return;
    if (assemble_self_aligning(ctx, word, operand_text))
        return;

    align_pc(ctx, 1);
    if (split_operands(ctx, operand_text))
        fatal_statement_error(ctx, msg::TOO_MANY_OPERANDS);
    const char* message = nullptr;
    if (const InstructionEntry* entry = find_instruction(word)) {
        message = assemble_instruction(ctx, *entry);
    } else if (StatementHandler handler = find_named_statement(word)) {
        message = handler(ctx);
    } else {
        report_formatted(ctx, msg::UNKNOWN_STATEMENT_FMT, ctx.where.file, ctx.where.line, word);
        return;
    }
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace quendrix
