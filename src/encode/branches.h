#pragma once
// Branches and jumps.

#include "core/assembly_context.h"
#include "encode/instruction.h"

namespace quendrix {

// Writes a classified branch or jump row (short, long and JR/JAL) to its target's name.
const char* assemble_branch(AssemblyContext& ctx, const Instruction& instruction);
// The signed distance from a branch's or jump's PC to its target, modulo 2^32.
inline std::int32_t distance_to(std::uint32_t target, std::uint32_t from_pc) {
    return static_cast<std::int32_t>(target - from_pc);
}
// The halfword of a branch (or both halfwords of a jump) over `distance` in `bits`, or the
// message when the distance does not fit.
const char* branch_halfword(std::uint32_t code, std::int32_t distance, std::uint32_t& half);
const char* jump_words(std::uint32_t opcode, std::int32_t distance, std::uint32_t& both);

} // namespace quendrix
