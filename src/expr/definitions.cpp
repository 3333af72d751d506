/*
 * Binds names to values: a statement evaluates a full expression and returns any failure as a
 * message, while an option reads a single term and makes failure fatal.
 */
#include "core/messages.h"
#include "core/text.h"
#include "driver/report.h"
#include "expr/expressions.h"
#include "symbols/identifiers.h"

namespace quendrix {

const char* define_constant(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t value = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[1], value))
        return message;
    return define_identifier(ctx, ops.text[0], value, false);
}

void define_option_value(AssemblyContext& ctx, std::string name, std::string value) {
    // Needed before parsing, since the literal reader knows X, H and the hexadecimal digits only
    // as capitals.
    upcase_text(value.data());
    std::int32_t number = 0;
    if (const char* message = parse_value(ctx, value.c_str(), std::strlen(value.c_str()), number))
        fatal_error(ctx, message);
    upcase_text(name.data());
    if (const char* message = define_identifier(ctx, name.c_str(), number, false))
        fatal_error(ctx, message);
}

} // namespace quendrix
