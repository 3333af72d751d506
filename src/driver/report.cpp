#include "driver/report.h"

#include "core/analysis.h"
#include "core/fatal.h"
#include "core/messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace quendrix {

void report_error(AssemblyContext& ctx, const char* message) {
    report_formatted(ctx, msg::STATEMENT_FMT, ctx.where.file, ctx.where.line, message);
}

void report_formatted(AssemblyContext& ctx, const char* format, ...) {
    ctx.wrote_message = true;
    std::va_list args;
    va_start(args, format);
    if (ctx.observer) {
        // The observer takes the message in place of standard error.
        char text[1024];
        const int length = std::vsnprintf(text, sizeof text, format, args);
        if (length >= 0)
            ctx.observer->message(ctx, {text, std::min(sizeof text - 1, std::size_t(length))});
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
