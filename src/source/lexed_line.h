#pragma once
// The part of a line's handling that depends on nothing but its text: the first word is
// upper-cased and looked up, the comment is cut, and the operands are split where the
// statement takes them split. A whole chunk of lines is lexed before it is assembled.

#include "core/records.h"
#include "source/statement_index.h"

namespace quendrix {

struct LexedLine {
    enum class Shape : std::uint8_t {
        NONE,      // no word: an empty line or a comment
        LABEL,     // `word` is a label (its ':' cut)
        STATEMENT, // `word` is a statement word
        TOO_LONG,  // more than MAX_LINE_LENGTH characters; nothing else is set
    };
    Shape shape = Shape::NONE;
    // What the dispatcher still does with the operand text before it is split.
    enum class Operands : std::uint8_t {
        SPLIT,    // `operands` holds the operands
        TOO_MANY, // more than three operands
        RAW,      // `operand_text` is cut but not split: !IF, the data statements and
                  // stack macros, and texts that begin with a double quote
    };
    Operands operand_state = Operands::SPLIT;
    char* word = nullptr;
    const StatementWord* known = nullptr; // the statement word's entry, or nullptr
    // The raw text or the split operands, never both.
    union {
        char* operand_text;   // RAW: the text after the word, or nullptr
        OperandList operands; // SPLIT
    };

    LexedLine() : operand_text(nullptr) {}
};

// Lexes a terminated line in place (it keeps LINE_SLACK readable bytes after it).
void lex_line(char* line, LexedLine& out);

} // namespace quendrix
