#pragma once
// Branches and jumps, forward references and the end-of-run fixup pass.

#include "core/assembly_context.h"
#include "encode/instruction_table.h"

namespace quendrix {

// Handler of the branch and jump rows (short, long and JR/JAL).
const char* assemble_branch(AssemblyContext& ctx, const OperandList& ops,
                            const InstructionEntry& entry);
// Writes a branch with the branch code (2 bytes) or a jump with the opcode (4 bytes) from
// PC to `target`, or nothing and a message when the distance does not fit.
const char* encode_branch(AssemblyContext& ctx, std::uint32_t code, std::uint32_t target);
const char* encode_jump(AssemblyContext& ctx, std::uint32_t opcode, std::uint32_t target);
// The opposite branch over the following 4-byte JR; nothing for BR.
void emit_inverted_branch(AssemblyContext& ctx, std::uint32_t code);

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
