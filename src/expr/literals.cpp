#include "expr/expressions.h"

#include "core/messages.h"
#include "symbols/identifiers.h"

#include <cstring>

namespace quendrix {

bool parse_hex(const char* digits, std::size_t length, std::int32_t& value) {
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char c = digits[i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
        result = result * 16 + digit;
    }
    value = static_cast<std::int32_t>(result);
    return true;
}

bool parse_decimal(const char* digits, std::size_t length, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = length > 0 && digits[0] == '-';
    if (negative)
        i = 1;
    std::uint32_t result = 0;
    for (; i < length; ++i) {
        char c = digits[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<std::uint32_t>(c - '0');
    }
    value = static_cast<std::int32_t>(negative ? 0u - result : result);
    return true;
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const char* parse_value(AssemblyContext& ctx, const char* text, std::size_t length,
                        std::int32_t& value) {
    if (length == 0)
        return msg::EXPECTED_CONSTANT;
    if (length >= 2 && text[0] == '0' && text[1] == 'X')
        return parse_hex(text + 2, length - 2, value) ? nullptr : msg::INVALID_LITERAL;
    if (is_digit(text[0]) && text[length - 1] == 'H')
        return parse_hex(text, length - 1, value) ? nullptr : msg::INVALID_LITERAL;
    if (is_digit(text[0]) || text[0] == '-')
        return parse_decimal(text, length, value) ? nullptr : msg::INVALID_LITERAL;

    // A name longer than any qualified name cannot be defined.
    if (length > MAX_NAME_LENGTH)
        return msg::UNKNOWN_IDENTIFIER;
    QualifiedName name;
    if (qualify_name(ctx, {text, length}, name) != nullptr)
        return msg::UNKNOWN_IDENTIFIER;
    Identifier* found = ctx.identifiers.find(name.view());
    if (found == nullptr)
        return msg::UNKNOWN_IDENTIFIER;
    value = found->value;
    return nullptr;
}

} // namespace quendrix
