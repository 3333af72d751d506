#pragma once
// The instruction value: a row and its operands, each classified once into a typed value,
// between the operand texts of a statement and the encoder that writes the instruction.
// Nothing after the classification reads the operand texts again, except a branch target,
// which is a name.

#include "core/assembly_context.h"
#include "encode/instruction_table.h"

#include <array>
#include <cstdint>

namespace quendrix {

// The classifier fills the row's operands, the first `operand_count` of the row; the
// others are left as they are (an Instruction is made on every statement, unfilled). Of a
// filled operand, `reg` and `value` are 0 where its kind has none.
struct Operand {
    // Where the operand came from: its text in the line (a TARGET's text is the name), and
    // its length as the reader's split gave it (OperandList), so that its columns are
    // text - line start and that plus the length.
    const char* text;
    std::int32_t value; // IMMEDIATE, CONSTANT, MEMORY: the value or displacement
    // The row's kind as classified: the operand of an FMT_REG_OR_IMM5 row becomes REG1 or
    // IMMEDIATE.
    OperandKind kind;
    std::uint8_t reg; // general or system register; MEMORY: the base register
    std::uint8_t length;
};

struct Instruction {
    const InstructionEntry* row = nullptr;
    bool immediate_form = false; // FMT_REG_OR_IMM5: the operand was a value
    std::array<Operand, MAX_OPERANDS> operands;
};

// Classifies the statement's operands by the row's operand kinds, in the order of the row's
// checks (the rounds of encode/field_map.h). Returns the first failing check's message, with
// `out` partly filled, or nullptr. The instructions of the source are written through
// assemble_instruction (encode/encoders.h), which classifies the same way.
const char* classify_operands(AssemblyContext& ctx, const OperandList& ops,
                              const InstructionEntry& row, Instruction& out);

} // namespace quendrix
