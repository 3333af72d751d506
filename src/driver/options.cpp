#include "driver/options.h"

#include "core/messages.h"
#include "core/text.h"
#include "driver/report.h"
#include "expr/expressions.h"
#include "output/placement.h"
#include "symbols/identifiers.h"

namespace quendrix {
namespace {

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

} // namespace

const OptionEntry* find_option(const std::string& argument) {
    char letter = argument.size() > 1 ? upcase(argument[1]) : '\0';
    for (const OptionEntry& option : OPTIONS)
        if (option.letter == letter)
            return &option;
    return nullptr;
}

void scan_options(AssemblyContext& ctx, std::span<const std::string> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (argument.empty() || argument[0] != SWITCH_CHAR)
            continue; // plain words are skipped silently
        const OptionEntry* option = find_option(argument);
        if (option == nullptr) {
            report_formatted(ctx, msg::UNKNOWN_PARAMETER_FMT, argument.c_str());
            continue;
        }
        auto count = static_cast<std::size_t>(option->values);
        if (i + count >= args.size())
            fatal_error(ctx, msg::UNEXPECTED_END_OF_COMMAND_LINE);
        option->handler(ctx, args.subspan(i + 1, count));
        i += count; // the values are never scanned as options
    }
}

std::vector<std::string> template_names(std::span<const std::string> args) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].empty() || args[i][0] != SWITCH_CHAR)
            continue;
        const OptionEntry* option = find_option(args[i]);
        if (option == nullptr)
            continue;
        if (option->letter == 'H' && i + 1 < args.size())
            names.push_back(args[i + 1]);
        i += static_cast<std::size_t>(option->values);
    }
    return names;
}

} // namespace quendrix
