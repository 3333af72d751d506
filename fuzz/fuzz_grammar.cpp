// Fuzz target: the input bytes are the choices of the program generator, so every input is
// a valid or nearly valid program that reaches the encoders, fixups, macros, conditionals
// and inclusion.

#include "harness.h"
#include "program_generator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quendrix::fuzz::ByteChooser choose(data, size);
    quendrix::fuzz::RunPlan plan = quendrix::fuzz::generate_run(choose);
    if (!quendrix::fuzz::is_runnable(plan))
        return 0;
    quendrix::fuzz::run_checked(plan, true);
    return 0;
}
