/*
 * Formats messages and sends them to the context's observer if there is one, otherwise to its
 * error stream. The other functions all go through report_formatted, which sets wrote_message, so
 * even a run that carries on afterwards ends with status 1. The fatal pair then throw FatalError.
 */
#include "driver/report.h"

#include "core/analysis.h"
#include "core/fatal.h"
#include "core/messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace quendrix {

void report_error(AssemblyContext& ctx, const char* message) {
    report_formatted(ctx, msg::STATEMENT_FMT, ctx.where.file, ctx.where.line, message);
}

void report_formatted(AssemblyContext& ctx, const char* format, ...) {
    ctx.wrote_message = true;
    std::va_list args;
    va_start(args, format);
    if (ctx.observer) {
        // The observer takes the message in place of standard error, whatever its length.
        std::va_list again;
        // Measuring consumes an argument list, so it uses a copy and leaves args for the real
        // formatting.
        va_copy(again, args);
        const int length = std::vsnprintf(nullptr, 0, format, again);
        va_end(again);
        std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        // The extra byte is for the terminator, which lands on the string's own.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        ctx.observer->message(ctx, text);
    } else {
        std::vfprintf(ctx.err, format, args);
    }
    va_end(args);
}

void fatal_error(AssemblyContext& ctx, const char* message) {
    report_formatted(ctx, "%s\n", message);
    throw FatalError{1};
}

void fatal_statement_error(AssemblyContext& ctx, const char* message) {
    report_error(ctx, message);
    throw FatalError{1};
}

} // namespace quendrix
