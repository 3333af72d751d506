#include "symbols/registers.h"

#include "core/messages.h"
#include "symbols/identifiers.h"

#include <cstring>

namespace quendrix {

void reset_register_aliases(AssemblyContext& ctx) {
    for (auto& alias : ctx.register_aliases)
        alias.clear();
    ctx.register_aliases[3] = "SP";
    ctx.register_aliases[4] = "GP";
    ctx.register_aliases[31] = "LP";
}

std::optional<int> parse_register(const AssemblyContext& ctx, const char* text) {
    if (text[0] == '\0')
        return std::nullopt;
    // Aliases come first, lowest register first, also in the "$" form.
    const char* after_dollar = (text[0] == '$' && text[1] != '\0') ? text + 1 : nullptr;
    for (int i = 0; i < 32; ++i) {
        const std::string& alias = ctx.register_aliases[i];
        if (alias.empty())
            continue;
        if (alias == text || (after_dollar != nullptr && alias == after_dollar))
            return i;
    }
    if (text[0] != 'R' && text[0] != '$')
        return std::nullopt;
    const char* digits = text + 1;
    std::size_t count = std::strlen(digits);
    if (count < 1 || count > 2)
        return std::nullopt;
    int number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
        number = number * 10 + (digits[i] - '0');
    }
    if (number > 31)
        return std::nullopt;
    return number;
}

std::optional<int> parse_system_register(const char* text) {
    if (text[0] == '\0')
        return std::nullopt;
    if (text[0] == '$')
        ++text;
    for (const SystemRegister& reg : SYSTEM_REGISTERS)
        if (std::strcmp(text, reg.name) == 0)
            return reg.number;
    return std::nullopt;
}

const char* define_alias(AssemblyContext& ctx) {
    const OperandList& ops = ctx.operands;
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg = parse_register(ctx, ops.text[0]);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    if (!is_valid_identifier(ops.text[1]))
        return msg::INVALID_ALIAS;
    // Longer aliases are cut to the name length without a message.
    ctx.register_aliases[*reg] = std::string(ops.text[1]).substr(0, MAX_NAME_LENGTH);
    return nullptr;
}

const char* remove_alias(AssemblyContext& ctx) {
    const OperandList& ops = ctx.operands;
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg = parse_register(ctx, ops.text[0]);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    ctx.register_aliases[*reg].clear();
    return nullptr;
}

} // namespace quendrix
