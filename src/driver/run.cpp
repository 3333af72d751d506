#include "driver/run.h"

#include "core/input_file.h"
#include "core/messages.h"
#include "driver/options.h"
#include "driver/report.h"
#include "encode/fixups.h"
#include "source/source.h"
#include "symbols/registers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace quendrix {
namespace {

struct OutputCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OutputFile = std::unique_ptr<std::FILE, OutputCloser>;

// Creating the output empties it: refuse when it is one of the run's own inputs.
void refuse_to_overwrite_inputs(AssemblyContext& ctx, const std::string& source,
                                const std::string& output, std::span<const OptionUse> options) {
    if (same_existing_file(output, source))
        fatal_error(ctx, msg::OUTPUT_IS_SOURCE);
    for (const std::string& rom : template_names(options))
        if (same_existing_file(output, rom))
            fatal_error(ctx, msg::OUTPUT_IS_TEMPLATE);
}

// Creates or empties the output for writing raw bytes. The image is written in whole pages
// at the end of the run, so the stream needs no buffer of its own.
OutputFile open_output(const std::string& name) {
    OutputFile file(std::fopen(name.c_str(), "wb"));
    if (file)
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

// Stores the assembled image in the output file and closes it; false when that fails.
bool write_output(const AssemblyContext& ctx, OutputFile file) {
    const bool written = ctx.output.write_to(file.get());
    return std::fclose(file.release()) == 0 && written;
}

// Whether the output could be opened for writing, found without changing any file: an
// existing one is opened for update, a missing one is created and removed again.
bool output_could_open(const std::string& name) {
    std::error_code error;
    const bool existed = std::filesystem::exists(name, error);
    std::FILE* file = std::fopen(name.c_str(), existed ? "r+b" : "wb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    if (!existed)
        std::remove(name.c_str());
    return true;
}

bool command_line_complete(std::span<const OptionUse> options) {
    return std::all_of(options.begin(), options.end(),
                       [](const OptionUse& use) { return use.complete(); });
}

bool wants_usage(int argc, char** argv) {
    return argc < 3 || (argv[1][0] == SWITCH_CHAR && argv[1][1] == '?');
}

} // namespace

int run(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (wants_usage(argc, argv)) {
        print_usage(out, SWITCH_CHAR);
        return 0;
    }
    install_break_handler();

    AssemblyContext ctx;
    ctx.out = out;
    ctx.err = err;
    reset_register_aliases(ctx);
    const std::string source = argv[1];
    const std::string output_name = argv[2];
    const std::vector<std::string> arguments(argv + 3, argv + argc);
    const std::vector<OptionUse> options = read_options(arguments);

    OutputFile output;
    int status = run_steps(ctx, [&] {
        refuse_to_overwrite_inputs(ctx, source, output_name, options);
        // The output is created or emptied only once the run can go ahead: a mistyped
        // command line or a missing source leaves every file as it was. The messages stay
        // in their order: the output's first, then the options', then the source's.
        std::unique_ptr<InputFile> main_file = InputFile::open(source.c_str());
        if (main_file && command_line_complete(options)) {
            output = open_output(output_name);
            if (!output)
                fatal_error(ctx, msg::CANT_OPEN_OUTPUT);
        } else if (!output_could_open(output_name)) {
            fatal_error(ctx, msg::CANT_OPEN_OUTPUT);
        }
        apply_options(ctx, options);
        if (!main_file)
            fatal_error(ctx, msg::CANT_OPEN_INPUT);
        ctx.PC = 0;
        assemble_file(ctx, source, std::move(main_file));
        resolve_fixups(ctx);
    });
    // Whatever was assembled is kept, also after a fatal error; without the pass at the end
    // the forward references keep their placeholders.
    if (status != 0)
        take_back_fixups(ctx);
    if (output && !write_output(ctx, std::move(output))) {
        report_formatted(ctx, "%s\n", msg::WRITE_FAILED);
        status = 1;
    }
    std::fflush(out);
    if (status == 0 && ctx.wrote_message)
        status = 1;
    return status;
}

} // namespace quendrix
