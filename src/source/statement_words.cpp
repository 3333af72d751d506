/*
 * Holds the constant table from which the statement index is built, one entry for each word
 * outside the instruction table. An entry's class says which of its other fields counts, and the
 * small constexpr builders fill that field by position. The index copies the entries in table
 * order and finds them by a packed key, so words must be unique and at most 16 characters long.
 */
#include "source/statement_words.h"

#include "encode/encoders.h"
#include "expr/expressions.h"
#include "macros/macros.h"
#include "output/placement.h"
#include "symbols/registers.h"

namespace quendrix {
namespace {

// The builders depend on the field order of StatementWord, so a field added in the middle shifts
// their values.
constexpr StatementWord data(std::string_view word, DataSize size) {
    return {word, WordClass::DATA, size};
}
constexpr StatementWord stack(std::string_view word, StackMacro macro) {
    return {word, WordClass::STACK, {}, macro};
}
// An empty brace gives a skipped enum field its zero value, not the default written in the struct,
// so readers must check word_class before using such a field.
constexpr StatementWord quoted(std::string_view word, QuotedStatement kind) {
    return {word, WordClass::QUOTED, {}, {}, kind};
}
constexpr StatementWord named(std::string_view word, StatementHandler handler) {
    return {word, WordClass::NAMED, {}, {}, {}, nullptr, handler};
}

// The index does not check for duplicates: with the same word in two rows, a lookup would stop at
// the earlier one and the later would never be found.
constexpr StatementWord STATEMENT_WORDS[] = {
    {"!ENDIF", WordClass::END_IF},
    {"!IF", WordClass::IF},
    data("?DB", DataSize::BYTE),
    data("?DH", DataSize::HALF),
    data("?DW", DataSize::WORD),
    stack("?PUSH", StackMacro::PUSH),
    stack("?POP", StackMacro::POP),
    quoted("?CSTRING", QuotedStatement::CSTRING),
    quoted("!INCLUDE", QuotedStatement::INCLUDE),
    quoted("?PSTRING", QuotedStatement::PSTRING),
    quoted("?STRING", QuotedStatement::STRING),
    // Stands for every word that begins with it: the character after it is the size letter.
    quoted("!INCRAW", QuotedStatement::INCRAW),
    named("JMP", encode_jmp),
    named("LDSR", encode_ldsr),
    named("STSR", encode_stsr),
    named("TRAP", encode_trap),
    named("?ADD", add_constant),
    named("?ERISSETREG", eris_set_reg),
    named("?ERISSETRRG", eris_set_rrg),
    named("?MOV", [](AssemblyContext& ctx,
                     const OperandList& ops) { return load_constant(ctx, ops, LoadForm::MOV); }),
    named("?MOVEA",
          [](AssemblyContext& ctx, const OperandList& ops) {
              // The lambda supplies the load form, which the two-parameter handler type has no
              // room for; ?MOV differs from this row only in that argument.
              return load_constant(ctx, ops, LoadForm::MOVEA);
          }),
    named("!ALIAS", define_alias),
    named("!CONST", define_constant),
    named("!ERISKING",
          [](AssemblyContext& ctx, const OperandList&) -> const char* {
              // This row and the next set the same context field, so the later statement in the
              // source wins; operands are ignored.
              ctx.port_select = 0;
              return nullptr;
          }),
    named("!ERISTETSU",
          [](AssemblyContext& ctx, const OperandList&) -> const char* {
              ctx.port_select = 1;
              return nullptr;
          }),
    named("!ORG", set_origin),
    named("!RB", [](AssemblyContext& ctx,
                    const OperandList& ops) { return reserve_space(ctx, ops, DataSize::BYTE); }),
    named("!RBASE", set_reserve_base),
    named("!RH", [](AssemblyContext& ctx,
                    const OperandList& ops) { return reserve_space(ctx, ops, DataSize::HALF); }),
    named("!RW", [](AssemblyContext& ctx,
                    const OperandList& ops) { return reserve_space(ctx, ops, DataSize::WORD); }),
    named("!SEEK", seek_output),
    named("!UNALIAS", remove_alias),
};

} // namespace

std::span<const StatementWord> statement_words() {
    return STATEMENT_WORDS;
}

} // namespace quendrix
