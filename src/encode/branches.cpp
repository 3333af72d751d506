#include "encode/branches.h"

#include "core/messages.h"
#include "driver/report.h"
#include "encode/instruction_words.h"
#include "symbols/identifiers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quendrix {
namespace {

constexpr const InstructionEntry& JR = instruction_row("JR");
constexpr const InstructionEntry& JAL = instruction_row("JAL");
constexpr const InstructionEntry& BR = instruction_row("BR");

bool is_jump(std::uint16_t code) {
    return code == JR.value || code == JAL.value;
}

} // namespace

const char* encode_branch(AssemblyContext& ctx, std::uint16_t code, std::uint32_t from_pc,
                          std::uint32_t target) {
    auto distance = static_cast<std::int32_t>(target - from_pc);
    if (is_jump(code)) {
        if (!words::JUMP_DISPLACEMENT.fits(distance))
            return msg::JUMP_TOO_FAR;
        emit_word(ctx, words::jump(code, distance));
        return nullptr;
    }
    if (!words::BRANCH_DISPLACEMENT.fits(distance))
        return msg::BRANCH_TOO_FAR;
    emit_half(ctx, words::branch(code, distance));
    return nullptr;
}

void emit_inverted_branch(AssemblyContext& ctx, std::uint16_t code) {
    if (code == BR.value)
        return;
    // Displacement 6 skips this halfword and the 4-byte JR after it.
    emit_half(ctx, words::branch(code ^ CONDITION_NEGATION_BIT, 6));
}

const char* assemble_branch(AssemblyContext& ctx, const InstructionEntry& entry) {
    if (ctx.operands.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::uint16_t code = entry.value;
    const char* target = ctx.operands.text[0];
    bool is_long = (entry.format & FLAG_LONG_BRANCH) != 0;

    // Qualified and hashed once, for the lookup and, when the name is not defined yet, for
    // the fixup: a later scope label must not change the target.
    QualifiedName name;
    if (const char* message = qualify_name(ctx, target, name))
        return message;
    const std::uint32_t hash = hash_name(name.view());
    if (Identifier* known = ctx.identifiers.find(name.view(), hash)) {
        auto value = static_cast<std::uint32_t>(known->value);
        if (!is_long)
            return encode_branch(ctx, code, ctx.PC, value);
        if (encode_branch(ctx, code, ctx.PC, value) == nullptr)
            return nullptr;
        emit_inverted_branch(ctx, code);
        return encode_branch(ctx, JR.value, ctx.PC, value);
    }

    if (is_long) {
        emit_inverted_branch(ctx, code);
        code = JR.value;
    }
    add_fixup(ctx, name.view(), code, hash);
    emit_half(ctx, 0);
    if (entry.format == FMT_JUMP || entry.format == (FMT_BRANCH | FLAG_LONG_BRANCH))
        emit_half(ctx, 0);
    return nullptr;
}

void add_fixup(AssemblyContext& ctx, std::string_view name, std::uint16_t kind) {
    add_fixup(ctx, name, kind, hash_name(name));
}

void add_fixup(AssemblyContext& ctx, std::string_view name, std::uint16_t kind,
               std::uint32_t name_hash) {
    try {
        ctx.fixups.push_back({ctx.output.position(), ctx.PC, name_hash, ctx.fixup_names.store(name),
                              kind, static_cast<std::uint8_t>(name.size())});
    } catch (const std::bad_alloc&) {
        fatal_error(ctx, msg::FIXUP_OUT_OF_MEMORY);
    }
}

void resolve_fixups(AssemblyContext& ctx) {
    // Newest first, as the records were kept.
    for (std::size_t done = ctx.fixups.size(); done-- > 0;) {
        const Fixup& fixup = ctx.fixups[done];
        const char* name = ctx.fixup_names.at(fixup.name);
        const Identifier* target = ctx.identifiers.find({name, fixup.name_length}, fixup.name_hash);
        auto pc = static_cast<unsigned long>(fixup.pc);
        if (target == nullptr) {
            report_formatted(ctx, msg::FIXUP_UNKNOWN_FMT, pc, name);
            continue;
        }
        ctx.output.seek(fixup.file_offset);
        auto value = static_cast<std::uint32_t>(target->value);
        switch (fixup.kind) {
        case FIXUP_WORD:
            emit_word(ctx, value);
            break;
        case FIXUP_HILO: {
            emit_half(ctx, words::high_half(value));
            ctx.output.seek(ctx.output.position() + 2); // the MOVEA's first halfword stays
            emit_half(ctx, value & 0xFFFF);
            break;
        }
        default:
            if (const char* message = encode_branch(ctx, fixup.kind, fixup.pc, value))
                report_formatted(ctx, msg::FIXUP_FAILED_FMT, pc, message, name);
        }
    }
}

} // namespace quendrix
