// The instruction table's rows (encode/instruction_rows.h) as a span.

#include "encode/instruction_table.h"

#include "encode/instruction_rows.h"

namespace quendrix {
namespace {

constexpr std::size_t ROW_COUNT = std::size(INSTRUCTION_TABLE);

// The format_class() call masks the flags off, so a long branch row counts for FMT_BRANCH. A new
// class is covered only once FORMAT_CLASS_COUNT includes it.
static_assert(
    [] {
        for (std::size_t format = 0; format < FORMAT_CLASS_COUNT; ++format) {
            bool found = false;
            for (const InstructionEntry& row : INSTRUCTION_TABLE)
                found = found || row.format_class() == format;
            if (!found)
                return false;
        }
        return true;
    }(),
    "every format class has a row");

// A lookup by mnemonic stops at the first match, so a duplicate row would never be found. Short
// branches are generated: writing "BV" by hand beside "?BV" fails here.
static_assert(
    [] {
        for (std::size_t i = 0; i < ROW_COUNT; ++i)
            for (std::size_t j = i + 1; j < ROW_COUNT; ++j)
                if (INSTRUCTION_TABLE[i].mnemonic == INSTRUCTION_TABLE[j].mnemonic)
                    return false;
        return true;
    }(),
    "no two rows share a mnemonic");

} // namespace

std::span<const InstructionEntry> instruction_table() {
    return INSTRUCTION_TABLE;
}

} // namespace quendrix
