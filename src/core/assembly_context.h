#pragma once
// The single assembly state of a run, and the output helpers that every statement uses.
//
// Layers (tests/layers_test.cmake): core/ holds the three at the bottom. The basics
// (records.h, messages.h, text.h, fatal.h, block_list.h) use nothing of the project; the
// stores (output_image.h, input_file.h, fixup_list.h, and the identifier and alias tables
// of symbols/) use the basics; this context holds the stores. Every layer above uses it.

#include "core/block_list.h"
#include "core/fixup_list.h"
#include "core/input_file.h"
#include "core/output_image.h"
#include "core/records.h"
#include "symbols/identifier_table.h"
#include "symbols/register_alias_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace quendrix {

class SourceProvider;   // core/analysis.h
class AnalysisObserver; // core/analysis.h

// The name of the last global label: a field of its own fixed size, as every global label
// line sets it.
class ScopeLabel {
  public:
    bool empty() const { return length_ == 0; }
    std::size_t size() const { return length_; }
    const char* data() const { return text_; }
    // A name of at most MAX_NAME_LENGTH characters; a longer one is cut there.
    void assign(const char* name, std::size_t length) {
        length_ = std::min(length, MAX_NAME_LENGTH);
        std::memcpy(text_, name, length_);
    }

  private:
    char text_[MAX_NAME_LENGTH];
    std::size_t length_ = 0;
};

// Where the line being assembled comes from, for messages.
struct SourcePosition {
    const char* file = "";
    int line = 0;
};

struct AssemblyContext {
    std::uint32_t PC = 0;
    OutputImage output;

    IdentifierTable identifiers;
    ScopeLabel scope_label;
    bool label_pending = false;
    bool listing = false;
    bool vb = false;
    bool rom_patching = false;
    int port_select = 0;
    std::uint32_t reserve_counter = 0;

    FixupList fixups;
    RegisterAliasTable register_aliases;
    ConditionalStack conditionals;
    int include_depth = 0;

    SourcePosition where;

    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool wrote_message = false; // anything on standard error makes the exit status 1

    // Set by a tool that runs the assembler in its own process (core/analysis.h); null for
    // the command line, which reads from disk and prints its messages.
    SourceProvider* sources = nullptr;
    AnalysisObserver* observer = nullptr;
};

// The pad byte of every alignment and of the forward padding of !SEEK.
inline constexpr std::uint8_t FILL_BYTE = 0xBF;

inline void emit_byte(AssemblyContext& ctx, std::uint32_t b) {
    ctx.output.put(static_cast<std::uint8_t>(b));
    ++ctx.PC;
}
[[gnu::always_inline]] inline void emit_half(AssemblyContext& ctx, std::uint32_t v) {
    ctx.output.put_half(static_cast<std::uint16_t>(v));
    ctx.PC += 2;
}
inline void emit_word(AssemblyContext& ctx, std::uint32_t v) {
    emit_half(ctx, v & 0xFFFF);
    emit_half(ctx, v >> 16);
}
void emit_text(AssemblyContext& ctx, std::string_view text);
// Copies an open input stream to its end into the output, in blocks of at most 256 bytes.
void copy_file_to_output(AssemblyContext& ctx, InputFile& stream);

// An identifier's value will not change any more: the references that wait on it are
// written when the line has been assembled.
inline void value_is_final(AssemblyContext& ctx, Identifier& identifier) {
    if (identifier.waiting != 0)
        ctx.fixups.settled.push_back(&identifier);
}
// Clears the label-pending flag: the label keeps its value from here on.
inline void end_label_pending(AssemblyContext& ctx) {
    ctx.label_pending = false;
    if (Identifier* newest = ctx.identifiers.newest())
        value_is_final(ctx, *newest);
}

// The work of align_pc when there is any.
void pad_and_settle(AssemblyContext& ctx, std::uint32_t mask);
// Pads PC to a multiple of mask + 1 with FILL_BYTE, then settles a pending label at PC.
// Inline for its common case, every statement but the first after a label: nothing to do.
inline void align_pc(AssemblyContext& ctx, std::uint32_t mask) {
    if ((ctx.PC & mask) != 0 || ctx.label_pending)
        pad_and_settle(ctx, mask);
}

} // namespace quendrix
