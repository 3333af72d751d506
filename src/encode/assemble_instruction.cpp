/*
 * Checks one table row against the Virtual Boy option, then passes its operands to the encoder for
 * its format class and returns that encoder's result unchanged.
 */
#include "core/messages.h"
#include "encode/branches.h"
#include "encode/encoders.h"

namespace quendrix {

const char* assemble_instruction(AssemblyContext& ctx, const OperandList& ops,
                                 const InstructionEntry& entry) {
    // Tested before any encoder runs, so a refused row emits nothing, and this message wins over
    // any operand error.
    if ((entry.format & FLAG_VB_ONLY) != 0 && !ctx.vb)
        return msg::VB_WITHOUT_OPTION;
    // entry.format also carries flags such as FLAG_VB_ONLY, so the raw field would not match these
    // cases.
    switch (entry.format_class()) {
    case FMT_REG_OR_IMM5:
        return encode_reg_or_imm5(ctx, ops, entry);
    case FMT_REG_REG:
        return encode_reg_reg(ctx, ops, entry);
    case FMT_NONE:
        return encode_none(ctx, ops, entry);
    case FMT_BRANCH:
    case FMT_JUMP:
        return assemble_branch(ctx, ops, entry);
    case FMT_IMM16:
        return encode_imm16(ctx, ops, entry);
    case FMT_LOAD:
    case FMT_STORE:
        return encode_memory(ctx, ops, entry);
    case FMT_SETF:
        return encode_setf(ctx, ops, entry);
    case FMT_EXT_REG_REG:
        return encode_ext_reg_reg(ctx, ops, entry);
    case FMT_EXT_REG:
        return encode_ext_reg(ctx, ops, entry);
    }
    return nullptr;
}

} // namespace quendrix
