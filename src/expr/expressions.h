#pragma once
// Literals and the infix expression evaluator, and the statements that bind a name to a
// value (!CONST and the /I option). Functions return a message text or nullptr.
//
// Layers (tests/layers_test.cmake): above symbols/; may use core/, driver/report.h and
// symbols/.

#include "core/assembly_context.h"

#include <string>

namespace quendrix {

enum class LiteralForm : std::uint8_t { DECIMAL, HEX };
// The one reader of number literals. Reads the literal that `text` begins with, in one of
// its forms: "0X" and hexadecimal digits (none at all reads 0); decimal digits; a decimal
// digit, hexadecimal digits and "H". The value wraps at 32 bits, so a hexadecimal literal
// keeps its last eight digits. Returns where the literal ends, or nullptr when hexadecimal
// digits are not followed by their "H". The text must not go on with a name character
// past the term that the caller reads (a term is the whole run of them).
const char* scan_literal(const char* text, std::uint32_t& value, LiteralForm& form);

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
