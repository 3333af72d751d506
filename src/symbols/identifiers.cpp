#include "symbols/identifiers.h"

#include "core/messages.h"
#include "driver/report.h"
#include "source/operands.h"

#include <cstring>
#include <new>

namespace quendrix {

bool is_valid_identifier(const char* text) {
    for (std::size_t i = 0; text[i] != '\0'; ++i)
        if (!is_identifier_char(text[i], i > 0))
            return false;
    return true;
}

const char* qualify_name(const AssemblyContext& ctx, std::string_view text, QualifiedName& out) {
    std::size_t prefix = 0;
    if (!text.empty() && text[0] == '.') {
        if (ctx.scope_label.empty())
            return msg::LOCAL_WITHOUT_SCOPE;
        prefix = ctx.scope_label.size();
    }
    if (prefix + text.size() > MAX_NAME_LENGTH)
        return msg::IDENTIFIER_TOO_LONG;
    std::memcpy(out.text, ctx.scope_label.data(), prefix);
    std::memcpy(out.text + prefix, text.data(), text.size());
    out.length = prefix + text.size();
    out.text[out.length] = '\0';
    return nullptr;
}

Identifier* lookup_identifier(AssemblyContext& ctx, const char* text) {
    QualifiedName name;
    if (qualify_name(ctx, text, name) != nullptr)
        return nullptr;
    return ctx.identifiers.find(name.view());
}

const char* define_identifier(AssemblyContext& ctx, const char* text, std::int32_t value,
                              bool is_label) {
    if (!is_valid_identifier(text))
        return msg::INVALID_IDENTIFIER;
    QualifiedName name;
    if (const char* message = qualify_name(ctx, text, name))
        return message;
    // A global label becomes the scope even when it then turns out to be a duplicate.
    if (is_label && text[0] != '.')
        ctx.scope_label = text;
    if (ctx.identifiers.find(name.view()) != nullptr)
        return msg::DUPLICATE_IDENTIFIER;
    try {
        ctx.identifiers.add(name.view(), value);
    } catch (const std::bad_alloc&) {
        fatal_error(ctx, msg::IDENTIFIER_OUT_OF_MEMORY);
    }
    if (ctx.listing)
        std::fprintf(ctx.out, msg::LISTING_FMT, name.text,
                     static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    return nullptr;
}

const char* define_label(AssemblyContext& ctx, const char* name) {
    const char* message = define_identifier(ctx, name, static_cast<std::int32_t>(ctx.PC), true);
    if (message == nullptr)
        ctx.label_pending = true;
    return message;
}

void define_switch(AssemblyContext& ctx, std::string name) {
    upcase_text(name.data());
    if (const char* message = define_identifier(ctx, name.c_str(), -1, false))
        fatal_error(ctx, message);
}

} // namespace quendrix
