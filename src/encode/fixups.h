#pragma once
// The forward references of a run. A reference waits on its identifier's record (made for
// the name when it is not defined yet) and is written over its placeholder when the
// identifier's value is final, at the end of that line; the pass at the end of the run
// reports the references that could not be written, newest first.
//
// Writing early must leave the same bytes as one pass at the end: a patch there comes
// after every other write. So before the output is written over (a seek back in ROM
// patching) the early patches are taken back, and from then on every patch waits for the
// pass; a run that ends early takes them back too, as it has no pass.

#include "core/assembly_context.h"

#include <cstdint>
#include <string_view>

namespace quendrix {

// Records a forward reference at the current output position and PC; `code` is what the
// kind needs (FixupKind).
void add_fixup(AssemblyContext& ctx, std::string_view qualified_name, FixupKind kind,
               std::uint8_t code = 0);
// The same, with the name's hash_name already known.
void add_fixup(AssemblyContext& ctx, std::string_view qualified_name, FixupKind kind,
               std::uint8_t code, std::uint32_t name_hash);
// Writes what a fixup stands for, with `value` the identifier's value, over its placeholder
// in the output; the output position stays. A branch or jump that does not reach writes
// nothing and returns its message.
const char* apply_fixup(OutputImage& output, const Fixup& fixup, std::uint32_t value);

// Writes the references that wait on identifiers whose values have become final; the
// dispatcher calls it after a line that made any final.
void write_settled_fixups(AssemblyContext& ctx);
inline void write_settled_fixups_if_any(AssemblyContext& ctx) {
    if (!ctx.fixups.settled.empty())
        write_settled_fixups(ctx);
}
// Called before the output position moves back over written bytes.
void defer_fixups(AssemblyContext& ctx);
// Puts the placeholders back over the patches written so far (a run that ends early).
void take_back_fixups(AssemblyContext& ctx);
// The end of the run: writes what still waits and reports, newest first, every reference
// whose identifier was never defined or whose branch or jump does not reach.
void resolve_fixups(AssemblyContext& ctx);

} // namespace quendrix
