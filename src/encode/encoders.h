#pragma once
// The instructions of the source: the table's rows and the four named instructions.
// Each classifies the statement's operands (encode/instruction.h) and writes the
// instruction only when every check passed; each returns a message text, or nullptr.
//
// Layers (tests/layers_test.cmake): encode/ is above expr/; it may use core/,
// driver/report.h, symbols/ and expr/.

#include "core/assembly_context.h"
#include "encode/instruction_table.h"

namespace quendrix {

// Applies the /V gate, classifies the operands and writes the instruction of a row of the
// table.
const char* assemble_instruction(AssemblyContext& ctx, const OperandList& ops,
                                 const InstructionEntry& entry);

// The instructions that are not table rows.
const char* encode_jmp(AssemblyContext& ctx, const OperandList& ops);
const char* encode_ldsr(AssemblyContext& ctx, const OperandList& ops);
const char* encode_stsr(AssemblyContext& ctx, const OperandList& ops);
const char* encode_trap(AssemblyContext& ctx, const OperandList& ops);

} // namespace quendrix
