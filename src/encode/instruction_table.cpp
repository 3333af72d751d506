// The instruction table. Rows stand grouped by format class; each short branch row is
// followed by its long form ("?B..."), which branches over a JR when the target is far.

#include "encode/instruction_table.h"

#include <algorithm>
#include <array>

namespace quendrix {
namespace {

constexpr std::uint8_t VB_NONE = FMT_NONE | FLAG_VB_ONLY;
constexpr std::uint8_t VB_EXT_REG_REG = FMT_EXT_REG_REG | FLAG_VB_ONLY;
constexpr std::uint8_t VB_EXT_REG = FMT_EXT_REG | FLAG_VB_ONLY;
constexpr std::uint8_t LONG_BRANCH = FMT_BRANCH | FLAG_LONG_BRANCH;

constexpr InstructionEntry INSTRUCTION_TABLE[] = {
    {"ADD", 0x01, FMT_REG_OR_IMM5},
    {"CMP", 0x03, FMT_REG_OR_IMM5},
    {"MOV", 0x00, FMT_REG_OR_IMM5},
    {"SAR", 0x07, FMT_REG_OR_IMM5},
    {"SHL", 0x04, FMT_REG_OR_IMM5},
    {"SHR", 0x05, FMT_REG_OR_IMM5},

    {"AND", 0x0D, FMT_REG_REG},
    {"DIV", 0x09, FMT_REG_REG},
    {"DIVU", 0x0B, FMT_REG_REG},
    {"MUL", 0x08, FMT_REG_REG},
    {"MULU", 0x0A, FMT_REG_REG},
    {"NOT", 0x0F, FMT_REG_REG},
    {"OR", 0x0C, FMT_REG_REG},
    {"SUB", 0x02, FMT_REG_REG},
    {"XOR", 0x0E, FMT_REG_REG},

    {"ANDBSU", 0x7C09, FMT_NONE},
    {"ANDNBSU", 0x7C0D, FMT_NONE},
    {"CLI", 0x5800, VB_NONE},
    {"HALT", 0x6800, FMT_NONE},
    {"MOVBSU", 0x7C0B, FMT_NONE},
    {"NOP", 0x9A00, FMT_NONE},
    {"NOTBSU", 0x7C0F, FMT_NONE},
    {"ORBSU", 0x7C08, FMT_NONE},
    {"ORNBSU", 0x7C0C, FMT_NONE},
    {"RETI", 0x6400, FMT_NONE},
    {"SCH0BSD", 0x7C01, FMT_NONE},
    {"SCH0BSU", 0x7C00, FMT_NONE},
    {"SCH1BSD", 0x7C03, FMT_NONE},
    {"SCH1BSU", 0x7C02, FMT_NONE},
    {"SEI", 0x7800, VB_NONE},
    {"XORBSU", 0x7C0A, FMT_NONE},
    {"XORNBSU", 0x7C0E, FMT_NONE},

    {"BV", 0x40, FMT_BRANCH},
    {"?BV", 0x40, LONG_BRANCH},
    {"BC", 0x41, FMT_BRANCH},
    {"?BC", 0x41, LONG_BRANCH},
    {"BL", 0x41, FMT_BRANCH},
    {"?BL", 0x41, LONG_BRANCH},
    {"BZ", 0x42, FMT_BRANCH},
    {"?BZ", 0x42, LONG_BRANCH},
    {"BE", 0x42, FMT_BRANCH},
    {"?BE", 0x42, LONG_BRANCH},
    {"BNH", 0x43, FMT_BRANCH},
    {"?BNH", 0x43, LONG_BRANCH},
    {"BN", 0x44, FMT_BRANCH},
    {"?BN", 0x44, LONG_BRANCH},
    {"BR", 0x45, FMT_BRANCH},
    {"?BR", 0x45, LONG_BRANCH},
    {"BLT", 0x46, FMT_BRANCH},
    {"?BLT", 0x46, LONG_BRANCH},
    {"BLE", 0x47, FMT_BRANCH},
    {"?BLE", 0x47, LONG_BRANCH},
    {"BNV", 0x48, FMT_BRANCH},
    {"?BNV", 0x48, LONG_BRANCH},
    {"BNC", 0x49, FMT_BRANCH},
    {"?BNC", 0x49, LONG_BRANCH},
    {"BNL", 0x49, FMT_BRANCH},
    {"?BNL", 0x49, LONG_BRANCH},
    {"BNZ", 0x4A, FMT_BRANCH},
    {"?BNZ", 0x4A, LONG_BRANCH},
    {"BNE", 0x4A, FMT_BRANCH},
    {"?BNE", 0x4A, LONG_BRANCH},
    {"BH", 0x4B, FMT_BRANCH},
    {"?BH", 0x4B, LONG_BRANCH},
    {"BP", 0x4C, FMT_BRANCH},
    {"?BP", 0x4C, LONG_BRANCH},
    {"BGE", 0x4E, FMT_BRANCH},
    {"?BGE", 0x4E, LONG_BRANCH},
    {"BGT", 0x4F, FMT_BRANCH},
    {"?BGT", 0x4F, LONG_BRANCH},

    {"JAL", 0x2B, FMT_JUMP},
    {"JR", 0x2A, FMT_JUMP},

    {"ADDI", 0x29, FMT_IMM16},
    {"ANDI", 0x2D, FMT_IMM16},
    {"MOVEA", 0x28, FMT_IMM16},
    {"MOVHI", 0x2F, FMT_IMM16},
    {"ORI", 0x2C, FMT_IMM16},
    {"XORI", 0x2E, FMT_IMM16},

    {"CAXI", 0x3A, FMT_LOAD},
    {"IN.B", 0x38, FMT_LOAD},
    {"IN.H", 0x39, FMT_LOAD},
    {"IN.W", 0x3B, FMT_LOAD},
    {"LD.B", 0x30, FMT_LOAD},
    {"LD.H", 0x31, FMT_LOAD},
    {"LD.W", 0x33, FMT_LOAD},

    {"OUT.B", 0x3C, FMT_STORE},
    {"OUT.H", 0x3D, FMT_STORE},
    {"OUT.W", 0x3F, FMT_STORE},
    {"ST.B", 0x34, FMT_STORE},
    {"ST.H", 0x35, FMT_STORE},
    {"ST.W", 0x37, FMT_STORE},

    {"SETFV", 0x4800, FMT_SETF},
    {"SETFC", 0x4801, FMT_SETF},
    {"SETFL", 0x4801, FMT_SETF},
    {"SETFZ", 0x4802, FMT_SETF},
    {"SETFE", 0x4802, FMT_SETF},
    {"SETFNH", 0x4803, FMT_SETF},
    {"SETFN", 0x4804, FMT_SETF},
    {"SETFLT", 0x4806, FMT_SETF},
    {"SETFLE", 0x4807, FMT_SETF},
    {"SETFNV", 0x4808, FMT_SETF},
    {"SETFNC", 0x4809, FMT_SETF},
    {"SETFNL", 0x4809, FMT_SETF},
    {"SETFNZ", 0x480A, FMT_SETF},
    {"SETFNE", 0x480A, FMT_SETF},
    {"SETFH", 0x480B, FMT_SETF},
    {"SETFP", 0x480C, FMT_SETF},
    {"SETFGE", 0x480E, FMT_SETF},
    {"SETFGT", 0x480F, FMT_SETF},

    {"ADDF.S", 0x1000, FMT_EXT_REG_REG},
    {"CMPF.S", 0x0000, FMT_EXT_REG_REG},
    {"CVT.SW", 0x0C00, FMT_EXT_REG_REG},
    {"CVT.WS", 0x0800, FMT_EXT_REG_REG},
    {"DIVF.S", 0x1C00, FMT_EXT_REG_REG},
    {"MPYHW", 0x3000, VB_EXT_REG_REG},
    {"MULF.S", 0x1800, FMT_EXT_REG_REG},
    {"REV", 0x2800, VB_EXT_REG_REG},
    {"SUBF.S", 0x1400, FMT_EXT_REG_REG},
    {"TRNC.SW", 0x2C00, FMT_EXT_REG_REG},

    {"XB", 0x2000, VB_EXT_REG},
    {"XH", 0x2400, VB_EXT_REG},
};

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
