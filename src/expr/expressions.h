#pragma once
// Literals and the infix expression evaluator, and the statements that bind a name to a
// value (!CONST and the /I option). Functions return a message text or nullptr.

#include "core/assembly_context.h"

#include <string>

namespace quendrix {

bool parse_hex(const char* digits, std::size_t length, std::int32_t& value);
bool parse_decimal(const char* digits, std::size_t length, std::int32_t& value);

// A text that is a number and nothing else (decimal digits, 0X and hex digits, or a decimal
// digit, hex digits and H), read in one pass: true with the value parse_value gives it.
// False for anything else, which parse_value then reads or rejects.
bool read_whole_number(const char* text, std::uint32_t& value);

// One term without its sign: a literal or an identifier.
const char* parse_value(AssemblyContext& ctx, const char* text, std::size_t length,
                        std::int32_t& value);
inline const char* parse_value(AssemblyContext& ctx, const std::string& text, std::int32_t& value) {
    return parse_value(ctx, text.c_str(), text.size(), value);
}

// Evaluates one operand; `value` is written only on success. The text is not changed.
const char* evaluate_expression(AssemblyContext& ctx, const char* text, std::int32_t& value,
                                bool undefined_as_zero = false);

// !CONST name, expression
const char* define_constant(AssemblyContext& ctx, const OperandList& ops);
// The /I option: defines name with the literal value; a failure is fatal.
void define_option_value(AssemblyContext& ctx, std::string name, std::string value);

} // namespace quendrix
