#include "expr/expressions.h"

#include "core/messages.h"
#include "core/text.h"
#include "symbols/identifiers.h"

#include <cstdint>

namespace quendrix {

namespace {

constexpr std::size_t UNTIL_NON_DIGIT = SIZE_MAX;

int hex_digit(char c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The digits from `digits` on, at most `limit` of them, as a number wrapping at 32 bits;
// returns how many were digits. A text's terminator is no digit, so UNTIL_NON_DIGIT
// stops there at the latest.
std::size_t scan_hex(const char* digits, std::size_t limit, std::uint32_t& value) {
    std::uint32_t result = 0;
    std::size_t i = 0;
    for (int digit; i < limit && (digit = hex_digit(digits[i])) >= 0; ++i)
        result = result * 16 + static_cast<std::uint32_t>(digit);
    value = result;
    return i;
}

std::size_t scan_decimal(const char* digits, std::size_t limit, std::uint32_t& value) {
    std::uint32_t result = 0;
    std::size_t i = 0;
    for (; i < limit && is_digit(digits[i]); ++i)
        result = result * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    value = result;
    return i;
}

} // namespace

bool parse_hex(const char* digits, std::size_t length, std::int32_t& value) {
    std::uint32_t result = 0;
    if (scan_hex(digits, length, result) != length)
        return false;
    value = static_cast<std::int32_t>(result);
    return true;
}

bool parse_decimal(const char* digits, std::size_t length, std::int32_t& value) {
    const bool negative = length > 0 && digits[0] == '-';
    const std::size_t sign = negative ? 1 : 0;
    std::uint32_t result = 0;
    if (scan_decimal(digits + sign, length - sign, result) != length - sign)
        return false;
    value = static_cast<std::int32_t>(negative ? 0u - result : result);
    return true;
}

bool read_whole_number(const char* text, std::uint32_t& value) {
    std::uint32_t result = 0;
    std::size_t end = 0;
    if (text[0] == '0' && text[1] == 'X') {
        end = 2 + scan_hex(text + 2, UNTIL_NON_DIGIT, result);
    } else {
        if (!is_digit(text[0]))
            return false;
        end = scan_decimal(text, UNTIL_NON_DIGIT, result);
        if (text[end] != '\0') { // the hex form, or no number
            end = scan_hex(text, UNTIL_NON_DIGIT, result);
            if (text[end] != 'H')
                return false;
            ++end;
        }
    }
    if (text[end] != '\0')
        return false;
    value = result;
    return true;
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
