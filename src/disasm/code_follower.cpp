/*
 * Finds which bytes of a program are code by following its control flow from given entry offsets.
 * The Follower keeps a stack of pending offsets; from each it decodes straight ahead, marks the
 * instruction starts and pushes the targets of branches and jumps. A way ends at a start already
 * marked, at bytes that give no instruction, or after an instruction that does not continue to the
 * next. Register constants are tracked along a way, so that a JMP through a known register can be
 * followed too.
 */
#include "disasm/code_follower.h"

#include "encode/instruction_rows.h"
#include "encode/instruction_words.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quendrix::disasm {
namespace {

// The opcode of a row whose encoding value is its opcode: the forms with a 16-bit
// immediate, the jumps, MOV's register form and JMP.
constexpr unsigned opcode_of(const InstructionEntry& row) {
    return row.value;
}
constexpr unsigned MOVHI = opcode_of(instruction_row("MOVHI"));
constexpr unsigned MOVEA = opcode_of(instruction_row("MOVEA"));
constexpr unsigned ADDI = opcode_of(instruction_row("ADDI"));
constexpr unsigned MOV_REG = opcode_of(instruction_row("MOV"));
// MOV's immediate form has no opcode of its own in the row, so it is read back from an encoded
// instruction.
constexpr unsigned MOV_IMM = words::with_imm5(instruction_row("MOV"), 0, 0) >> words::OPCODE_SHIFT;
constexpr unsigned JR = opcode_of(instruction_row("JR"));
constexpr unsigned JMP = opcode_of(named_instruction("JMP"));
constexpr std::uint16_t RETI = instruction_row("RETI").value;
constexpr std::uint16_t BRANCH_ALWAYS = instruction_row("BR").value; // the top 7 bits of BR
constexpr unsigned BRANCH_CODE_SHIFT = 9;

// What the code before an instruction left in the registers, as far as it is known.
class KnownRegisters {
  public:
    std::optional<std::uint32_t> value(unsigned reg) const {
        // Register 0 reads as zero and set ignores it, so a MOVHI based on it starts a known
        // constant.
        if (reg == 0)
            return 0;
        return known_[reg];
    }
    void set(unsigned reg, std::optional<std::uint32_t> value) {
        if (reg != 0)
            known_[reg] = value;
    }
    void forget() { known_.fill(std::nullopt); }

  private:
    std::array<std::optional<std::uint32_t>, 32> known_{};
};

std::optional<std::uint32_t> plus(std::optional<std::uint32_t> base, std::uint32_t addend) {
    if (!base)
        return std::nullopt;
    // Unsigned addition wraps, so an addend of 0xFFFFFFFC lowers the base by 4.
    return *base + addend;
}

// Follows the loads of constants that ?MOV writes; any other instruction may change any
// register, so that everything known is forgotten.
void track(const Decoded& d, KnownRegisters& regs) {
    const unsigned opcode = d.first >> words::OPCODE_SHIFT;
    const unsigned reg1 = d.first & words::LOW_FIELD_MASK;
    const unsigned reg2 = (d.first >> words::REG2_SHIFT) & words::LOW_FIELD_MASK;
    const auto immediate = static_cast<std::uint32_t>(immediate_value(d));
    // An unknown reg1 makes reg2 unknown as well. From register 0, MOVHI 0x0700 and then MOVEA
    // 0x0010 give 0x07000010.
    if (opcode == MOVHI)
        regs.set(reg2, plus(regs.value(reg1), std::uint32_t{d.second} << 16));
    else if (opcode == MOVEA || opcode == ADDI)
        regs.set(reg2, plus(regs.value(reg1), immediate));
    else if (opcode == MOV_IMM)
        regs.set(reg2, immediate);
    else if (opcode == MOV_REG)
        regs.set(reg2, regs.value(reg1));
    else
        regs.forget();
}

// The fill byte decodes (MOVHI 0xBFBF, lp, r29), but a way that runs into the padding has
// left the program.
bool is_padding(const Decoded& d) {
    constexpr std::uint16_t FILL = 0xBFBF;
    return d.first == FILL && d.entry->length == 4 && d.second == FILL;
}

class Follower {
  public:
    // The follower keeps a view of the bytes and references to blocked, map and record, so all of
    // these must outlive it.
    Follower(std::span<const std::uint8_t> bytes, std::uint32_t address, const Bitmap& blocked,
             const AddressMap& map, DecodeRecord& record)
        : bytes_(bytes), address_(address), blocked_(blocked), map_(map), record_(record),
          code_(bytes.size()) {}

    // Takes offsets out of range or already followed as well: follow_from tests for both before it
    // decodes.
    void add(std::size_t offset) { pending_.push_back(offset); }

    FollowedCode run() {
        while (!pending_.empty()) {
            std::size_t pos = pending_.back();
            pending_.pop_back();
            follow_from(pos);
        }
        // Pending offsets are taken last in, first out, so the jumps are not found in address
        // order. Each start is followed once, so no two of them share a position.
        std::sort(code_.register_jumps.begin(), code_.register_jumps.end(),
                  [](const RegisterJump& a, const RegisterJump& b) { return a.at < b.at; });
        // The result is moved out, so run serves a follower only once.
        return std::move(code_);
    }

  private:
    bool free_at(std::size_t pos) const { return pos < bytes_.size() && !blocked_.test(pos); }

    // The instruction at `pos`, when one starts there and lies wholly outside the blocked
    // bytes.
    std::optional<Decoded> instruction_at(std::size_t pos) {
        // Evenness is a matter of the address, not the offset: with an odd base address,
        // instructions start at odd offsets.
        if (((address_ + pos) & 1) != 0 || !free_at(pos) || !free_at(pos + 1))
            return std::nullopt;
        // A missing second halfword is passed on rather than refused here, since a 2-byte
        // instruction may end right before a blocked byte.
        const bool has_second = free_at(pos + 2) && free_at(pos + 3);
        Decoded d = record_.decode_and_record(pos, has_second);
        if (d.status != DecodeStatus::Instruction || is_padding(d))
            return std::nullopt;
        return d;
    }

    void to_address(std::uint32_t target) {
        // A target below the base wraps to a huge offset, so one comparison rejects both sides:
        // base 0x100 and target 0xFE give 0xFFFFFFFE.
        if (std::uint32_t offset = target - address_; offset < bytes_.size())
            add(offset);
    }

    void follow_from(std::size_t pos) {
        // Each way begins with only register 0 known, because nothing is carried over from the
        // code that led to it.
        KnownRegisters regs;
        // Stopping at a marked start is what ends a loop in the followed program, and it keeps
        // ways that meet from being followed twice.
        while (pos < bytes_.size() && !code_.starts.test(pos)) {
            std::optional<Decoded> d = instruction_at(pos);
            if (!d)
                return;
            code_.starts.set(pos);
            const std::uint32_t here = address_ + static_cast<std::uint32_t>(pos);
            const unsigned opcode = d->first >> words::OPCODE_SHIFT;
            const bool has_target = d->entry->operands[0] == OperandKind::TARGET;
            const auto distance = static_cast<std::uint32_t>(has_target ? immediate_value(*d) : 0);
            if (has_target && d->entry->length == 2) { // a branch
                to_address(here + distance);
                // Any other branch may fall through, so the way goes on behind it while its target
                // waits on the stack.
                if ((d->first >> BRANCH_CODE_SHIFT) == BRANCH_ALWAYS)
                    return;
            } else if (has_target) { // JR or JAL
                to_address(here + distance);
                if (opcode == JR)
                    return;
            } else if (opcode == JMP) {
                // The target is queued only when the register is known and the map has an offset
                // for its value; the way ends here in either case.
                if (std::optional<std::uint32_t> target =
                        regs.value(d->first & words::LOW_FIELD_MASK))
                    if (std::optional<std::size_t> offset = map_.offset_of(*target)) {
                        code_.jump_targets.set(*offset);
                        code_.register_jumps.push_back({pos, *offset});
                        add(*offset);
                    }
                return;
            } else if (d->first == RETI) {
                return;
            }
            // A JAL or a conditional branch gets here too and clears the known registers, so no
            // constant is carried across a call.
            track(*d, regs);
            pos += d->entry->length;
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::uint32_t address_;
    const Bitmap& blocked_;
    const AddressMap& map_;
    DecodeRecord& record_;
    FollowedCode code_;
    std::vector<std::size_t> pending_;
};

} // namespace

FollowedCode follow_code(std::span<const std::uint8_t> bytes, std::uint32_t address,
                         const Bitmap& blocked, const AddressMap& map,
                         const std::vector<std::size_t>& entries, DecodeRecord& record) {
    Follower follower(bytes, address, blocked, map, record);
    for (std::size_t entry : entries)
        follower.add(entry);
    return follower.run();
}

} // namespace quendrix::disasm
