// The one encoder: a row's operands are classified into an instruction value, in the
// order of the row's checks (the rounds of encode/field_map.h), and the value is written by
// the field map. Branches and jumps go to their own handler, which looks their target up.
//
// The walk over the kinds is one piece of code, instantiated for each format class and for
// each named instruction, whose operands and checks are constants there: the compiler
// unrolls it into straight code for each.

#include "core/messages.h"
#include "encode/branches.h"
#include "encode/encoders.h"
#include "encode/field_map.h"
#include "encode/instruction.h"
#include "encode/instruction_rows.h"
#include "expr/expressions.h"
#include "symbols/registers.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

namespace quendrix {
namespace {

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

// Splits "displacement[register]" at the first '[' and the first ']', which must come in
// that order; writes terminators at the brackets.
const char* displacement_and_base(AssemblyContext& ctx, char* text, const ImmediateField& field,
                                  Operand& op) {
    auto* close = static_cast<char*>(std::memchr(text, ']', op.length));
    if (close == nullptr)
        return msg::EXPECTED_DISPLACEMENT;
    auto* open = static_cast<char*>(std::memchr(text, '[', static_cast<std::size_t>(close - text)));
    if (open == nullptr)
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

// One check of an operand of kind `kind` (the row's) in a round.
[[gnu::always_inline]] inline const char* check(AssemblyContext& ctx, const InstructionEntry& row,
                                                OperandKind kind, unsigned round, char* text,
                                                Operand& op, Instruction& out) {
    switch (kind) {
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
        if (round == fields::FIRST_ROUND)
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

// JMP's operand alone lets further operands stand, which it ignores.
constexpr bool count_fits(const InstructionEntry& shape, int count) {
    if (shape.operand_count == 1 && shape.operands[0] == OperandKind::REG1_INDIRECT)
        return count >= 1;
    return count == shape.operand_count;
}

// The walk over the kinds of SHAPE (a named instruction, or the layout of a row's class,
// which has the row's operands), unrolled by the compiler: classifies `row`'s operands.
template <const InstructionEntry& SHAPE>
[[gnu::always_inline]] inline const char* classify_as(AssemblyContext& ctx, const OperandList& ops,
                                                      const InstructionEntry& row,
                                                      Instruction& out) {
    if (!count_fits(SHAPE, ops.count))
        return msg::WRONG_OPERAND_COUNT;
    out.row = &row;
    out.immediate_form = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((out.operands[I] = {ops.text[I], 0, SHAPE.operands[I], 0, ops.length[I]}), ...);
    }
    (std::make_index_sequence<SHAPE.operand_count>());
    const char* message = nullptr;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        // In the order of the checks, up to the first that fails.
        (void)(((message = check(ctx, row, SHAPE.operands[SHAPE.checks[I].operand],
                                 SHAPE.checks[I].round, ops.text[SHAPE.checks[I].operand],
                                 out.operands[SHAPE.checks[I].operand], out)) == nullptr) &&
               ...);
    }
    (std::make_index_sequence<SHAPE.check_count>());
    return message;
}

// The word of a classified instruction of SHAPE's kinds, by the field map.
template <const InstructionEntry& SHAPE>
[[gnu::always_inline]] inline std::uint32_t word_as(const Instruction& instruction) {
    const InstructionEntry& row = *instruction.row;
    std::uint32_t word = fields::base_word(row, instruction.immediate_form);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        [[maybe_unused]] auto place = [&](const Operand& op, const fields::OperandPlace& where) {
            if (where.register_shift >= 0)
                word |= std::uint32_t{op.reg} << where.register_shift;
            if (where.immediate)
                word |= fields::place_immediate(row.immediate.bits,
                                                static_cast<std::uint32_t>(op.value));
        };
        // The operand of an FMT_REG_OR_IMM5 row is placed by the kind it was classified as.
        ((SHAPE.operands[I] == OperandKind::REG1_OR_IMMEDIATE
              ? place(instruction.operands[I], fields::place_of(instruction.operands[I].kind))
              : place(instruction.operands[I], fields::place_of(SHAPE.operands[I]))),
         ...);
    }
    (std::make_index_sequence<SHAPE.operand_count>());
    return word;
}

template <const InstructionEntry& SHAPE>
[[gnu::always_inline]] inline const char* encode_as(AssemblyContext& ctx,
                                                    const Instruction& instruction) {
    constexpr FormatClass FORMAT_CLASS = SHAPE.format_class();
    if constexpr (FORMAT_CLASS == FMT_BRANCH || FORMAT_CLASS == FMT_JUMP) {
        return assemble_branch(ctx, instruction);
    } else {
        const std::uint32_t word = word_as<SHAPE>(instruction);
        emit_half(ctx, word & 0xFFFF);
        if constexpr (fields::FORMAT_LAYOUTS[FORMAT_CLASS].length == 4)
            emit_half(ctx, word >> 16);
        return nullptr;
    }
}

template <const InstructionEntry& SHAPE>
const char* assemble_as(AssemblyContext& ctx, const OperandList& ops, const InstructionEntry& row) {
    Instruction instruction;
    if (const char* message = classify_as<SHAPE>(ctx, ops, row, instruction))
        return message;
    return encode_as<SHAPE>(ctx, instruction);
}

// What the rows of a class share, as a row: their operands and checks.
template <std::size_t C>
constexpr InstructionEntry CLASS_SHAPE = fields::with_checks(
    {"", 0, static_cast<std::uint8_t>(C), {}, fields::FORMAT_LAYOUTS[C].operands});
// The named instructions, each its own shape.
template <std::size_t N> constexpr InstructionEntry NAMED_SHAPE = NAMED_INSTRUCTIONS[N];

// The instances of the walk: one per format class, then one per named instruction.
struct Instances {
    const char* (*classify)(AssemblyContext&, const OperandList&, const InstructionEntry&,
                            Instruction&);
    const char* (*assemble)(AssemblyContext&, const OperandList&, const InstructionEntry&);
};
template <const InstructionEntry& SHAPE> constexpr Instances instances_of() {
    return {classify_as<SHAPE>, assemble_as<SHAPE>};
}
template <std::size_t... C, std::size_t... N>
constexpr auto all_instances(std::index_sequence<C...>, std::index_sequence<N...>) {
    return std::array<Instances, sizeof...(C) + sizeof...(N)>{instances_of<CLASS_SHAPE<C>>()...,
                                                              instances_of<NAMED_SHAPE<N>>()...};
}
constexpr auto INSTANCES = all_instances(std::make_index_sequence<FORMAT_CLASS_COUNT>(),
                                         std::make_index_sequence<std::size(NAMED_INSTRUCTIONS)>());

// The instance that serves a row: its class's, or for a named instruction its own.
const Instances& instances_for(const InstructionEntry& row) {
    const std::less<const InstructionEntry*> before;
    const InstructionEntry* named = std::begin(NAMED_INSTRUCTIONS);
    if (!before(&row, named) && before(&row, std::end(NAMED_INSTRUCTIONS)))
        return INSTANCES[FORMAT_CLASS_COUNT + static_cast<std::size_t>(&row - named)];
    return INSTANCES[row.format_class()];
}

} // namespace

const char* classify_operands(AssemblyContext& ctx, const OperandList& ops,
                              const InstructionEntry& row, Instruction& out) {
    return instances_for(row).classify(ctx, ops, row, out);
}

const char* assemble_instruction(AssemblyContext& ctx, const OperandList& ops,
                                 const InstructionEntry& entry) {
    if ((entry.format & FLAG_VB_ONLY) != 0 && !ctx.vb)
        return msg::VB_WITHOUT_OPTION;
    return INSTANCES[entry.format_class()].assemble(ctx, ops, entry);
}

namespace {

// A named instruction, by its own instance of the walk.
template <std::size_t N> const char* assemble_named(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_as<NAMED_SHAPE<N>>(ctx, ops, NAMED_INSTRUCTIONS[N]);
}

consteval std::size_t named_index(std::string_view mnemonic) {
    return static_cast<std::size_t>(&named_instruction(mnemonic) - std::begin(NAMED_INSTRUCTIONS));
}

} // namespace

const char* encode_jmp(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_named<named_index("JMP")>(ctx, ops);
}

const char* encode_ldsr(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_named<named_index("LDSR")>(ctx, ops);
}

const char* encode_stsr(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_named<named_index("STSR")>(ctx, ops);
}

const char* encode_trap(AssemblyContext& ctx, const OperandList& ops) {
    return assemble_named<named_index("TRAP")>(ctx, ops);
}

} // namespace quendrix
