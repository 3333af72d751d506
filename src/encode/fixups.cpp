/*
 * Keeps one record per forward reference and threads the records into a chain for each identifier,
 * by 1-based numbers so that 0 can end a chain. A new record becomes its chain's head; when values
 * settle, the chains are walked and patched, and a patch that fails leaves its record unapplied.
 * The final pass goes by index rather than by chain, so it also reaches records whose chain was
 * dropped. The count of unapplied records links these paths: it tells the take-back and the final
 * pass whether they have work.
 */
#include "encode/fixups.h"

#include "core/analysis.h"
#include "core/messages.h"
#include "driver/report.h"
#include "encode/branches.h"
#include "encode/instruction_words.h"
#include "symbols/identifiers.h"

#include <new>

namespace quendrix {
namespace {

// Writes the waiting references of an identifier whose value is final, unless patches
// wait for the pass at the end.
void settle(AssemblyContext& ctx, Identifier& identifier) {
    FixupList& fixups = ctx.fixups;
    const auto value = static_cast<std::uint32_t>(identifier.value);
    // With patches deferred the loop is skipped but the chain is still dropped below; the records
    // stay unapplied for resolve_fixups, which needs no chains.
    for (std::uint32_t number = fixups.deferred ? 0 : identifier.waiting; number != 0;) {
        Fixup& fixup = fixups.records[number - 1];
        number = fixup.next;
        // A failure is not reported here: the record stays unapplied, so resolve_fixups tries it
        // again and reports it in its own order.
        if (apply_fixup(ctx.output, fixup, value) == nullptr) {
            fixup.applied = true;
            --fixups.unapplied;
        }
    }
    identifier.waiting = 0;
}

// The placeholder's zeros again over what apply_fixup wrote.
void write_placeholder(OutputImage& output, const Fixup& fixup) {
    // Each kind clears just the bytes that apply_fixup patches for it, so the two switches must
    // change together.
    switch (fixup.kind) {
    case FixupKind::BRANCH:
        output.patch_half(fixup.file_offset, 0);
        return;
    case FixupKind::HILO:
        output.patch_half(fixup.file_offset, 0);
        output.patch_half(fixup.file_offset + 4, 0);
        return;
    case FixupKind::JUMP:
    case FixupKind::WORD:
        output.patch_word(fixup.file_offset, 0);
        return;
    }
}

} // namespace

void add_fixup(AssemblyContext& ctx, std::string_view name, FixupKind kind, std::uint8_t code) {
    add_fixup(ctx, name, kind, code, hash_name(name));
}

void add_fixup(AssemblyContext& ctx, std::string_view name, FixupKind kind, std::uint8_t code,
               std::uint32_t name_hash) {
    FixupList& fixups = ctx.fixups;
    try {
        if (fixups.records.size() >= UINT32_MAX)
            throw std::bad_alloc(); // numbers no longer fit the chains
        const std::uint32_t place = ctx.identifiers.reference(name, name_hash);
        Identifier& target = ctx.identifiers.at(place);
        // The old head becomes the new record's next: with waiting at 2, the third record gets
        // next 2 and waiting becomes 3. The head moves only after the push, so a failed allocation
        // leaves the chain whole.
        fixups.records.push_back(
            {ctx.output.position(), ctx.PC, place, target.waiting, kind, code, false});
        target.waiting = static_cast<std::uint32_t>(fixups.records.size());
        ++fixups.unapplied;
        if (ctx.observer)
            ctx.observer->identifier(ctx, NameEvent::FORWARD, name);
        // Callers record only names not defined yet; one that is defined and final is
        // written like the others, after its line.
        if (target.defined && !(ctx.label_pending && &target == ctx.identifiers.newest()))
            value_is_final(ctx, target);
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
    // The low half is added back signed, so high_half is one higher when bit 15 is set: 0x00018000
    // gives 2 and 0x8000, and 0x20000 - 0x8000 is the value again.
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

void write_settled_fixups(AssemblyContext& ctx) {
    for (Identifier* identifier : ctx.fixups.settled)
        settle(ctx, *identifier);
    ctx.fixups.settled.clear();
}

void defer_fixups(AssemblyContext& ctx) {
    if (ctx.fixups.deferred)
        return;
    take_back_fixups(ctx);
    ctx.fixups.deferred = true;
}

void take_back_fixups(AssemblyContext& ctx) {
    FixupList& fixups = ctx.fixups;
    // Equal counts mean that no record is applied, so there is nothing to clear.
    if (fixups.unapplied == fixups.records.size())
        return;
    // The chains are not rebuilt; after this, only the pass by index can write these records
    // again.
    for (std::size_t number = 0; number < fixups.records.size(); ++number) {
        Fixup& fixup = fixups.records[number];
        if (fixup.applied) {
            write_placeholder(ctx.output, fixup);
            fixup.applied = false;
            ++fixups.unapplied;
        }
    }
}

void resolve_fixups(AssemblyContext& ctx) {
    // A label still pending keeps the value it was defined with.
    if (ctx.label_pending)
        if (Identifier* newest = ctx.identifiers.newest())
            value_is_final(ctx, *newest);
    write_settled_fixups(ctx);
    FixupList& fixups = ctx.fixups;
    // Newest first, as one pass over the records would meet them.
    for (std::size_t number = fixups.records.size(); fixups.unapplied > 0 && number-- > 0;) {
        const Fixup& fixup = fixups.records[number];
        if (fixup.applied)
            continue;
        // Counted before the outcome is known, so that failing references count as handled too and
        // the loop ends at the last waiting one.
        --fixups.unapplied;
        if (ctx.observer)
            ctx.observer->resolving_fixup(ctx, number);
        const Identifier& target = ctx.identifiers.at(fixup.target);
        auto pc = static_cast<unsigned long>(fixup.pc);
        if (!target.defined) {
            report_formatted(ctx, msg::FIXUP_UNKNOWN_FMT, pc, target.name());
            continue;
        }
        if (const char* message =
                apply_fixup(ctx.output, fixup, static_cast<std::uint32_t>(target.value)))
            report_formatted(ctx, msg::FIXUP_FAILED_FMT, pc, message, target.name());
    }
}

} // namespace quendrix
