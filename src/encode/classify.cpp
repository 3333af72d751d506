// The classification of a statement's operands into an instruction value. Each operand
// kind is checked in one or two of three rounds; within a round the operands are checked
// in source order, and the first failing check gives the statement's message. So, for
// example, a memory operand is checked whole before the register beside it, and the value
// of an FMT_IMM16 row is evaluated only after both its registers were accepted.

#include "core/messages.h"
#include "encode/instruction.h"
#include "expr/expressions.h"
#include "symbols/registers.h"

#include <cstring>

namespace quendrix {
namespace {

enum Round : std::uint8_t {
    FIRST = 1,     // the kinds checked before the general registers
    REGISTERS = 2, // the general registers
    LAST = 4,      // what is checked after them
};
inline constexpr Round ROUNDS[] = {FIRST, REGISTERS, LAST};

// The rounds in which each operand kind is checked.
inline constexpr std::array<std::uint8_t, OPERAND_KIND_COUNT> KIND_ROUNDS = {{
    0,            // NONE
    REGISTERS,    // REG1
    REGISTERS,    // REG2
    FIRST,        // REG1_OR_IMMEDIATE: a register, else a value in range
    FIRST,        // REG1_INDIRECT
    FIRST,        // IMMEDIATE
    FIRST | LAST, // CONSTANT: first that it is no register, last its value
    FIRST,        // MEMORY: its brackets, displacement and base register
    FIRST,        // TARGET: a name, looked up by the branch
    FIRST,        // SYSTEM_REGISTER
}};

// A value in the row's immediate field, or the message.
const char* value_in_field(AssemblyContext& ctx, const char* text, const ImmediateField& field,
                           Operand& op) {
    if (const char* message = evaluate_expression(ctx, text, op.value))
        return message;
    return field.fits(op.value) ? nullptr : msg::IMMEDIATE_OUT_OF_RANGE;
}

const char* general_register(const AssemblyContext& ctx, const char* text, Operand& op) {
    std::optional<int> reg = parse_register(ctx, text);
    if (!reg)
        return msg::EXPECTED_REGISTER;
    op.reg = static_cast<std::uint8_t>(*reg);
    return nullptr;
}

// Splits "displacement[register]"; writes terminators at the brackets.
const char* displacement_and_base(AssemblyContext& ctx, char* text, const ImmediateField& field,
                                  Operand& op) {
    char* open = std::strchr(text, '[');
    char* close = std::strchr(text, ']');
    if (open == nullptr || close == nullptr || close < open)
        return msg::EXPECTED_DISPLACEMENT;
    *open = '\0';
    *close = '\0';
    if (const char* message = value_in_field(ctx, text, field, op))
        return message;
    return general_register(ctx, open + 1, op);
}

// "[reg]" or "reg"; the closing bracket is cut.
const char* indirect_register(const AssemblyContext& ctx, char* text, Operand& op) {
    const std::size_t length = op.length;
    if (length >= 2 && text[0] == '[' && text[length - 1] == ']') {
        text[length - 1] = '\0';
        ++text;
    }
    return general_register(ctx, text, op) == nullptr ? nullptr : msg::EXPECTED_JMP_REGISTER;
}

const char* check(AssemblyContext& ctx, const InstructionEntry& row, Round round, char* text,
                  Operand& op, Instruction& out) {
    switch (op.kind) {
    case OperandKind::NONE:
    case OperandKind::TARGET:
        return nullptr;
    case OperandKind::REG1:
    case OperandKind::REG2:
        return general_register(ctx, text, op);
    case OperandKind::REG1_OR_IMMEDIATE:
        if (general_register(ctx, text, op) == nullptr) {
            op.kind = OperandKind::REG1;
            return nullptr;
        }
        op.kind = OperandKind::IMMEDIATE;
        out.immediate_form = true;
        return value_in_field(ctx, text, row.immediate, op);
    case OperandKind::REG1_INDIRECT:
        return indirect_register(ctx, text, op);
    case OperandKind::IMMEDIATE:
        return value_in_field(ctx, text, row.immediate, op);
    case OperandKind::CONSTANT:
        if (round == FIRST)
            return parse_register(ctx, text) ? msg::EXPECTED_CONSTANT : nullptr;
        // The field keeps the low 16 bits: a value that reads back the same as signed or
        // as unsigned is accepted, whatever the row's own reading.
        if (const char* message = evaluate_expression(ctx, text, op.value))
            return message;
        return row.immediate.fits_either_reading(op.value) ? nullptr : msg::IMMEDIATE_OUT_OF_RANGE;
    case OperandKind::MEMORY:
        return displacement_and_base(ctx, text, row.immediate, op);
    case OperandKind::SYSTEM_REGISTER: {
        std::optional<int> number = parse_system_register(text);
        if (!number)
            return msg::EXPECTED_SYSTEM_REGISTER;
        op.reg = static_cast<std::uint8_t>(*number);
        return nullptr;
    }
    }
    return nullptr;
}

// The operands that the row's kinds ask for. JMP's operand alone lets further operands
// stand, which it ignores.
bool count_fits(const InstructionEntry& row, int count) {
    int wanted = 0;
    while (wanted < MAX_OPERANDS && row.operands[wanted] != OperandKind::NONE)
        ++wanted;
    if (wanted == 1 && row.operands[0] == OperandKind::REG1_INDIRECT)
        return count >= 1;
    return count == wanted;
}

} // namespace

const char* classify_operands(AssemblyContext& ctx, const OperandList& ops,
                              const InstructionEntry& row, Instruction& out) {
    if (!count_fits(row, ops.count))
        return msg::WRONG_OPERAND_COUNT;
    out.row = &row;
    for (int i = 0; i < MAX_OPERANDS; ++i) {
        Operand& op = out.operands[i];
        op.kind = row.operands[i];
        if (op.kind == OperandKind::NONE)
            break;
        op.text = ops.text[i];
        op.length = static_cast<std::uint8_t>(std::strlen(op.text));
    }
    for (Round round : ROUNDS) {
        for (int i = 0; i < MAX_OPERANDS && row.operands[i] != OperandKind::NONE; ++i) {
            if ((KIND_ROUNDS[static_cast<std::size_t>(row.operands[i])] & round) == 0)
                continue;
            if (const char* message = check(ctx, row, round, ops.text[i], out.operands[i], out))
                return message;
        }
    }
    return nullptr;
}

} // namespace quendrix
