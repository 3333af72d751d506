#pragma once
// Small text operations shared by the statement handlers, and the operand split.

#include "core/assembly_context.h"

namespace quendrix {

inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The first character that is not a blank, or nullptr at the end of the text.
inline char* skip_blanks(char* text) {
    while (is_blank(*text))
        ++text;
    return *text == '\0' ? nullptr : text;
}
// Removes the blanks at the end of the text, in place.
void strip_trailing_blanks(char* text);
// Converts a..z to A..Z in place; every other byte stays.
void upcase_text(char* text);
// Upper-cases the first operand of a comma-separated list up to its comma, which is cut,
// or up to the end of the text, and returns where the next operand starts, or nullptr
// when this one was the last. After a ';' nothing is cut: the rest of the text is
// upper-cased as part of this operand.
char* next_upcased_operand(char* text);
// Fills the operand list from the operand text (nullptr for none), upper-casing each operand;
// returns true when the text holds more than three operands.
bool split_operands(OperandList& ops, char* text);

enum class OperandSplit { DONE, TOO_MANY, HAS_QUOTE };
// The same for the text after a statement word's blank (or nullptr) when neither the word
// nor the text has a double quote: cuts the comment and the blanks at the end, upper-cases
// and splits, in one pass (reading the text in blocks: it needs LINE_SLACK bytes after it). Gives
// TOO_MANY for more than three operands, and HAS_QUOTE, with no comma cut yet, when a double quote
// comes before the comment.
OperandSplit split_unquoted_operands(OperandList& ops, char* rest);

} // namespace quendrix
