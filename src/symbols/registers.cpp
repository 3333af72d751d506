/*
 * Turns operand texts into register numbers and edits the aliases kept in the context. General
 * registers are looked up by alias before number, so an alias "R5" on register 7 hides the
 * numbered form of register 5. The two alias statements find their register by the same lookup, so
 * an existing alias can name the register to change. System registers have fixed names that
 * aliases do not affect.
 */
#include "symbols/registers.h"

#include "core/analysis.h"
#include "core/messages.h"
#include "symbols/identifiers.h"

#include <bit>
#include <cstring>

namespace quendrix {

void reset_register_aliases(AssemblyContext& ctx) {
    for (int i = 0; i < RegisterAliasTable::SIZE; ++i)
        ctx.register_aliases[i].clear();
    for (const DefaultAlias& alias : DEFAULT_ALIASES)
        ctx.register_aliases[alias.reg] = alias.name;
}

namespace {

// Whether a terminated text equals an alias; reads the text only up to the first difference.
bool equals_alias(const std::string& alias, const char* text) {
    // A text shorter than the alias differs at its terminator, so the loop stops there. A longer
    // one, "SPX" against "SP", fails the test after the loop.
    for (char c : alias)
        if (*text++ != c)
            return false;
    return *text == '\0';
}

} // namespace

std::optional<int> parse_any_register(const AssemblyContext& ctx, const char* text) {
    if (text[0] == '\0')
        return std::nullopt;
    // Aliases come first, lowest register first, also in the "$" form. Only the registers
    // that carry an alias are compared.
    const RegisterAliasTable& aliases = ctx.register_aliases;
    const bool plain = aliases.may_begin_alias(text[0]);
    const bool dollar = text[0] == '$' && text[1] != '\0' && aliases.may_begin_alias(text[1]);
    if (plain || dollar) {
        // Each step clears the lowest set bit. With the default aliases the loop visits registers
        // 3, 4 and 31, and an alias carried twice gives the lower register.
        for (std::uint32_t present = aliases.present(); present != 0; present &= present - 1) {
            const int i = std::countr_zero(present);
            const char first = aliases.first_char(i);
            if ((plain && first == text[0] && equals_alias(aliases[i], text)) ||
                (dollar && first == text[1] && equals_alias(aliases[i], text + 1))) {
                if (ctx.observer)
                    ctx.observer->alias(ctx, NameEvent::USED, i, aliases[i]);
                return i;
            }
        }
    }
    // Then the numbered forms.
    if (text[0] != 'R' && text[0] != '$')
        return std::nullopt;
    // A text that matched no alias also ends here: "R5" gives 5 and "$31" gives 31, while "R32"
    // and a bare "R" give none.
    return register_number(text + 1);
}

std::optional<int> parse_system_register(const char* text) {
    if (text[0] == '\0')
        return std::nullopt;
    // "$PSW" and "PSW" both give 5; a lone "$" becomes empty and matches no name.
    if (text[0] == '$')
        ++text;
    for (const SystemRegister& reg : SYSTEM_REGISTERS)
        if (std::strcmp(text, reg.name) == 0)
            return reg.number;
    return std::nullopt;
}

// A register holds one alias, so a new one replaces the old. The same alias on another register is
// accepted without a message.
const char* define_alias(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg = parse_register(ctx, ops.text[0]);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    if (!is_valid_identifier(ops.text[1]))
        return msg::INVALID_ALIAS;
    // Longer aliases are cut to the name length without a message.
    ctx.register_aliases[*reg] = std::string(ops.text[1]).substr(0, MAX_NAME_LENGTH);
    if (ctx.observer)
        ctx.observer->alias(ctx, NameEvent::DEFINED, *reg, ctx.register_aliases[*reg]);
    return nullptr;
}

const char* remove_alias(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg = parse_register(ctx, ops.text[0]);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    // A default alias is not put back: without "SP", register 3 answers only to its numbered
    // forms.
    ctx.register_aliases[*reg].clear();
    return nullptr;
}

} // namespace quendrix
