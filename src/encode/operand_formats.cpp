#include "encode/encoders.h"

#include "core/messages.h"
#include "expr/expressions.h"
#include "symbols/registers.h"

#include <cstring>
#include <optional>

namespace quendrix {
namespace {

constexpr std::uint16_t EXTENDED_OPCODE_HALF = 0xF800;
constexpr std::uint16_t JMP_HALF = 0x1800;
constexpr std::uint16_t TRAP_HALF = 0x6000;
constexpr std::uint16_t LDSR_OPCODE = 0x1C;
constexpr std::uint16_t STSR_OPCODE = 0x1D;

std::uint32_t first_half(std::uint32_t opcode, int reg2, int reg1) {
    return (opcode << 10) | (static_cast<std::uint32_t>(reg2) << 5) |
           static_cast<std::uint32_t>(reg1);
}

std::optional<int> general(const AssemblyContext& ctx, int operand) {
    return parse_register(ctx, ctx.operands.text[operand]);
}

} // namespace

const char* encode_none(AssemblyContext& ctx, std::uint16_t value) {
    if (ctx.operands.count != 0)
        return msg::WRONG_OPERAND_COUNT;
    emit_half(ctx, value);
    return nullptr;
}

const char* encode_reg_reg(AssemblyContext& ctx, std::uint16_t value) {
    if (ctx.operands.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg1 = general(ctx, 0);
    std::optional<int> reg2 = general(ctx, 1);
    if (!reg1 || !reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, first_half(value, *reg2, *reg1));
    return nullptr;
}

const char* encode_reg_or_imm5(AssemblyContext& ctx, const InstructionEntry& entry) {
    const std::uint16_t value = entry.value;
    if (ctx.operands.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    // A register operand is parsed once here rather than again by encode_reg_reg.
    if (std::optional<int> reg1 = general(ctx, 0)) {
        std::optional<int> reg2 = general(ctx, 1);
        if (!reg2)
            return msg::EXPECTED_REGISTER;
        emit_half(ctx, first_half(value, *reg2, *reg1));
        return nullptr;
    }
    std::int32_t imm = 0;
    if (const char* message = evaluate_expression(ctx, ctx.operands.text[0], imm))
        return message;
    if (!entry.immediate.fits(imm))
        return msg::IMMEDIATE_OUT_OF_RANGE;
    std::optional<int> reg2 = general(ctx, 1);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, first_half(value | 0x10u, *reg2, static_cast<int>(imm & 0x1F)));
    return nullptr;
}

const char* encode_imm16(AssemblyContext& ctx, std::uint16_t value) {
    if (ctx.operands.count != 3)
        return msg::WRONG_OPERAND_COUNT;
    if (general(ctx, 0))
        return msg::EXPECTED_CONSTANT;
    std::optional<int> reg1 = general(ctx, 1);
    std::optional<int> reg2 = general(ctx, 2);
    if (!reg1 || !reg2)
        return msg::EXPECTED_REGISTER;
    std::int32_t imm = 0;
    if (const char* message = evaluate_expression(ctx, ctx.operands.text[0], imm))
        return message;
    // Any signed or unsigned 16-bit value; below -32768 the low bits would change its meaning.
    if (imm < -32768 || imm > 65535)
        return msg::IMMEDIATE_OUT_OF_RANGE;
    emit_half(ctx, first_half(value, *reg2, *reg1));
    emit_half(ctx, static_cast<std::uint32_t>(imm) & 0xFFFF);
    return nullptr;
}

const char* parse_displacement(AssemblyContext& ctx, char* text, std::int32_t& displacement,
                               int& reg) {
    char* open = std::strchr(text, '[');
    char* close = std::strchr(text, ']');
    if (open == nullptr || close == nullptr || close < open)
        return msg::EXPECTED_DISPLACEMENT;
    *open = '\0';
    *close = '\0';
    if (const char* message = evaluate_expression(ctx, text, displacement))
        return message;
    if (displacement < -32768 || displacement > 32767)
        return msg::IMMEDIATE_OUT_OF_RANGE;
    std::optional<int> base = parse_register(ctx, open + 1);
    if (!base)
        return msg::EXPECTED_REGISTER;
    reg = *base;
    return nullptr;
}

const char* encode_memory(AssemblyContext& ctx, std::uint16_t value, char* memory_operand,
                          char* register_operand) {
    if (ctx.operands.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t displacement = 0;
    int reg1 = 0;
    if (const char* message = parse_displacement(ctx, memory_operand, displacement, reg1))
        return message;
    std::optional<int> reg2 = parse_register(ctx, register_operand);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, first_half(value, *reg2, reg1));
    emit_half(ctx, static_cast<std::uint32_t>(displacement) & 0xFFFF);
    return nullptr;
}

const char* encode_setf(AssemblyContext& ctx, std::uint16_t value) {
    if (ctx.operands.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg2 = general(ctx, 0);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, value | (static_cast<std::uint32_t>(*reg2) << 5));
    return nullptr;
}

const char* encode_ext_reg_reg(AssemblyContext& ctx, std::uint16_t value) {
    if (ctx.operands.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg1 = general(ctx, 0);
    if (!reg1)
        return msg::EXPECTED_REGISTER;
    std::optional<int> reg2 = general(ctx, 1);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, EXTENDED_OPCODE_HALF | (static_cast<std::uint32_t>(*reg2) << 5) |
                       static_cast<std::uint32_t>(*reg1));
    emit_half(ctx, value);
    return nullptr;
}

const char* encode_ext_reg(AssemblyContext& ctx, std::uint16_t value) {
    if (ctx.operands.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg2 = general(ctx, 0);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, EXTENDED_OPCODE_HALF | (static_cast<std::uint32_t>(*reg2) << 5));
    emit_half(ctx, value);
    return nullptr;
}

const char* encode_jmp(AssemblyContext& ctx) {
    // Further operands are ignored; a JMP with none at all has nothing to jump through.
    if (ctx.operands.count == 0)
        return msg::WRONG_OPERAND_COUNT;
    char* text = ctx.operands.text[0];
    std::size_t length = std::strlen(text);
    if (length >= 2 && text[0] == '[' && text[length - 1] == ']') {
        text[length - 1] = '\0';
        ++text;
    }
    std::optional<int> reg1 = parse_register(ctx, text);
    if (!reg1)
        return msg::EXPECTED_JMP_REGISTER;
    emit_half(ctx, JMP_HALF | static_cast<std::uint32_t>(*reg1));
    return nullptr;
}

const char* encode_system_register(AssemblyContext& ctx, std::uint16_t opcode,
                                   const char* system_register, const char* general_register) {
    if (ctx.operands.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> number = parse_system_register(system_register);
    if (!number)
        return msg::EXPECTED_SYSTEM_REGISTER;
    std::optional<int> reg2 = parse_register(ctx, general_register);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, first_half(opcode, *reg2, *number));
    return nullptr;
}

const char* encode_ldsr(AssemblyContext& ctx) {
    return encode_system_register(ctx, LDSR_OPCODE, ctx.operands.text[1], ctx.operands.text[0]);
}

const char* encode_stsr(AssemblyContext& ctx) {
    return encode_system_register(ctx, STSR_OPCODE, ctx.operands.text[0], ctx.operands.text[1]);
}

const char* encode_trap(AssemblyContext& ctx) {
    if (ctx.operands.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t vector = 0;
    if (const char* message = evaluate_expression(ctx, ctx.operands.text[0], vector))
        return message;
    if (vector < 0 || vector > 31)
        return msg::IMMEDIATE_OUT_OF_RANGE;
    emit_half(ctx, TRAP_HALF | static_cast<std::uint32_t>(vector));
    return nullptr;
}

} // namespace quendrix
