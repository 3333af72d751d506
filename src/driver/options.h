#pragma once
// The command-line options after the two file names.

#include "core/assembly_context.h"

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

// The row of an option argument, or nullptr for an unknown letter.
const OptionEntry* find_option(const std::string& argument);

// Applies the options from args[first] on, left to right.
void scan_options(AssemblyContext& ctx, std::span<const std::string> args);

// The template ROM names that /H options will read, found without applying anything.
std::vector<std::string> template_names(std::span<const std::string> args);

} // namespace quendrix
