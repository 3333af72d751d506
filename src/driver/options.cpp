/*
 * Turns the arguments after the file names into option uses, then carries them out. read_options
 * only parses and changes no assembly state, so its result can be examined before apply_options
 * runs the handlers from the table. Mistakes are kept in the uses as a null row or too few values,
 * and are reported only when applied.
 */
#include "driver/options.h"

#include "core/messages.h"
#include "core/text.h"
#include "driver/report.h"
#include "expr/expressions.h"
#include "output/placement.h"
#include "symbols/identifiers.h"

#include <algorithm>

namespace quendrix {
namespace {

// Handlers index their values unchecked: apply_options calls one only after complete() has
// confirmed the count given here.
constexpr OptionEntry OPTIONS[] = {
    {'E', 1,
     [](AssemblyContext& ctx, std::span<const std::string> v) { define_switch(ctx, v[0]); }},
    {'H', 1,
     [](AssemblyContext& ctx, std::span<const std::string> v) { load_template_rom(ctx, v[0]); }},
    {'I', 2,
     [](AssemblyContext& ctx, std::span<const std::string> v) {
         define_option_value(ctx, v[0], v[1]);
     }},
    {'L', 0, [](AssemblyContext& ctx, std::span<const std::string>) { ctx.listing = true; }},
    {'V', 0, [](AssemblyContext& ctx, std::span<const std::string>) { ctx.vb = true; }},
};

// The row of an option letter (upper case), or nullptr.
const OptionEntry* find_option(char letter) {
    for (const OptionEntry& row : OPTIONS)
        if (row.letter == letter)
            return &row;
    return nullptr;
}

} // namespace

std::vector<OptionUse> read_options(std::span<const std::string> args) {
    std::vector<OptionUse> uses;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (argument.empty() || argument[0] != SWITCH_CHAR)
            continue; // plain words are skipped silently
        // Only the character after the slash selects the row. A lone slash gives '\0', which
        // matches none and so counts as unknown.
        const char letter = argument.size() > 1 ? upcase(argument[1]) : '\0';
        const OptionEntry* option = find_option(letter);
        // Clamped to what is left: "/I" followed by one last word gets one value of its two, which
        // complete() then detects.
        const std::size_t count =
            option == nullptr
                ? 0
                : std::min(static_cast<std::size_t>(option->values), args.size() - i - 1);
        uses.push_back({&argument, option, args.subspan(i + 1, count)});
        // Steps over the values, so in "/E /L" the "/L" is the value of E and not an option.
        i += count;
    }
    return uses;
}

void apply_options(AssemblyContext& ctx, std::span<const OptionUse> options) {
    for (const OptionUse& use : options) {
        if (use.option == nullptr) {
            report_formatted(ctx, msg::UNKNOWN_PARAMETER_FMT, use.argument->c_str());
            continue;
        }
        // Options before this one have already taken effect; the throw keeps the handler from
        // running.
        if (!use.complete())
            fatal_error(ctx, msg::UNEXPECTED_END_OF_COMMAND_LINE);
        use.option->handler(ctx, use.values);
    }
}

std::vector<std::string> template_names(std::span<const OptionUse> options) {
    std::vector<std::string> names;
    for (const OptionUse& use : options)
        if (use.option != nullptr && use.option->letter == 'H' && !use.values.empty())
            names.push_back(use.values[0]);
    return names;
}

} // namespace quendrix
