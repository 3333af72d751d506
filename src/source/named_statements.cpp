/*
 * Pairs each statement word with the function that carries it out, in a constant table that
 * callers see only as a span. Each handler takes the context and the operand list and returns a
 * message pointer, nullptr when it has nothing to report.
 */
#include "source/named_statements.h"

#include "encode/encoders.h"
#include "expr/expressions.h"
#include "macros/macros.h"
#include "output/placement.h"
#include "symbols/registers.h"

#include <iterator>

namespace quendrix {
namespace {

// Captureless lambdas convert to plain function pointers, so a row can fix an extra argument such
// as the load form or data size and keep the two-parameter handler type.
constexpr NamedStatement NAMED_STATEMENTS[] = {
    {"JMP", encode_jmp},
    {"LDSR", encode_ldsr},
    {"STSR", encode_stsr},
    {"TRAP", encode_trap},
    {"?ADD", add_constant},
    {"?ERISSETREG", eris_set_reg},
    {"?ERISSETRRG", eris_set_rrg},
    {"?MOV", [](AssemblyContext& ctx,
                const OperandList& ops) { return load_constant(ctx, ops, LoadForm::MOV); }},
    {"?MOVEA", [](AssemblyContext& ctx,
                  const OperandList& ops) { return load_constant(ctx, ops, LoadForm::MOVEA); }},
    {"!ALIAS", define_alias},
    {"!CONST", define_constant},
    {"!ERISKING",
     [](AssemblyContext& ctx, const OperandList&) -> const char* {
         ctx.port_select = 0;
         return nullptr;
     }},
    {"!ERISTETSU",
     [](AssemblyContext& ctx, const OperandList&) -> const char* {
         ctx.port_select = 1;
         return nullptr;
     }},
    {"!ORG", set_origin},
    {"!RB", [](AssemblyContext& ctx,
               const OperandList& ops) { return reserve_space(ctx, ops, DataSize::BYTE); }},
    {"!RBASE", set_reserve_base},
    {"!RH", [](AssemblyContext& ctx,
               const OperandList& ops) { return reserve_space(ctx, ops, DataSize::HALF); }},
    {"!RW", [](AssemblyContext& ctx,
               const OperandList& ops) { return reserve_space(ctx, ops, DataSize::WORD); }},
    {"!SEEK", seek_output},
    {"!UNALIAS", remove_alias},
};

constexpr std::size_t STATEMENT_COUNT = std::size(NAMED_STATEMENTS);
// Adding or removing a row stops the build until this number changes with it.
static_assert(STATEMENT_COUNT == 20);

} // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const NamedStatement> named_statements() {
    return NAMED_STATEMENTS;
}

} // namespace quendrix
