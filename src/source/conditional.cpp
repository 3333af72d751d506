/*
 * Keeps the stack of open conditional levels in ctx.conditionals, where a level of -1 means none
 * is open. open_if_level records whether its condition is false, and close_if_level drops the top
 * level and works out skipping again from those that remain. assemble_line reads only the
 * resulting skipping flag.
 */
#include "core/messages.h"
#include "driver/report.h"
#include "expr/expressions.h"
#include "source/operands.h"
#include "source/source.h"

namespace quendrix {

void open_if_level(AssemblyContext& ctx, char* operand_text) {
    ConditionalStack& stack = ctx.conditionals;
    OperandList ops;
    if (split_operands(ops, operand_text))
        fatal_statement_error(ctx, msg::TOO_MANY_OPERANDS);
    if (ops.count != 1)
        return; // ignored: no level opened
    if (++stack.level == MAX_NESTING)
        fatal_statement_error(ctx, msg::TOO_MANY_IFS);
    std::int32_t value = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], value, true))
        fatal_statement_error(ctx, message);
    stack.is_false[stack.level] = value == 0;
    // A true condition leaves skipping alone, so it cannot resume a block that an outer level
    // skips.
    if (value == 0)
        stack.skipping = true;
}

void close_if_level(AssemblyContext& ctx) {
    ConditionalStack& stack = ctx.conditionals;
    if (stack.level == -1)
        fatal_statement_error(ctx, msg::UNMATCHED_IF);
    --stack.level;
    stack.skipping = false;
    for (int i = 0; i <= stack.level; ++i)
        stack.skipping = stack.skipping || stack.is_false[i];
}

} // namespace quendrix
