#pragma once
// The identifier table's operations: name rules, local names under the scope label,
// lookup, definition (with the /L listing), label lines and the /E option.
// Functions that can fail return a message text, or nullptr when they succeed.

#include "core/assembly_context.h"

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

inline bool is_identifier_char(char c, bool later) {
    if ((c >= 'A' && c <= 'Z') || c == '_' || c == '.')
        return true;
    return later && c >= '0' && c <= '9';
}
bool is_valid_identifier(const char* text);
// The length of a terminated text that is a valid identifier, or none.
std::optional<std::size_t> identifier_length(const char* text);

const char* qualify_name(const AssemblyContext& ctx, std::string_view text, QualifiedName& out);
Identifier* lookup_identifier(AssemblyContext& ctx, const char* text);
const char* define_identifier(AssemblyContext& ctx, const char* text, std::int32_t value,
                              bool is_label);

// A label line with its upper-cased name: defines it at PC and sets the label-pending flag.
const char* define_label(AssemblyContext& ctx, const char* name);

// The /E option: defines the (upper-cased) name with the value -1; a failure is fatal.
void define_switch(AssemblyContext& ctx, std::string name);

} // namespace quendrix
