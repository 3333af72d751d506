#include "driver/run.h"

#include "core/fatal.h"
#include "core/messages.h"
#include "driver/options.h"
#include "driver/report.h"
#include "encode/branches.h"
#include "source/source.h"
#include "source/source_lines.h"
#include "symbols/registers.h"

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrix {
namespace {

struct OutputCloser {
    void operator()(std::FILE* file) const {
        set_output_to_empty_on_break(-1);
        std::fclose(file);
    }
};
using OutputFile = std::unique_ptr<std::FILE, OutputCloser>;

// True when the output is an existing regular file that the input names too; a directory
// or a device is left to the open, which reports it as usual.
bool same_existing_file(const std::string& output, const std::string& input) {
    std::error_code error;
    return std::filesystem::is_regular_file(output, error) &&
           std::filesystem::equivalent(output, input, error) && !error;
}

// Creating the output empties it: refuse when it is one of the run's own inputs.
void refuse_to_overwrite_inputs(AssemblyContext& ctx, const std::string& source,
                                const std::string& output, std::span<const std::string> options) {
    if (same_existing_file(output, source))
        fatal_error(ctx, msg::OUTPUT_IS_SOURCE);
    for (const std::string& rom : template_names(options))
        if (same_existing_file(output, rom))
            fatal_error(ctx, msg::OUTPUT_IS_TEMPLATE);
}

// Opens the output for writing without emptying it: emptying a large file costs more
// than the whole write over it (the system drops its cached pages and frees its blocks),
// and a run mostly writes the file of an earlier one again. Until write_output has
// written it, the file reads as empty to the run's inputs and a break empties it, as if it
// had been emptied here.
OutputFile open_output(AssemblyContext& ctx, const std::string& name) {
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, "wb"); // does not truncate
    if (file == nullptr) {
        close(descriptor);
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0); // the image is written in whole pages
    set_output_to_empty_on_break(descriptor);
    ctx.earlier_output.hold(descriptor);
    return OutputFile(file);
}

// Stores the assembled image in the output file and closes it; false when that fails. A
// regular file ends where the image ends; one whose writing failed is left empty.
bool write_output(const AssemblyContext& ctx, OutputFile file) {
    const int descriptor = fileno(file.get());
    struct stat status {};
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    bool written = true;
    if (regular && ctx.output.has_gaps())
        written = ftruncate(descriptor, 0) == 0; // the gaps read as zero
    written = written && ctx.output.write_to(file.get());
    if (regular) {
        const auto end = static_cast<off_t>(written ? ctx.output.size() : 0);
        written = ftruncate(descriptor, end) == 0 && written;
    }
    set_output_to_empty_on_break(-1);
    return std::fclose(file.release()) == 0 && written;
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

    ReadAheadPool read_ahead_pool; // outlives the context that points to it
    AssemblyContext ctx;
    ctx.read_ahead_pool = &read_ahead_pool;
    ctx.out = out;
    ctx.err = err;
    reset_register_aliases(ctx);
    const std::string source = argv[1];
    const std::string output_name = argv[2];
    const std::vector<std::string> options(argv + 3, argv + argc);

    OutputFile output;
    int status = 0;
    try {
        refuse_to_overwrite_inputs(ctx, source, output_name, options);
        output = open_output(ctx, output_name);
        if (!output)
            fatal_error(ctx, msg::CANT_OPEN_OUTPUT);
        scan_options(ctx, options);
        ctx.PC = 0;
        if (assemble_file(ctx, source))
            fatal_error(ctx, msg::CANT_OPEN_INPUT);
        resolve_fixups(ctx);
    } catch (const FatalError& fatal) {
        status = fatal.status;
    } catch (const std::bad_alloc&) {
        report_formatted(ctx, "%s\n", msg::WRITE_FAILED);
        status = 1;
    }
    ctx.block_reserve.stop(); // the stores grow no more
    // Whatever was assembled is kept, also after a fatal error.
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
