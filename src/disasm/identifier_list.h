#pragma once
// The identifier list that the assembler prints with /L, read back as the names of
// addresses: one line "NAME = 7000040h" per identifier, in the order they were defined.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::disasm {

// A name of the list and its value.
struct ListedName {
    std::string name;
    std::uint32_t value = 0;
};

// The value of 1 to 8 hexadecimal digits, or none.
std::optional<std::uint32_t> hex_value(std::string_view digits);

// Whether a text can stand as a name in the source the disassembler writes: an
// identifier of the assembler (A to Z, digits but not first, '_' and '.') of 1 to 39
// characters that does not begin with '.' (a local name is listed qualified).
bool is_listable_name(std::string_view name);

struct IdentifierList {
    std::vector<ListedName> names;
    // The first line that is not a line of the list (counted from 1), or 0; `twice` when
    // that line names an identifier that an earlier line named.
    int bad_line = 0;
    bool twice = false;
    std::string bad_text; // that line, cut to 80 characters
};

// Reads the lines of `text`: "NAME = HEXh", the value in 1 to 8 hexadecimal digits, a line
// feed or a carriage return and line feed at the end. Blank lines are skipped, and a line
// with an empty name (a label line ":" gives one) names nothing.
IdentifierList read_identifier_list(std::string_view text);

} // namespace quendrix::disasm
