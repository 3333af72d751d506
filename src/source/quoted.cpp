/*
 * Carries out the statements whose operand is in double quotes. The operand is cut at its closing
 * quote, then the word's entry picks between emitting the text, assembling another source file and
 * copying a raw file to the output. Errors go to the report functions, except that include_raw
 * returns its message for the caller to report.
 */
#include "core/messages.h"
#include "driver/report.h"
#include "source/source.h"

#include <cstring>

namespace quendrix {
namespace {

void include_source(AssemblyContext& ctx, const char* quoted_name) {
    std::string name = quoted_name; // for the messages below, as written
    if (ctx.include_depth == MAX_NESTING) {
        report_formatted(ctx, msg::TOO_MANY_INCLUDES_FMT, name.c_str());
        return;
    }
    // The nested file is assembled with the same context, so the including line's position is kept
    // here and put back afterwards, also when the file cannot be opened.
    SourcePosition including = ctx.where;
    if (assemble_file(ctx, name))
        report_formatted(ctx, msg::CANT_INCLUDE_FMT, name.c_str());
    ctx.where = including;
}

} // namespace

bool assemble_quoted_statement(AssemblyContext& ctx, const char* word, const StatementWord* known,
                               char* operand_text) {
    // The search starts past the opening quote and takes the first quote it meets, so a quoted
    // text cannot contain one.
    char* closing = std::strchr(operand_text + 1, '"');
    if (closing == nullptr) {
        report_error(ctx, msg::UNTERMINATED_STRING);
        return true;
    }
    *closing = '\0';
    // The cut is made before this test because the caller relies on it: operand_text still begins
    // with the opening quote but has lost the closing one.
    if (known == nullptr || known->word_class != WordClass::QUOTED)
        return false; // the operand text now ends where the closing quote stood
    const char* text = operand_text + 1;
    const std::string_view quoted(text, static_cast<std::size_t>(closing - text));

    switch (known->quoted) {
    case QuotedStatement::CSTRING:
        emit_text(ctx, quoted);
        emit_byte(ctx, 0);
        break;
    case QuotedStatement::INCLUDE:
        include_source(ctx, text);
        break;
    case QuotedStatement::PSTRING:
        // The length goes before the text: "AB" gives 2 and then the text, where ?CSTRING gives
        // the text and then 0.
        emit_byte(ctx, static_cast<std::uint32_t>(quoted.size()));
        emit_text(ctx, quoted);
        break;
    case QuotedStatement::STRING:
        emit_text(ctx, quoted);
        break;
    case QuotedStatement::INCRAW:
        // The size letter follows the seven characters of !INCRAW.
        if (const char* message = include_raw(ctx, text, word[7]))
            report_error(ctx, message);
        break;
    }
    // A label before a quoted statement keeps the address of its first byte.
    if (ctx.label_pending)
        end_label_pending(ctx);
    return true;
}

const char* include_raw(AssemblyContext& ctx, const char* file_name, char size_letter) {
    // The mask is the unit size in bytes less one: 0 for B, 1 for H, and 3 for W or no letter.
    std::uint32_t mask = 0;
    switch (size_letter) {
    case 'B':
        mask = 0;
        break;
    case 'H':
        mask = 1;
        break;
    case 'W':
    case '\0':
        mask = 3;
        break;
    default:
        return msg::BAD_INCRAW_SUFFIX;
    }
    // The suffix and the file are both checked before align_pc, so a failed statement leaves the
    // position as it was.
    std::unique_ptr<InputFile> file = InputFile::open(file_name);
    if (!file)
        return msg::CANNOT_OPEN_FILE;
    align_pc(ctx, mask);
    copy_file_to_output(ctx, *file);
    return nullptr;
}

} // namespace quendrix
