#include "encode/branches.h"

#include "core/analysis.h"
#include "core/messages.h"
#include "driver/report.h"
#include "encode/instruction_words.h"
#include "symbols/identifiers.h"

#include <new>

namespace quendrix {
namespace {

constexpr const InstructionEntry& JR = instruction_row("JR");
constexpr const InstructionEntry& BR = instruction_row("BR");

// The halfword of a branch over `distance`, or the message when it does not reach.
const char* branch_halfword(std::uint32_t code, std::int32_t distance, std::uint32_t& half) {
    if (!words::BRANCH_DISPLACEMENT.fits(distance))
        return msg::BRANCH_TOO_FAR;
    half = words::branch(code, distance);
    return nullptr;
}

// The two halfwords of a jump over `distance`, or the message when it does not reach.
const char* jump_words(std::uint32_t opcode, std::int32_t distance, std::uint32_t& both) {
    if (!words::JUMP_DISPLACEMENT.fits(distance))
        return msg::JUMP_TOO_FAR;
    both = words::jump(opcode, distance);
    return nullptr;
}

std::int32_t distance_to(std::uint32_t target, std::uint32_t from_pc) {
    return static_cast<std::int32_t>(target - from_pc);
}

} // namespace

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

void emit_inverted_branch(AssemblyContext& ctx, std::uint32_t code) {
    if (code == BR.value)
        return;
    // Displacement 6 skips this halfword and the 4-byte JR after it.
    emit_half(ctx, words::branch(code ^ CONDITION_NEGATION_BIT, 6));
}

const char* assemble_branch(AssemblyContext& ctx, const OperandList& ops,
                            const InstructionEntry& entry) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    const std::uint32_t code = entry.value;
    const char* target = ops.text[0];
    const bool is_jump = entry.format_class() == FMT_JUMP;
    const bool is_long = (entry.format & FLAG_LONG_BRANCH) != 0;

    // Qualified and hashed once, for the lookup and, when the name is not defined yet, for
    // the fixup: a later scope label must not change the target.
    QualifiedName name;
    if (const char* message = qualify_name(ctx, target, name))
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

void add_fixup(AssemblyContext& ctx, std::string_view name, FixupKind kind, std::uint8_t code) {
    add_fixup(ctx, name, kind, code, hash_name(name));
}

void add_fixup(AssemblyContext& ctx, std::string_view name, FixupKind kind, std::uint8_t code,
               std::uint32_t name_hash) {
    try {
        ctx.fixups.push_back({ctx.output.position(), ctx.PC, name_hash, ctx.fixup_names.store(name),
                              kind, code, static_cast<std::uint8_t>(name.size())});
    } catch (const std::bad_alloc&) {
        fatal_error(ctx, msg::FIXUP_OUT_OF_MEMORY);
    }
    if (ctx.observer)
        ctx.observer->identifier(ctx, NameEvent::FORWARD, name);
}

const char* apply_fixup(OutputImage& output, const Fixup& fixup, std::uint32_t value) {
    const std::uint64_t at = fixup.file_offset;
    std::uint32_t bits = 0;
    switch (fixup.kind) {
    case FixupKind::BRANCH:
        if (const char* message = branch_halfword(fixup.code, distance_to(value, fixup.pc), bits))
            return message;
        output.patch_half(at, static_cast<std::uint16_t>(bits));
        return nullptr;
    case FixupKind::JUMP:
        if (const char* message = jump_words(fixup.code, distance_to(value, fixup.pc), bits))
            return message;
        output.patch_word(at, bits);
        return nullptr;
    case FixupKind::HILO:
        // The immediates of the MOVHI and of the MOVEA, around the MOVEA's first halfword.
        output.patch_half(at, static_cast<std::uint16_t>(words::high_half(value)));
        output.patch_half(at + 4, static_cast<std::uint16_t>(value & 0xFFFF));
        return nullptr;
    case FixupKind::WORD:
        output.patch_word(at, value);
        return nullptr;
    }
    return nullptr;
}

void resolve_fixups(AssemblyContext& ctx) {
    // Newest first, as the records were kept.
    for (std::size_t done = ctx.fixups.size(); done-- > 0;) {
        const Fixup& fixup = ctx.fixups[done];
        if (ctx.observer)
            ctx.observer->resolving_fixup(ctx, done);
        const char* name = ctx.fixup_names.at(fixup.name);
        const Identifier* target = ctx.identifiers.find({name, fixup.name_length}, fixup.name_hash);
        auto pc = static_cast<unsigned long>(fixup.pc);
        if (target == nullptr) {
            report_formatted(ctx, msg::FIXUP_UNKNOWN_FMT, pc, name);
            continue;
        }
        if (const char* message =
                apply_fixup(ctx.output, fixup, static_cast<std::uint32_t>(target->value)))
            report_formatted(ctx, msg::FIXUP_FAILED_FMT, pc, message, name);
    }
}

} // namespace quendrix
