#pragma once
// Branches and jumps, forward references and the end-of-run fixup pass.

#include "core/assembly_context.h"
#include "encode/instruction_table.h"

namespace quendrix {

// Handler of the branch and jump rows (short, long and JR/JAL).
const char* assemble_branch(AssemblyContext& ctx, const InstructionEntry& entry);
// Writes a branch (2 bytes) or jump (4 bytes) from `from_pc` to `target`, or nothing and
// a message when the distance does not fit.
const char* encode_branch(AssemblyContext& ctx, std::uint16_t code, std::uint32_t from_pc,
                          std::uint32_t target);
// The opposite branch over the following 4-byte JR; nothing for BR.
void emit_inverted_branch(AssemblyContext& ctx, std::uint16_t code);

// Records a forward reference at the current output position and PC.
void add_fixup(AssemblyContext& ctx, std::string_view qualified_name, std::uint16_t kind);
// The same, with the name's hash_name already known.
void add_fixup(AssemblyContext& ctx, std::string_view qualified_name, std::uint16_t kind,
               std::uint32_t name_hash);
// Patches every recorded forward reference, newest first.
void resolve_fixups(AssemblyContext& ctx);

} // namespace quendrix
