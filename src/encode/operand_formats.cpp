/*
 * Turns the operand texts of one statement into instruction halfwords, with an encoder for each
 * operand format. An encoder checks the operand count, parses registers and expressions, checks
 * ranges, and emits only once nothing can fail any more, so a refused statement leaves no
 * half-written instruction. The result is nullptr for success or the message to report. Forms of
 * two halfwords emit the one with the registers first and the immediate, displacement or row value
 * second. Bracket parsing cuts the operand texts in place, so those texts cannot be read again
 * afterwards.
 */
#include "encode/encoders.h"

#include "core/messages.h"
#include "encode/instruction_words.h"
#include "expr/expressions.h"
#include "symbols/registers.h"

#include <cstring>
#include <optional>

namespace quendrix {
namespace {

// These four rows are bound by name at compile time, because the encoders that use them are called
// without an entry.
constexpr const InstructionEntry& JMP = named_instruction("JMP");
constexpr const InstructionEntry& LDSR = named_instruction("LDSR");
constexpr const InstructionEntry& STSR = named_instruction("STSR");
constexpr const InstructionEntry& TRAP = named_instruction("TRAP");

// Empty when the operand is not a register, which callers use as a test as well as an error. The
// index is not checked here: ops.count must be checked first.
std::optional<int> general(const AssemblyContext& ctx, const OperandList& ops, int operand) {
    return parse_register(ctx, ops.text[operand]);
}

// Whether an FMT_IMM16 row takes the value. The instruction keeps the low 16 bits, so any
// value that reads back the same as signed or as unsigned 16 bits is accepted, whatever
// the row's own reading; below -32768 the low bits would change its meaning.
bool fits_imm16(std::int32_t value) {
    constexpr std::uint8_t BITS = class_immediate_bits(FMT_IMM16);
    // The accepted range runs from -32768 to 65535. Both -1 and 65535 are emitted as FFFF, while
    // 65536 is refused because its low 16 bits would read as 0.
    return value >= ImmediateField{ImmediateKind::SIGNED, BITS}.lowest() &&
           value <= ImmediateField{ImmediateKind::UNSIGNED, BITS}.highest();
}

// LDSR and STSR, by their encodings (encode/instruction_rows.h).
const char* encode_system_register(AssemblyContext& ctx, const OperandList& ops,
                                   const InstructionEntry& entry) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    // LDSR names the general register first, STSR the system register.
    const bool system_first = entry.operands[0] == OperandKind::SYSTEM_REGISTER;
    std::optional<int> number = parse_system_register(ops.text[system_first ? 0 : 1]);
    if (!number)
        return msg::EXPECTED_SYSTEM_REGISTER;
    // The general register is whichever operand the system register is not. It is parsed second,
    // so a bad system register is the one reported when both are wrong.
    std::optional<int> reg2 = parse_register(ctx, ops.text[system_first ? 1 : 0]);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    // The system register number takes the argument place that reg1 has in the other formats.
    emit_half(ctx, words::with_registers(entry, *reg2, *number));
    return nullptr;
}

} // namespace

const char* encode_none(AssemblyContext& ctx, const OperandList& ops,
                        const InstructionEntry& entry) {
    if (ops.count != 0)
        return msg::WRONG_OPERAND_COUNT;
    // Without operands, the row's value is already the whole halfword.
    emit_half(ctx, entry.value);
    return nullptr;
}

const char* encode_reg_reg(AssemblyContext& ctx, const OperandList& ops,
                           const InstructionEntry& entry) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg1 = general(ctx, ops, 0);
    std::optional<int> reg2 = general(ctx, ops, 1);
    if (!reg1 || !reg2)
        return msg::EXPECTED_REGISTER;
    // The text names reg1 first, but with_registers takes reg2 first, so the order turns round
    // here.
    emit_half(ctx, words::with_registers(entry, *reg2, *reg1));
    return nullptr;
}

const char* encode_reg_or_imm5(AssemblyContext& ctx, const OperandList& ops,
                               const InstructionEntry& entry) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    // A register operand is parsed once here rather than again by encode_reg_reg.
    if (std::optional<int> reg1 = general(ctx, ops, 0)) {
        std::optional<int> reg2 = general(ctx, ops, 1);
        if (!reg2)
            return msg::EXPECTED_REGISTER;
        emit_half(ctx, words::with_registers(entry, *reg2, *reg1));
        return nullptr;
    }
    // Anything that is not a register is taken as an expression. It is evaluated before the second
    // operand is looked at, so a bad immediate is reported ahead of a bad register.
    std::int32_t imm = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], imm))
        return message;
    // The range belongs to the row, so one encoder serves rows whose immediates are read
    // differently.
    if (!entry.immediate.fits(imm))
        return msg::IMMEDIATE_OUT_OF_RANGE;
    std::optional<int> reg2 = general(ctx, ops, 1);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    emit_half(ctx, words::with_imm5(entry, *reg2, imm));
    return nullptr;
}

const char* encode_imm16(AssemblyContext& ctx, const OperandList& ops,
                         const InstructionEntry& entry) {
    if (ops.count != 3)
        return msg::WRONG_OPERAND_COUNT;
    // Without this test a register name would go to the evaluator and be looked up as an
    // identifier, giving a less fitting message.
    if (general(ctx, ops, 0))
        return msg::EXPECTED_CONSTANT;
    std::optional<int> reg1 = general(ctx, ops, 1);
    std::optional<int> reg2 = general(ctx, ops, 2);
    if (!reg1 || !reg2)
        return msg::EXPECTED_REGISTER;
    std::int32_t imm = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], imm))
        return message;
    if (!fits_imm16(imm))
        return msg::IMMEDIATE_OUT_OF_RANGE;
    emit_half(ctx, words::with_registers(entry, *reg2, *reg1));
    // The mask drops the sign extension: -2 is FFFFFFFE as 32 bits and goes out as FFFE.
    emit_half(ctx, static_cast<std::uint32_t>(imm) & 0xFFFF);
    return nullptr;
}

// Splits "8[R3]" into "8" and "R3" by writing terminators over the brackets. The displacement must
// be written out: "[R3]" leaves an empty expression, which the evaluator refuses, so it has to be
// "0[R3]". On failure reg is untouched, but displacement may already hold a value that was out of
// range.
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
    if (!words::MEMORY_DISPLACEMENT.fits(displacement))
        return msg::IMMEDIATE_OUT_OF_RANGE;
    std::optional<int> base = parse_register(ctx, open + 1);
    if (!base)
        return msg::EXPECTED_REGISTER;
    reg = *base;
    return nullptr;
}

const char* encode_memory(AssemblyContext& ctx, const OperandList& ops,
                          const InstructionEntry& entry) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    // Loads name the memory operand first, stores second.
    const bool memory_first = entry.operands[0] == OperandKind::MEMORY;
    char* memory_operand = ops.text[memory_first ? 0 : 1];
    char* register_operand = ops.text[memory_first ? 1 : 0];
    std::int32_t displacement = 0;
    int reg1 = 0;
    if (const char* message = parse_displacement(ctx, memory_operand, displacement, reg1))
        return message;
    std::optional<int> reg2 = parse_register(ctx, register_operand);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    // The base register goes to reg1 and the data register to reg2 for loads and stores alike;
    // only the order in the text differs.
    emit_half(ctx, words::with_registers(entry, *reg2, reg1));
    emit_half(ctx, static_cast<std::uint32_t>(displacement) & 0xFFFF);
    return nullptr;
}

const char* encode_setf(AssemblyContext& ctx, const OperandList& ops,
                        const InstructionEntry& entry) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg2 = general(ctx, ops, 0);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    // Only the register field is filled in; the row's value supplies the other bits.
    emit_half(ctx, entry.value | (static_cast<std::uint32_t>(*reg2) << words::REG2_SHIFT));
    return nullptr;
}

const char* encode_ext_reg_reg(AssemblyContext& ctx, const OperandList& ops,
                               const InstructionEntry& entry) {
    if (ops.count != 2)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg1 = general(ctx, ops, 0);
    if (!reg1)
        return msg::EXPECTED_REGISTER;
    std::optional<int> reg2 = general(ctx, ops, 1);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    // The first halfword is built without the row, from the registers alone. What tells these
    // instructions apart is the row's value in the second halfword, so the two calls must keep
    // this order.
    emit_half(ctx, words::extended(*reg2, *reg1));
    emit_half(ctx, entry.value);
    return nullptr;
}

const char* encode_ext_reg(AssemblyContext& ctx, const OperandList& ops,
                           const InstructionEntry& entry) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::optional<int> reg2 = general(ctx, ops, 0);
    if (!reg2)
        return msg::EXPECTED_REGISTER;
    // There is no first register in this format, so its place is passed as 0.
    emit_half(ctx, words::extended(*reg2, 0));
    emit_half(ctx, entry.value);
    return nullptr;
}

const char* encode_jmp(AssemblyContext& ctx, const OperandList& ops) {
    // Further operands are ignored; a JMP with none at all has nothing to jump through.
    if (ops.count == 0)
        return msg::WRONG_OPERAND_COUNT;
    char* text = ops.text[0];
    std::size_t length = std::strlen(text);
    // The brackets are optional: "[R31]" loses its last character and its first, and then reads
    // like "R31". The length test also keeps an empty operand from indexing before its start.
    if (length >= 2 && text[0] == '[' && text[length - 1] == ']') {
        text[length - 1] = '\0';
        ++text;
    }
    std::optional<int> reg1 = parse_register(ctx, text);
    if (!reg1)
        return msg::EXPECTED_JMP_REGISTER;
    // JMP uses reg1 only, so reg2 is passed as 0.
    emit_half(ctx, words::with_registers(JMP, 0, *reg1));
    return nullptr;
}

const char* encode_ldsr(AssemblyContext& ctx, const OperandList& ops) {
    return encode_system_register(ctx, ops, LDSR);
}

const char* encode_stsr(AssemblyContext& ctx, const OperandList& ops) {
    return encode_system_register(ctx, ops, STSR);
}

const char* encode_trap(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t vector = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], vector))
        return message;
    // Checked while the value is still signed, so a negative vector is judged as such before the
    // cast below.
    if (!TRAP.immediate.fits(vector))
        return msg::IMMEDIATE_OUT_OF_RANGE;
    emit_half(ctx, words::halfword(TRAP.value, 0, static_cast<std::uint32_t>(vector)));
    return nullptr;
}

} // namespace quendrix
