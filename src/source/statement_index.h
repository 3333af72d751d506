#pragma once
// What the dispatcher does with a statement word, found with one hash lookup: the words
// it compares by name (!ENDIF, !IF, the data statements, the stack macros), every row of
// the instruction table and every named statement. No word is in two of these groups, so
// one lookup gives the same answer as trying them in the dispatcher's order.

#include "encode/instruction_table.h"
#include "source/named_statements.h"

#include <cstdint>
#include <string_view>

namespace quendrix {

enum class WordClass : std::uint8_t { END_IF, IF, DATA, STACK, INSTRUCTION, NAMED };

struct StatementWord {
    std::string_view word;
    WordClass word_class;
    int variant = 0;                               // DATA: the kind; STACK: the variant
    const InstructionEntry* instruction = nullptr; // INSTRUCTION
    StatementHandler handler = nullptr;            // NAMED
};

// The entry of an upper-cased statement word, or nullptr when the word is none of them.
const StatementWord* find_statement_word(std::string_view word);

} // namespace quendrix
