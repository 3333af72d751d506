// ?PUSH and ?POP: a frame of one word per listed register, addressed through the
// register that carries the alias SP.

#include "core/messages.h"
#include "core/text.h"
#include "encode/instruction_words.h"
#include "macros/macros.h"
#include "symbols/registers.h"

namespace quendrix {
namespace {

constexpr const InstructionEntry& MOVEA = instruction_row("MOVEA");
constexpr const InstructionEntry& ST_W = instruction_row("ST.W");
constexpr const InstructionEntry& LD_W = instruction_row("LD.W");

} // namespace

const char* assemble_stack_macro(AssemblyContext& ctx, StackMacro macro, char* operand_text) {
    const bool is_push = macro == StackMacro::PUSH;
    if (operand_text == nullptr)
        return msg::EXPECTED_OPERANDS;
    const int sp = ctx.register_aliases.stack_pointer(); // parse_register of "SP"
    if (sp < 0)
        return msg::NO_SP_ALIAS;
    align_pc(ctx, 1);

    std::uint64_t placeholder = 0;
    if (is_push) {
        emit_half(ctx, words::with_registers(MOVEA, sp, sp));
        placeholder = ctx.output.position();
        emit_half(ctx, 0); // the frame size, patched below once the list is read
    }
    std::uint32_t offset = 0;
    for (char* operand = operand_text; operand != nullptr;) {
        char* end = nullptr;
        char* next = next_upcased_operand(operand, end);
        std::optional<int> reg = parse_register(ctx, operand);
        if (!reg)
            return msg::EXPECTED_REGISTER;
        emit_half(ctx, words::with_registers(is_push ? ST_W : LD_W, *reg, sp));
        emit_half(ctx, offset & 0xFFFF);
        offset += 4;
        operand = next;
    }
    if (!is_push) {
        emit_half(ctx, words::with_registers(MOVEA, sp, sp));
        emit_half(ctx, offset & 0xFFFF);
        return nullptr;
    }
    ctx.output.patch_half(placeholder, static_cast<std::uint16_t>(0u - offset));
    return nullptr;
}

} // namespace quendrix
