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
// The operand list holds at most this many operands (the data statements and stack macros
// split their own).
inline constexpr int MAX_OPERANDS = 3;
// At most this many !IF levels are open at once, and at most this many source files (the
// main file and the files it includes, one inside the other).
inline constexpr int MAX_NESTING = 4;
// Every buffer that holds a source line for lexing has this many readable bytes after the
// line's terminator, so that the lexer may read and write the line in blocks of 16 bytes.
inline constexpr std::size_t LINE_SLACK = 32;

// An identifier's record. Its qualified name (upper case, terminated) is stored right
// after the record by the identifier table, so a record takes only the room its name needs.
// A name that forward references use before it is defined has a record too, not yet
// defined, on which those references wait.
struct Identifier {
    std::int32_t value;
    // The newest forward reference waiting for the value: its fixup number + 1; 0 for none.
    std::uint32_t waiting;
    std::uint8_t length; // of the name
    bool defined;
    const char* name() const { return reinterpret_cast<const char*>(this + 1); }
};

// What the fixup pass writes over a forward reference's placeholder.
enum class FixupKind : std::uint8_t {
    BRANCH, // a branch with a 9-bit displacement; the code is its branch code
    JUMP,   // a jump with a 26-bit displacement; the code is its opcode (JR or JAL)
    HILO,   // the immediates of a MOVHI and of the MOVEA after it: the halfword between stays
    WORD,   // a 32-bit data word
};

struct Fixup {
    std::uint64_t file_offset; // output position of the first placeholder byte
    std::uint32_t pc;          // PC at that byte
    std::uint32_t target;      // the identifier's record, as IdentifierTable::reference gave it
    // The next older fixup waiting on the same identifier: its number + 1; 0 for none.
    std::uint32_t next;
    FixupKind kind;
    std::uint8_t code;    // BRANCH and JUMP: see FixupKind; 0 for the others
    bool applied = false; // written over its placeholder when the identifier was defined
};

// The operands of the current statement; the texts point into the line buffer. The
// reader's split also gives each operand's length in the line, its trailing blanks
// included, so that where it came from is known; other lists leave the lengths 0.
struct OperandList {
    int count = 0;
    std::array<std::uint8_t, MAX_OPERANDS> length{}; // beside the count: no room is added
    std::array<char*, MAX_OPERANDS> text{};
};

struct ConditionalStack {
    int level = -1; // innermost open level, -1 when none
    std::array<bool, MAX_NESTING> is_false{};
    bool skipping = false;
};

} // namespace quendrix
