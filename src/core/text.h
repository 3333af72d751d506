#pragma once
// The small text operations that every layer may use: blanks, digits, upper case, and the
// walk over a comma-separated operand list. They know nothing of the assembly state.

#include <cstddef>

namespace quendrix {

// A blank is a space or a tab, nothing else.
inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// The one rule of upper case: a..z become A..Z, every other byte stays.
inline bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
inline char upcase(char c) {
    return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
// The value of a hexadecimal digit of either case, or -1. (The assembler's literals see
// upper-cased text and read their digits themselves.)
inline int hex_digit_value(char c) {
    if (is_digit(c))
        return c - '0';
    const char upper = upcase(c);
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

// The first character that is not a blank, or nullptr at the end of the text.
inline char* skip_blanks(char* text) {
    while (is_blank(*text))
        ++text;
    return *text == '\0' ? nullptr : text;
}
// Removes the blanks at the end of the text, in place.
void strip_trailing_blanks(char* text);
// The same for a text of `length` characters; returns the length without them.
std::size_t strip_trailing_blanks(char* text, std::size_t length);
// Upper-cases the text in place.
void upcase_text(char* text);
// Upper-cases the first operand of a comma-separated list up to its comma, which is cut,
// or up to the end of the text, and returns where the next operand starts, or nullptr
// when this one was the last. After a ';' nothing is cut: the rest of the text is
// upper-cased as part of this operand. `end` is set to where the operand ends, at its cut
// comma or at the end of the text.
char* next_upcased_operand(char* text, char*& end);

} // namespace quendrix
