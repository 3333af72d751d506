// Constant-loading and port macros: the shortest sequence that puts a 32-bit value in a
// register, and writes of a register to the selected I/O port.

#include "core/messages.h"
#include "encode/fixups.h"
#include "encode/instruction_words.h"
#include "expr/expressions.h"
#include "macros/macros.h"
#include "symbols/identifiers.h"
#include "symbols/registers.h"

namespace quendrix {
namespace {

// ctx.port_select is the index into this table, so it must be 0 or 1.
constexpr std::uint32_t PORT_ADDRESSES[] = {0x0600, 0x0300};

constexpr const InstructionEntry& MOV = instruction_row("MOV");
constexpr const InstructionEntry& ADD = instruction_row("ADD");
constexpr const InstructionEntry& MOVEA = instruction_row("MOVEA");
constexpr const InstructionEntry& ADDI = instruction_row("ADDI");
constexpr const InstructionEntry& MOVHI = instruction_row("MOVHI");
constexpr const InstructionEntry& OUT_H = instruction_row("OUT.H");

// MOVHI/MOVEA with zero immediates that the fixup pass fills in at the end of the run.
const char* emit_forward_load(AssemblyContext& ctx, std::string_view name_text, int reg1,
                              int reg2) {
    emit_half(ctx, words::with_registers(MOVHI, reg2, reg1));
    QualifiedName name;
    if (const char* message = qualify_name(ctx, name_text, name))
        return message;
    // add_fixup is given no position, so its place matters: after the MOVHI word and before the
    // zero that stands for the high half. The zero for the low half lies 4 bytes further on, past
    // the MOVEA word.
    add_fixup(ctx, name.view(), FixupKind::HILO);
    emit_half(ctx, 0);
    emit_half(ctx, words::with_registers(MOVEA, reg2, reg2));
    emit_half(ctx, 0);
    return nullptr;
}

} // namespace

const char* load_constant(AssemblyContext& ctx, const OperandList& ops, LoadForm form) {
    const bool is_mov = form == LoadForm::MOV;
    if (ops.count != (is_mov ? 2 : 3))
        return msg::WRONG_OPERAND_COUNT;
    int reg1 = 0;
    // ?MOV has no base operand and leaves reg1 at 0. The longer sequences below add to that
    // register, so it has to read as zero for the bare value to result.
    if (!is_mov) {
        std::optional<int> base = parse_register(ctx, ops.text[1]);
        if (!base)
            return msg::EXPECTED_REGISTER;
        reg1 = *base;
    }
    std::optional<int> target = parse_register(ctx, ops.text[ops.count - 1]);
    if (!target)
        return msg::EXPECTED_REGISTER;
    const int reg2 = *target;

    std::int32_t v = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], v)) {
        // Only a value that is one name, written alone, may be defined later.
        if (message == msg::UNKNOWN_IDENTIFIER && is_valid_identifier(ops.text[0]))
            return emit_forward_load(ctx, {ops.text[0], ops.length[0]}, reg1, reg2);
        return message;
    }

    auto bits = static_cast<std::uint32_t>(v);
    // The 5-bit form has no base register, so ?MOVEA never takes it, however small the value.
    if (is_mov && MOV.immediate.fits(v)) {
        emit_half(ctx, words::with_imm5(MOV, reg2, v));
    } else if ((bits & 0xFFFF) == 0) {
        // One MOVHI is enough when the low half is zero: 0x00120000 gives the immediate 0x0012.
        // ?MOVEA with the value 0 also ends up here.
        emit_half(ctx, words::with_registers(MOVHI, reg2, reg1));
        emit_half(ctx, bits >> 16);
    } else if (MOVEA.immediate.fits(v)) {
        // MOVEA sign-extends its immediate, so -256 goes out as 0xFF00 and becomes 0xFFFFFF00
        // again.
        emit_half(ctx, words::with_registers(MOVEA, reg2, reg1));
        emit_half(ctx, bits & 0xFFFF);
    } else {
        emit_half(ctx, words::with_registers(MOVHI, reg2, reg1));
        // MOVEA sign-extends the low half, so a low half of 0x8000 or more needs a high half one
        // greater: 0x12348000 takes 0x1235 here, and 0x12350000 - 0x8000 gives the value back. The
        // MOVEA then builds on reg2, which already includes reg1.
        emit_half(ctx, words::high_half(bits));
        emit_half(ctx, words::with_registers(MOVEA, reg2, reg2));
        emit_half(ctx, bits & 0xFFFF);
    }
    return nullptr;
}

// Tries the one-halfword ADD first, then ADDI with reg as both source and target. When it returns
// false nothing has been emitted, so the caller is free to start a longer sequence.
bool emit_add_immediate(AssemblyContext& ctx, int reg, std::int32_t v) {
    if (ADD.immediate.fits(v)) {
        emit_half(ctx, words::with_imm5(ADD, reg, v));
        return true;
    }
    if (ADDI.immediate.fits(v)) {
        emit_half(ctx, words::with_registers(ADDI, reg, reg));
        emit_half(ctx, static_cast<std::uint32_t>(v) & 0xFFFF);
        return true;
    }
    return false;
}

const char* add_constant(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    if (parse_register(ctx, ops.text[0]))
        return msg::EXPECTED_CONSTANT;
    std::int32_t v = 0;
    // Unlike in load_constant, an unknown name is an error here: no fixup is recorded for a value
    // defined later.
    if (const char* message = evaluate_expression(ctx, ops.text[0], v))
        return message;
    std::optional<int> reg = parse_register(ctx, ops.text[1]);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    if (emit_add_immediate(ctx, *reg, v))
        return nullptr;
    auto bits = static_cast<std::uint32_t>(v);
    emit_half(ctx, words::with_registers(MOVHI, *reg, *reg));
    emit_half(ctx, words::high_half(bits));
    // The low half is added as a signed number: 0x18000 is split into 2 and -0x8000, since 0x20000
    // - 0x8000 is the value wanted. It fits 16 signed bits, so the result needs no check.
    emit_add_immediate(ctx, *reg, words::low_half(bits));
    return nullptr;
}

const char* eris_set_rrg(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg = parse_register(ctx, ops.text[0]);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, words::with_registers(OUT_H, *reg, 0));
    emit_half(ctx, PORT_ADDRESSES[ctx.port_select]);
    return nullptr;
}

const char* eris_set_reg(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    // A name defined later also gives nullptr, so the port write is emitted behind the placeholder
    // load.
    if (const char* message = load_constant(ctx, ops, LoadForm::MOV))
        return message;
    // The register operand, alone, is the operand of ?ERISSETRRG.
    OperandList register_only;
    register_only.count = 1;
    register_only.text[0] = ops.text[1];
    return eris_set_rrg(ctx, register_only);
}

} // namespace quendrix
