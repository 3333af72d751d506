// The lookup of the instruction table's rows (encode/instruction_rows.h) by mnemonic.

#include "encode/instruction_table.h"

#include "encode/instruction_rows.h"

#include <algorithm>
#include <array>

namespace quendrix {
namespace {

constexpr std::size_t ROW_COUNT = std::size(INSTRUCTION_TABLE);
static_assert(ROW_COUNT == 121);

// Row numbers sorted by mnemonic, for binary search; built at compile time.
constexpr auto SORTED_ROWS = [] {
    std::array<std::uint8_t, ROW_COUNT> rows{};
    for (std::size_t i = 0; i < ROW_COUNT; ++i)
        rows[i] = static_cast<std::uint8_t>(i);
    std::sort(rows.begin(), rows.end(), [](std::uint8_t a, std::uint8_t b) {
        return INSTRUCTION_TABLE[a].mnemonic < INSTRUCTION_TABLE[b].mnemonic;
    });
    return rows;
}();

static_assert(
    [] {
        for (std::size_t i = 1; i < ROW_COUNT; ++i)
            if (INSTRUCTION_TABLE[SORTED_ROWS[i - 1]].mnemonic ==
                INSTRUCTION_TABLE[SORTED_ROWS[i]].mnemonic)
                return false;
        return true;
    }(),
    "no two rows share a mnemonic");

} // namespace

std::span<const InstructionEntry> instruction_table() {
    return INSTRUCTION_TABLE;
}

const InstructionEntry* find_instruction(std::string_view mnemonic) {
    auto it = std::lower_bound(SORTED_ROWS.begin(), SORTED_ROWS.end(), mnemonic,
                               [](std::uint8_t row, std::string_view word) {
                                   return INSTRUCTION_TABLE[row].mnemonic < word;
                               });
    if (it == SORTED_ROWS.end() || INSTRUCTION_TABLE[*it].mnemonic != mnemonic)
        return nullptr;
    return &INSTRUCTION_TABLE[*it];
}

} // namespace quendrix
