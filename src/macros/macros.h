#pragma once
// Data and reservation statements, constant-loading and port macros, stack macros.
// Each handler returns a message text, or nullptr on success.
//
// Layers (tests/layers_test.cmake): the last of the operations on the context; may use
// core/, driver/report.h, symbols/, expr/, encode/ and output/.

#include "core/assembly_context.h"

namespace quendrix {

// The elements of a data or reservation statement: bytes (?DB, !RB), halfwords (?DH,
// !RH) or words (?DW, !RW).
enum class DataSize : std::uint8_t { BYTE, HALF, WORD };
// The alignment mask of an element, 0, 1 or 3: the element's size less 1.
constexpr std::uint32_t alignment_mask(DataSize size) {
    return (std::uint32_t{1} << static_cast<unsigned>(size)) - 1;
}

// ?DB, ?DH, ?DW with their raw operand text (nullptr for none).
const char* assemble_data(AssemblyContext& ctx, DataSize size, char* operand_text);
// !RB, !RH, !RW name[, quantity]
const char* reserve_space(AssemblyContext& ctx, const OperandList& ops, DataSize size);
// !RBASE value
const char* set_reserve_base(AssemblyContext& ctx, const OperandList& ops);

enum class LoadForm : std::uint8_t {
    MOV,   // ?MOV value, reg
    MOVEA, // ?MOVEA value, reg1, reg2
};
const char* load_constant(AssemblyContext& ctx, const OperandList& ops, LoadForm form);
// ?ADD value, reg
const char* add_constant(AssemblyContext& ctx, const OperandList& ops);
// Writes ADD or ADDI adding v to reg when v fits 16 signed bits; false when it does not.
bool emit_add_immediate(AssemblyContext& ctx, int reg, std::int32_t v);
// ?ERISSETRRG reg and ?ERISSETREG value, reg: write a register to the selected port.
const char* eris_set_rrg(AssemblyContext& ctx, const OperandList& ops);
const char* eris_set_reg(AssemblyContext& ctx, const OperandList& ops);

enum class StackMacro : std::uint8_t { PUSH, POP };
// ?PUSH and ?POP with their raw operand text (nullptr for none).
const char* assemble_stack_macro(AssemblyContext& ctx, StackMacro macro, char* operand_text);

} // namespace quendrix
