#include "encode/branches.h"

#include "core/analysis.h"
#include "core/messages.h"
#include "encode/fixups.h"
#include "encode/instruction_words.h"
#include "symbols/identifiers.h"

namespace quendrix {
namespace {

constexpr const InstructionEntry& JR = instruction_row("JR");
constexpr const InstructionEntry& BR = instruction_row("BR");

} // namespace

const char* branch_halfword(std::uint32_t code, std::int32_t distance, std::uint32_t& half) {
    if (!words::BRANCH_DISPLACEMENT.fits(distance))
        return msg::BRANCH_TOO_FAR;
    half = words::branch(code, distance);
    return nullptr;
}

const char* jump_words(std::uint32_t opcode, std::int32_t distance, std::uint32_t& both) {
    if (!words::JUMP_DISPLACEMENT.fits(distance))
        return msg::JUMP_TOO_FAR;
    both = words::jump(opcode, distance);
    return nullptr;
}

namespace {

// Writes a branch with the branch code (2 bytes) or a jump with the opcode (4 bytes) from
// PC to `target`, or nothing and a message when the distance does not fit.
const char* encode_branch(AssemblyContext& ctx, std::uint32_t code, std::uint32_t target) {
    std::uint32_t half = 0;
    if (const char* message = branch_halfword(code, distance_to(target, ctx.PC), half))
        return message;
    emit_half(ctx, half);
    return nullptr;
}

const char* encode_jump(AssemblyContext& ctx, std::uint32_t opcode, std::uint32_t target) {
    std::uint32_t both = 0;
    if (const char* message = jump_words(opcode, distance_to(target, ctx.PC), both))
        return message;
    emit_word(ctx, both);
    return nullptr;
}

// The opposite branch over the following 4-byte JR; nothing for BR.
void emit_inverted_branch(AssemblyContext& ctx, std::uint32_t code) {
    if (code == BR.value)
        return;
    // Displacement 6 skips this halfword and the 4-byte JR after it.
    emit_half(ctx, words::branch(code ^ CONDITION_NEGATION_BIT, 6));
}

} // namespace

const char* assemble_branch(AssemblyContext& ctx, const Instruction& instruction) {
    const InstructionEntry& entry = *instruction.row;
    const std::uint32_t code = entry.value;
    const Operand& target = instruction.operands[0];
    const bool is_jump = entry.format_class() == FMT_JUMP;
    const bool is_long = (entry.format & FLAG_LONG_BRANCH) != 0;

    // Qualified and hashed once, for the lookup and, when the name is not defined yet, for
    // the fixup: a later scope label must not change the target.
    QualifiedName name;
    if (const char* message = qualify_name(ctx, {target.text, target.length}, name))
        return message;
    const std::uint32_t hash = hash_name(name.view());
    if (Identifier* known = ctx.identifiers.find(name.view(), hash)) {
        if (ctx.observer)
            ctx.observer->identifier(ctx, NameEvent::USED, name.view());
        auto value = static_cast<std::uint32_t>(known->value);
        if (is_jump)
            return encode_jump(ctx, code, value);
        if (!is_long)
            return encode_branch(ctx, code, value);
        if (encode_branch(ctx, code, value) == nullptr)
            return nullptr;
        emit_inverted_branch(ctx, code);
        return encode_jump(ctx, JR.value, value);
    }

    // A long branch to a later name always takes the inverted branch and the JR.
    FixupKind kind = is_jump ? FixupKind::JUMP : FixupKind::BRANCH;
    std::uint32_t fixup_code = code;
    if (is_long) {
        emit_inverted_branch(ctx, code);
        kind = FixupKind::JUMP;
        fixup_code = JR.value;
    }
    add_fixup(ctx, name.view(), kind, static_cast<std::uint8_t>(fixup_code), hash);
    emit_half(ctx, 0);
    if (kind == FixupKind::JUMP)
        emit_half(ctx, 0);
    return nullptr;
}

} // namespace quendrix
