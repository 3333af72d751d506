#pragma once
// The statement words that the dispatcher knows by name, in one table: !ENDIF and !IF,
// the quoted-operand statements, the data statements, the stack macros and the named
// statements, which it compares after the instruction table. The instruction rows are
// words too; the index (source/statement_index.h) takes them from the instruction table.

#include "core/assembly_context.h"
#include "encode/instruction_table.h"
#include "macros/macros.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace quendrix {

using StatementHandler = const char* (*)(AssemblyContext&, const OperandList&);

enum class WordClass : std::uint8_t { END_IF, IF, QUOTED, DATA, STACK, INSTRUCTION, NAMED };

// The statements whose operand is a quoted text (WordClass::QUOTED). !INCRAW stands for
// every word that begins with it: the character after it is the size letter.
enum class QuotedStatement : std::uint8_t { CSTRING, INCLUDE, PSTRING, STRING, INCRAW };

struct StatementWord {
    std::string_view word;
    WordClass word_class;
    DataSize data_size = DataSize::BYTE;              // DATA
    StackMacro stack_macro = StackMacro::PUSH;        // STACK
    QuotedStatement quoted = QuotedStatement::STRING; // QUOTED
    const InstructionEntry* instruction = nullptr;    // INSTRUCTION
    StatementHandler handler = nullptr;               // NAMED
};

// Every statement word of the table, the named statements in their order of comparison.
std::span<const StatementWord> statement_words();

} // namespace quendrix
