#pragma once
// The reader's operand split: the operand text of a statement into the OperandList.

#include "core/assembly_context.h"
#include "core/text.h"

namespace quendrix {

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
