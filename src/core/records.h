#pragma once
// Records shared by several subsystems: identifiers, fixups, operands, conditional levels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace quendrix {

// Names (qualified identifiers, aliases) hold at most this many characters.
inline constexpr std::size_t MAX_NAME_LENGTH = 39;
// The line buffer holds at most this many characters.
inline constexpr std::size_t MAX_LINE_LENGTH = 255;

struct Identifier {
    std::int32_t value;
    std::string name; // qualified, upper case
};

// Kinds of fixup besides the branch codes 0x40..0x4F and the jump opcodes 0x2A, 0x2B.
inline constexpr std::uint16_t FIXUP_HILO = 0x1000;
inline constexpr std::uint16_t FIXUP_WORD = 0x1001;

struct Fixup {
    std::uint64_t file_offset; // output position of the first placeholder byte
    std::uint32_t pc;          // PC at that byte
    std::uint16_t kind;
    char name[MAX_NAME_LENGTH + 1]; // qualified name

    Fixup(std::uint64_t offset, std::uint32_t at_pc, std::uint16_t fixup_kind, const char* text)
        : file_offset(offset), pc(at_pc), kind(fixup_kind) {
        std::size_t length = std::min(std::strlen(text), MAX_NAME_LENGTH);
        std::memcpy(name, text, length);
        name[length] = '\0';
    }
};

// The operands of the current statement; the texts point into the line buffer.
struct OperandList {
    int count = 0;
    std::array<char*, 3> text{};
};

struct ConditionalStack {
    int level = -1; // innermost open level, -1 when none
    std::array<bool, 4> is_false{};
    bool skipping = false;
};

} // namespace quendrix
