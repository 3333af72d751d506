#pragma once
// Two seams through which a tool other than the command line runs the assembler: where its
// source files come from, and what it learns while the pass goes on. The command line sets
// neither (both pointers of the context stay null), so it reads its files from disk and
// pays one null test per event.
//
// Layers (tests/layers_test.cmake): with the context, which holds the two pointers.

#include "core/assembly_context.h"
#include "core/input_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quendrix {

// Opens the source files of a run (the main file and every !INCLUDE) by the name the run
// gives them; nullptr for a file that cannot be read.
class SourceProvider {
  public:
    virtual ~SourceProvider() = default;
    virtual std::unique_ptr<InputFile> open_source(const char* name) = 0;
};

// What happens to an identifier at the statement being assembled.
enum class NameEvent : std::uint8_t {
    DEFINED,   // a definition that took effect
    DUPLICATE, // a definition refused because the name is defined already
    USED,      // a use that found its definition
    UNKNOWN,   // a use that found nothing
    FORWARD,   // a use recorded for the fixup pass (the newest fixup)
};

// Told, in the order of the pass, about every line, every identifier and alias that a
// statement defines or uses, and every message. The names are qualified names (local
// names under their scope label); ctx.where says which line is being assembled.
class AnalysisObserver {
  public:
    virtual ~AnalysisObserver() = default;
    // Around each source line; an !INCLUDE line holds the lines of the included file.
    virtual void line_started(const AssemblyContext& ctx) = 0;
    virtual void line_ended(const AssemblyContext& ctx) = 0;
    virtual void identifier(const AssemblyContext& ctx, NameEvent event, std::string_view name) = 0;
    // A register written as its alias (USED), or given an alias by !ALIAS (DEFINED).
    virtual void alias(const AssemblyContext& ctx, NameEvent event, int reg,
                       std::string_view name) = 0;
    // The fixup pass is about to resolve the fixup of this index (in order of creation).
    virtual void resolving_fixup(const AssemblyContext& ctx, std::size_t index) = 0;
    // A message of the run as the command line would print it, in its place.
    virtual void message(const AssemblyContext& ctx, std::string_view text) = 0;
};

} // namespace quendrix
