#pragma once
// Branches and jumps.

#include "core/assembly_context.h"
#include "encode/instruction.h"

namespace quendrix {

// Writes a classified branch or jump row (short, long and JR/JAL) to its target's name.
const char* assemble_branch(AssemblyContext& ctx, const Instruction& instruction);
// Writes a branch with the branch code (2 bytes) or a jump with the opcode (4 bytes) from
// PC to `target`, or nothing and a message when the distance does not fit.
const char* encode_branch(AssemblyContext& ctx, std::uint32_t code, std::uint32_t target);
const char* encode_jump(AssemblyContext& ctx, std::uint32_t opcode, std::uint32_t target);
// The opposite branch over the following 4-byte JR; nothing for BR.
void emit_inverted_branch(AssemblyContext& ctx, std::uint32_t code);
// The halfword of a branch (or both halfwords of a jump) over `distance` in `bits`, or the
// message when the distance does not fit.
const char* branch_halfword(std::uint32_t code, std::int32_t distance, std::uint32_t& half);
const char* jump_words(std::uint32_t opcode, std::int32_t distance, std::uint32_t& both);

} // namespace quendrix
