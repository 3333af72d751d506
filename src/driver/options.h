#pragma once
// The command-line options after the two file names.

#include "core/assembly_context.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace quendrix {

using OptionHandler = void (*)(AssemblyContext&, std::span<const std::string> values);

struct OptionEntry {
    char letter; // upper case, after the switch character
    int values;  // following arguments consumed
    OptionHandler handler;
};

inline constexpr char SWITCH_CHAR = '/';

// One option of the command line: its row and the values that follow it.
struct OptionUse {
    const std::string* argument; // the whole argument, as written
    const OptionEntry* option;   // nullptr for an unknown letter
    // The values it consumes; fewer than the row asks for when the command line ends first.
    std::span<const std::string> values;

    // False when the command line ended before the values the option takes.
    bool complete() const {
        return option == nullptr || values.size() >= static_cast<std::size_t>(option->values);
    }
};

// The one walk over the options (the arguments after the two file names), left to right:
// plain words are skipped, and the values that an option consumes are never taken as
// options. The uses point into `args`.
std::vector<OptionUse> read_options(std::span<const std::string> args);

// Applies the options in order: an unknown letter is reported and skipped, an option
// without its values ends the run.
void apply_options(AssemblyContext& ctx, std::span<const OptionUse> options);

// The template ROM names that the /H options will read, found without applying anything.
std::vector<std::string> template_names(std::span<const OptionUse> options);

} // namespace quendrix
