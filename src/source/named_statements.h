#pragma once
// The statements that the dispatcher recognises by name after the instruction table.

#include "core/assembly_context.h"

#include <span>
#include <string_view>

namespace quendrix {

using StatementHandler = const char* (*)(AssemblyContext&, const OperandList&);

struct NamedStatement {
    std::string_view word;
    StatementHandler handler;
};

// All named statements, in their order of comparison.
std::span<const NamedStatement> named_statements();

} // namespace quendrix
