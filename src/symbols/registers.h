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

// Empties every alias, then gives SP, GP and LP to registers 3, 4 and 31.
void reset_register_aliases(AssemblyContext& ctx);

std::optional<int> parse_register(const AssemblyContext& ctx, const char* text);
std::optional<int> parse_system_register(const char* text);

// Statement handlers; each returns a message or nullptr.
const char* define_alias(AssemblyContext& ctx);
const char* remove_alias(AssemblyContext& ctx);

} // namespace quendrix
