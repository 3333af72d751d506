#pragma once
// Instruction encoders. Each takes the statement's operands, checks them in a fixed
// order, and writes the instruction only when every check passed.
// Each returns a message text, or nullptr on success.
//
// Layers (tests/layers_test.cmake): encode/ is above expr/; it may use core/,
// driver/report.h, symbols/ and expr/.

#include "core/assembly_context.h"
#include "encode/instruction_table.h"

namespace quendrix {

// Applies the /V gate and calls the encoder of the row's format class.
const char* assemble_instruction(AssemblyContext& ctx, const OperandList& ops,
                                 const InstructionEntry& entry);

const char* encode_none(AssemblyContext& ctx, const OperandList& ops,
                        const InstructionEntry& entry);
const char* encode_reg_or_imm5(AssemblyContext& ctx, const OperandList& ops,
                               const InstructionEntry& entry);
const char* encode_reg_reg(AssemblyContext& ctx, const OperandList& ops,
                           const InstructionEntry& entry);
const char* encode_imm16(AssemblyContext& ctx, const OperandList& ops,
                         const InstructionEntry& entry);
// FMT_LOAD and FMT_STORE: the row's operand order says which operand is the memory one.
const char* encode_memory(AssemblyContext& ctx, const OperandList& ops,
                          const InstructionEntry& entry);
const char* encode_setf(AssemblyContext& ctx, const OperandList& ops,
                        const InstructionEntry& entry);
const char* encode_ext_reg_reg(AssemblyContext& ctx, const OperandList& ops,
                               const InstructionEntry& entry);
const char* encode_ext_reg(AssemblyContext& ctx, const OperandList& ops,
                           const InstructionEntry& entry);

// The instructions that are not table rows.
const char* encode_jmp(AssemblyContext& ctx, const OperandList& ops);
const char* encode_ldsr(AssemblyContext& ctx, const OperandList& ops);
const char* encode_stsr(AssemblyContext& ctx, const OperandList& ops);
const char* encode_trap(AssemblyContext& ctx, const OperandList& ops);

// Splits "displacement[register]"; writes terminators at the brackets.
const char* parse_displacement(AssemblyContext& ctx, char* text, std::int32_t& displacement,
                               int& reg);

} // namespace quendrix
