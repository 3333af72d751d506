// The single pass: each source line, lexed as its chunk is read, is handed to its handler
// in a fixed order of recognition.

#include "core/analysis.h"
#include "core/messages.h"
#include "driver/report.h"
#include "encode/encoders.h"
#include "encode/fixups.h"
#include "macros/macros.h"
#include "source/lexed_line.h"
#include "source/operands.h"
#include "source/source.h"
#include "source/source_lines.h"
#include "source/statement_index.h"
#include "symbols/identifiers.h"

#include <span>

namespace quendrix {

// Returns true when the file cannot be opened, false once it has been assembled; errors in its
// lines do not change the result.
bool assemble_file(AssemblyContext& ctx, const std::string& name) {
    std::unique_ptr<InputFile> file =
        ctx.sources ? ctx.sources->open_source(name.c_str()) : InputFile::open(name.c_str());
    if (!file)
        return true;
    assemble_file(ctx, name, std::move(file));
    return false;
}

void assemble_file(AssemblyContext& ctx, const std::string& name, std::unique_ptr<InputFile> file) {
    ++ctx.include_depth;
    SourceLines lines(std::move(file));
    int line_number = 0;
    // An empty chunk marks the end of the file.
    for (std::span<LexedLine> chunk = lines.next(); !chunk.empty(); chunk = lines.next()) {
        for (LexedLine& line : chunk) {
            ++line_number;
            // Set before the line is handled, because error reports take the file and line from
            // here. Blank and skipped lines are counted too.
            ctx.where = {name.c_str(), line_number};
            if (ctx.observer) [[unlikely]]
                ctx.observer->line_started(ctx);
            assemble_line(ctx, line);
            write_settled_fixups_if_any(ctx);
            if (ctx.observer) [[unlikely]]
                ctx.observer->line_ended(ctx);
        }
    }
    --ctx.include_depth;
}

namespace {

// The statements that take their raw operand text and align themselves.
void assemble_self_aligning(AssemblyContext& ctx, const StatementWord& word, char* operand_text) {
    // The caller passes only DATA and STACK words, so whatever is not DATA is a stack macro.
    const char* message = word.word_class == WordClass::DATA
                              ? assemble_data(ctx, word.data_size, operand_text)
                              : assemble_stack_macro(ctx, word.stack_macro, operand_text);
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace

void assemble_line(AssemblyContext& ctx, LexedLine& line) {
    using Shape = LexedLine::Shape;
    using Operands = LexedLine::Operands;
    switch (line.shape) {
    case Shape::NONE:
        return;
    case Shape::TOO_LONG:
        // Fatal even inside a skipped block, since the skipping test comes later. The call does
        // not return, so control cannot fall into the label case.
        fatal_statement_error(ctx, msg::LINE_TOO_LONG);
    case Shape::LABEL:
        if (ctx.conditionals.skipping)
            return;
        if (const char* message = define_label(ctx, line.word))
            report_error(ctx, message);
        return;
    case Shape::STATEMENT:
        break;
    }

    const StatementWord* known = line.known;
    auto is = [known](WordClass word_class) {
        return known != nullptr && known->word_class == word_class;
    };
    // !IF and its end word are recognized before the skipping test, so that levels nested in a
    // skipped block are still counted. Otherwise an inner end would close the outer level.
    if (is(WordClass::END_IF)) {
        close_if_level(ctx);
        return;
    }
    if (is(WordClass::IF)) {
        // operand_text is the live union member here: lex_line leaves the operands of an IF word
        // RAW.
        open_if_level(ctx, line.operand_text);
        return;
    }
    if (ctx.conditionals.skipping)
        return;

    Operands operand_state = line.operand_state;
    if (operand_state == Operands::RAW) {
        // The pointer is copied out first because split_operands fills line.operands, which shares
        // its storage with line.operand_text.
        char* operand_text = line.operand_text;
        if (operand_text != nullptr && operand_text[0] == '"' &&
            assemble_quoted_statement(ctx, line.word, known, operand_text))
            return;
        // These leave before the halfword alignment below, which would put a padding byte in front
        // of a ?DB at an odd PC.
        if (is(WordClass::DATA) || is(WordClass::STACK)) {
            assemble_self_aligning(ctx, *known, operand_text);
            return;
        }
        operand_state =
            split_operands(line.operands, operand_text) ? Operands::TOO_MANY : Operands::SPLIT;
    }

    align_pc(ctx, 1);
    // Too many operands end the run, while an unknown word further down is only reported and the
    // next line goes on.
    if (operand_state == Operands::TOO_MANY)
        fatal_statement_error(ctx, msg::TOO_MANY_OPERANDS);
    const char* message = nullptr;
    if (is(WordClass::INSTRUCTION)) {
        message = assemble_instruction(ctx, line.operands, *known->instruction);
    } else if (is(WordClass::NAMED)) {
        message = known->handler(ctx, line.operands);
    } else {
        // Also a quoted-operand statement without its quoted text.
        report_formatted(ctx, msg::UNKNOWN_STATEMENT_FMT, ctx.where.file, ctx.where.line,
                         line.word);
        return;
    }
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace quendrix
