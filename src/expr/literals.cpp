#include "expr/expressions.h"

#include "core/analysis.h"
#include "core/messages.h"
#include "core/text.h"
#include "symbols/identifiers.h"

#include <cstdint>

namespace quendrix {

namespace {

int hex_digit(char c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The digits from `p` on, as a number wrapping at 32 bits; returns where they end.
const char* read_decimal(const char* p, std::uint32_t& value) {
    std::uint32_t result = 0;
    for (; is_digit(*p); ++p)
        result = result * 10 + static_cast<std::uint32_t>(*p - '0');
    value = result;
    return p;
}

const char* read_hex(const char* p, std::uint32_t& value) {
    std::uint32_t result = 0;
    for (int digit; (digit = hex_digit(*p)) >= 0; ++p)
        result = result * 16 + static_cast<std::uint32_t>(digit);
    value = result;
    return p;
}

} // namespace

const char* scan_literal(const char* text, std::uint32_t& value, LiteralForm& form) {
    if (text[0] == '0' && text[1] == 'X') {
        form = LiteralForm::HEX;
        return read_hex(text + 2, value);
    }
    const char* end = read_decimal(text, value);
    if (*end != 'H' && hex_digit(*end) < 0) {
        form = LiteralForm::DECIMAL;
        return end;
    }
    // Hexadecimal digits follow, or an H: the form with the suffix, read again from the start.
    end = read_hex(text, value);
    if (*end != 'H')
        return nullptr;
    form = LiteralForm::HEX;
    return end + 1;
}

const char* parse_value(AssemblyContext& ctx, const char* text, std::size_t length,
                        std::int32_t& value) {
    if (length == 0)
        return msg::EXPECTED_CONSTANT;
    if (is_digit(text[0]) || text[0] == '-') {
        // Only /I passes a sign: a decimal number follows it, of no digits at all for 0.
        const bool negative = text[0] == '-';
        std::uint32_t number = 0;
        LiteralForm form = LiteralForm::DECIMAL;
        const char* end = scan_literal(text + (negative ? 1 : 0), number, form);
        if (end != text + length || (negative && form != LiteralForm::DECIMAL))
            return msg::INVALID_LITERAL;
        value = static_cast<std::int32_t>(negative ? 0u - number : number);
        return nullptr;
    }

    // A name longer than any qualified name cannot be defined.
    QualifiedName name;
    if (length > MAX_NAME_LENGTH || qualify_name(ctx, {text, length}, name) != nullptr)
        name.name = {text, length};
    else if (Identifier* found = ctx.identifiers.find(name.view())) {
        if (ctx.observer)
            ctx.observer->identifier(ctx, NameEvent::USED, name.view());
        value = found->value;
        return nullptr;
    }
    if (ctx.observer)
        ctx.observer->identifier(ctx, NameEvent::UNKNOWN, name.view());
    return msg::UNKNOWN_IDENTIFIER;
}

} // namespace quendrix
