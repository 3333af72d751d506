// The one encoder: a row's operands are classified into an instruction value, and the
// value is written by the field map. Branches and jumps go to their own handler, which
// looks their target up.

#include "core/messages.h"
#include "encode/branches.h"
#include "encode/encoders.h"
#include "encode/field_map.h"
#include "encode/instruction.h"
#include "encode/instruction_rows.h"

namespace quendrix {

std::uint32_t instruction_word(const Instruction& instruction) {
    const InstructionEntry& row = *instruction.row;
    std::uint32_t word = fields::base_word(row, instruction.immediate_form);
    for (const Operand& op : instruction.operands) {
        if (op.kind == OperandKind::NONE)
            break;
        const fields::OperandPlace& place = fields::place_of(op.kind);
        if (place.register_shift >= 0)
            word |= std::uint32_t{op.reg} << place.register_shift;
        if (place.immediate)
            word |=
                fields::place_immediate(row.immediate.bits, static_cast<std::uint32_t>(op.value));
    }
    return word;
}

const char* encode_instruction(AssemblyContext& ctx, const Instruction& instruction) {
    const InstructionEntry& row = *instruction.row;
    if (row.format_class() == FMT_BRANCH || row.format_class() == FMT_JUMP)
        return assemble_branch(ctx, instruction);
    const std::uint32_t word = instruction_word(instruction);
    emit_half(ctx, word & 0xFFFF);
    if (fields::layout_of(row).length == 4)
        emit_half(ctx, word >> 16);
    return nullptr;
}

const char* assemble_instruction(AssemblyContext& ctx, const OperandList& ops,
                                 const InstructionEntry& entry) {
    if ((entry.format & FLAG_VB_ONLY) != 0 && !ctx.vb)
        return msg::VB_WITHOUT_OPTION;
    Instruction instruction;
    if (const char* message = classify_operands(ctx, ops, entry, instruction))
        return message;
    return encode_instruction(ctx, instruction);
}

const char* encode_jmp(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_instruction(ctx, ops, named_instruction("JMP"));
}

const char* encode_ldsr(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_instruction(ctx, ops, named_instruction("LDSR"));
}

const char* encode_stsr(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_instruction(ctx, ops, named_instruction("STSR"));
}

const char* encode_trap(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_instruction(ctx, ops, named_instruction("TRAP"));
}

} // namespace quendrix
