#pragma once
// General register names (numbers, "$" forms and aliases) and system register names.

#include "core/assembly_context.h"

#include <optional>

namespace quendrix {

struct SystemRegister {
    const char* name;
    int number;
};

// The system registers that LDSR and STSR name, in the order they are compared.
inline constexpr SystemRegister SYSTEM_REGISTERS[] = {
    {"CHCW", 24}, {"ADTRE", 25}, {"EIPC", 0}, {"EIPSW", 1}, {"FEPC", 2},
    {"FEPSW", 3}, {"ECR", 4},    {"PSW", 5},  {"PIR", 6},   {"TKCW", 7},
};

// The aliases that every run starts with; the disassembler writes these registers by them.
struct DefaultAlias {
    int reg;
    const char* name;
};
inline constexpr DefaultAlias DEFAULT_ALIASES[] = {{3, "SP"}, {4, "GP"}, {31, "LP"}};

// Empties every alias, then gives each register of DEFAULT_ALIASES its alias.
void reset_register_aliases(AssemblyContext& ctx);

// Any general register form: aliases first, then "R" or "$" and a number.
std::optional<int> parse_any_register(const AssemblyContext& ctx, const char* text);

// The number after the "R" or "$" of a numbered register: one or two decimal digits, then
// the end of the text, 0 to 31 (leading zeros allowed). Shared by both register parses.
inline std::optional<int> register_number(const char* digits) {
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
    const unsigned first = digit(digits[0]);
    if (first > 9)
        return std::nullopt;
    if (digits[1] == '\0')
        return static_cast<int>(first);
    const unsigned second = digit(digits[1]);
    if (second > 9 || digits[2] != '\0')
        return std::nullopt;
    const unsigned number = first * 10 + second;
    if (number > 31)
        return std::nullopt;
    return static_cast<int>(number);
}

// The general register that an operand text names, or none. Inline for the common form,
// "R" and one or two digits when no alias begins with "R".
inline std::optional<int> parse_register(const AssemblyContext& ctx, const char* text) {
    if (text[0] == 'R' && !ctx.register_aliases.may_begin_alias('R'))
        return register_number(text + 1);
    return parse_any_register(ctx, text);
}
std::optional<int> parse_system_register(const char* text);

// Statement handlers; each returns a message or nullptr.
const char* define_alias(AssemblyContext& ctx, const OperandList& ops);
const char* remove_alias(AssemblyContext& ctx, const OperandList& ops);

} // namespace quendrix
