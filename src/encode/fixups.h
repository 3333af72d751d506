#pragma once
// The forward references of a run: their store and the end-of-run pass that patches them.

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
// Patches every recorded forward reference, newest first.
void resolve_fixups(AssemblyContext& ctx);

} // namespace quendrix
