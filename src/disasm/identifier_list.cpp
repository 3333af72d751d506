/*
 * Parses a printed identifier list into names with 32-bit values, keeping their order. Each line
 * loses its line end, is skipped if blank, and is otherwise split, checked and converted by the
 * helpers. The first malformed or repeated line ends the reading, and the names read before it
 * stay in the result.
 */
#include "disasm/identifier_list.h"

#include "core/records.h"
#include "core/text.h"
#include "symbols/identifiers.h"

#include <unordered_set>

namespace quendrix::disasm {
namespace {

bool is_blank_line(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// "NAME = HEXh" with an empty or listable name; the name and the value.
std::optional<ListedName> parse_line(std::string_view line) {
    constexpr std::string_view SEPARATOR = " = ";
    const std::size_t separator = line.find(SEPARATOR);
    // The separator ends in a space, so a final 'h' lies after it and remove_suffix() has a
    // character to take; "A = h" then fails in hex_value() for lack of digits.
    if (separator == std::string_view::npos || !line.ends_with('h'))
        return std::nullopt;
    std::string_view name = line.substr(0, separator);
    std::string_view digits = line.substr(separator + SEPARATOR.size());
    digits.remove_suffix(1);
    std::optional<std::uint32_t> value = hex_value(digits);
    if (!value || (!name.empty() && !is_listable_name(name)))
        return std::nullopt;
    return ListedName{std::string(name), *value};
}

} // namespace

std::optional<std::uint32_t> hex_value(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = hex_digit_value(c);
        if (digit < 0)
            return std::nullopt;
        // Eight digits of 4 bits fill the 32 bits exactly, so the length limit keeps the shift
        // from losing any. "1F" gives 1, then 16 + 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

bool is_listable_name(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH || name[0] == '.')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!is_identifier_char(name[i], i > 0))
            return false;
    return true;
}

IdentifierList read_identifier_list(std::string_view text) {
    IdentifierList list;
    std::unordered_set<std::string_view> seen;
    int number = 0;
    while (!text.empty()) {
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (is_blank_line(line))
            continue;
        std::optional<ListedName> parsed = parse_line(line);
        const bool twice =
            parsed && !parsed->name.empty() && seen.count(line.substr(0, parsed->name.size()));
        if (!parsed || twice) {
            list.bad_line = number;
            list.twice = twice;
            list.bad_text = std::string(line.substr(0, 80));
            return list;
        }
        if (parsed->name.empty())
            continue;
        // The key is a view into the caller's text, not into `parsed->name`, whose string is moved
        // away on the next line.
        seen.insert(line.substr(0, parsed->name.size()));
        list.names.push_back(std::move(*parsed));
    }
    return list;
}

} // namespace quendrix::disasm
