/*
 * Checks and qualifies names, then stores them with their values in the context's identifier
 * table. Labels and switches both go through define_identifier, which measures the text, puts a
 * local name under the scope label, defines the result and then tells the observer and the
 * listing. A global label replaces ctx.scope_label, so the order of the labels decides what later
 * local names mean. ctx.label_pending and the table's newest entry show which label's value is
 * still open.
 */
#include "symbols/identifiers.h"

#include "core/analysis.h"
#include "core/messages.h"
#include "core/text.h"
#include "driver/report.h"

#include <cstring>
#include <new>

namespace quendrix {

// The empty text gives 0, not none, so it counts as valid. "A1" gives 2; "1A" and the lower-case
// "a" give none.
std::optional<std::size_t> identifier_length(const char* text) {
    if (!is_identifier_char(text[0], false))
        return text[0] == '\0' ? std::optional<std::size_t>{0} : std::nullopt;
    std::size_t i = 1;
    while (is_identifier_char(text[i], true))
        ++i;
    if (text[i] != '\0')
        return std::nullopt;
    return i;
}

bool is_valid_identifier(const char* text) {
    return identifier_length(text).has_value();
}

const char* qualify_local_name(const AssemblyContext& ctx, std::string_view text,
                               QualifiedName& out) {
    if (ctx.scope_label.empty())
        return msg::LOCAL_WITHOUT_SCOPE;
    const std::size_t prefix = ctx.scope_label.size();
    // The text keeps its dot: "MAIN" and ".L1" make "MAIN.L1", 7 characters. The limit holds for
    // the joined name, which leaves room in out.local for the terminator.
    if (prefix + text.size() > MAX_NAME_LENGTH)
        return msg::IDENTIFIER_TOO_LONG;
    std::memcpy(out.local, ctx.scope_label.data(), prefix);
    std::memcpy(out.local + prefix, text.data(), text.size());
    out.local[prefix + text.size()] = '\0';
    // The view points into `out` itself, so a copy of `out` would still refer to this buffer.
    out.name = {out.local, prefix + text.size()};
    return nullptr;
}

const char* define_identifier(AssemblyContext& ctx, const char* text, std::int32_t value,
                              bool is_label) {
    const std::optional<std::size_t> length = identifier_length(text);
    if (!length)
        return msg::INVALID_IDENTIFIER;
    QualifiedName name;
    if (const char* message = qualify_name(ctx, {text, *length}, name))
        return message;
    // A global label becomes the scope even when it then turns out to be a duplicate.
    if (is_label && text[0] != '.')
        ctx.scope_label.assign(text, *length);
    Identifier* defined = nullptr;
    try {
        defined = ctx.identifiers.define(name.view(), value, hash_name(name.view()));
    } catch (const std::bad_alloc&) {
        fatal_error(ctx, msg::IDENTIFIER_OUT_OF_MEMORY);
    }
    if (defined == nullptr) {
        if (ctx.observer)
            ctx.observer->identifier(ctx, NameEvent::DUPLICATE, name.view());
        return msg::DUPLICATE_IDENTIFIER;
    }
    if (ctx.observer)
        ctx.observer->identifier(ctx, NameEvent::DEFINED, name.view());
    // A label may still move to the address after the next statement's alignment.
    if (!is_label)
        value_is_final(ctx, *defined);
    // The cast to 32 bits keeps a negative value from widening with its sign: -1 prints from
    // 0xFFFFFFFF.
    if (ctx.listing)
        std::fprintf(ctx.out, msg::LISTING_FMT, std::string(name.view()).c_str(),
                     static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    return nullptr;
}

const char* define_label(AssemblyContext& ctx, const char* name) {
    // Of two labels in a row only the second follows the alignment.
    Identifier* previous = ctx.label_pending ? ctx.identifiers.newest() : nullptr;
    // The previous label had to be fetched before this call, which makes the new one the newest.
    // If it fails, the previous label stays pending and its value open.
    const char* message = define_identifier(ctx, name, static_cast<std::int32_t>(ctx.PC), true);
    if (message == nullptr) {
        if (previous != nullptr)
            value_is_final(ctx, *previous);
        ctx.label_pending = true;
    }
    return message;
}

// The value becomes final at once and the scope label stays as it was, since a switch is not a
// label.
void define_switch(AssemblyContext& ctx, std::string name) {
    upcase_text(name.data());
    if (const char* message = define_identifier(ctx, name.c_str(), -1, false))
        fatal_error(ctx, message);
}

} // namespace quendrix
