#include "encode/fixups.h"

#include "core/messages.h"
#include "driver/report.h"
#include "encode/branches.h"
#include "encode/instruction_words.h"
#include "symbols/identifiers.h"

#include <new>

namespace quendrix {
namespace {

std::int32_t distance_to(std::uint32_t target, std::uint32_t from_pc) {
    return static_cast<std::int32_t>(target - from_pc);
}

} // namespace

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
