#pragma once
// Data and reservation statements, constant-loading and port macros, stack macros.
// Each handler returns a message text, or nullptr on success.
//
// Layers (tests/layers_test.cmake): the last of the operations on the context; may use
// core/, driver/report.h, symbols/, expr/, encode/ and output/.

#include "core/assembly_context.h"

namespace quendrix {

// ?DB (kind 0), ?DH (1), ?DW (2) with their raw operand text (nullptr for none).
const char* assemble_data(AssemblyContext& ctx, int kind, char* operand_text);
// !RB (mask 0), !RH (1), !RW (3) name[, quantity]
const char* reserve_space(AssemblyContext& ctx, std::uint32_t mask);
// !RBASE value
const char* set_reserve_base(AssemblyContext& ctx);

// ?MOV value, reg (variant 0) and ?MOVEA value, reg1, reg2 (variant 1).
const char* load_constant(AssemblyContext& ctx, int variant);
// ?ADD value, reg
const char* add_constant(AssemblyContext& ctx);
// Writes ADD or ADDI adding v to reg when v fits 16 signed bits; false when it does not.
bool emit_add_immediate(AssemblyContext& ctx, int reg, std::int32_t v);
// ?ERISSETRRG reg and ?ERISSETREG value, reg: write a register to the selected port.
const char* eris_set_rrg(AssemblyContext& ctx);
const char* eris_set_reg(AssemblyContext& ctx);

// ?PUSH (variant 0) and ?POP (variant 1) with their raw operand text (nullptr for none).
const char* assemble_stack_macro(AssemblyContext& ctx, int variant, char* operand_text);

} // namespace quendrix
