#pragma once
// The identifier table's operations: name rules, local names under the scope label,
// lookup, definition (with the /L listing), label lines and the /E option.
// Functions that can fail return a message text, or nullptr when they succeed.
//
// Layers (tests/layers_test.cmake): symbols/ holds two stores that the context holds
// (identifier_table.h, register_alias_table.h) and the first operations on the context
// (this header and registers.h), which may use core/ and driver/report.h.

#include "core/assembly_context.h"
#include "core/messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quendrix {

// A qualified name of at most MAX_NAME_LENGTH characters: a global name is the text it was
// made from, a local one is put together under the scope label in `local`.
struct QualifiedName {
    std::string_view name; // set by qualify_name
    char local[MAX_NAME_LENGTH + 1];
    std::string_view view() const { return name; }
};

namespace identifier_detail {
// Bit 0: may begin a name (A..Z, '_', '.'); bit 1: may follow (those and the digits).
inline constexpr std::array<std::uint8_t, 256> CHAR_CLASSES = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = 3;
    classes['_'] = classes['.'] = 3;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = 2;
    return classes;
}();
} // namespace identifier_detail

inline bool is_identifier_char(char c, bool later) {
    return (identifier_detail::CHAR_CLASSES[static_cast<unsigned char>(c)] & (later ? 2 : 1)) != 0;
}
bool is_valid_identifier(const char* text);
// The length of a terminated text that is a valid identifier, or none.
std::optional<std::size_t> identifier_length(const char* text);

// A local name (one that begins with '.') under the scope label.
const char* qualify_local_name(const AssemblyContext& ctx, std::string_view text,
                               QualifiedName& out);
// The qualified name of a name as written, or a message.
inline const char* qualify_name(const AssemblyContext& ctx, std::string_view text,
                                QualifiedName& out) {
    if (!text.empty() && text[0] == '.')
        return qualify_local_name(ctx, text, out);
    if (text.size() > MAX_NAME_LENGTH)
        return msg::IDENTIFIER_TOO_LONG;
    out.name = text;
    return nullptr;
}
const char* define_identifier(AssemblyContext& ctx, const char* text, std::int32_t value,
                              bool is_label);

// A label line with its upper-cased name: defines it at PC and sets the label-pending flag.
const char* define_label(AssemblyContext& ctx, const char* name);

// The /E option: defines the (upper-cased) name with the value -1; a failure is fatal.
void define_switch(AssemblyContext& ctx, std::string name);

} // namespace quendrix
