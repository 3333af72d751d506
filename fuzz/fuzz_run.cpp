// Fuzz target: one whole run described in the readable multi-file format of run_input.h.

#include "harness.h"
#include "run_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quendrix::fuzz::RunPlan plan = quendrix::fuzz::parse_run_input(data, size);
    if (!quendrix::fuzz::is_runnable(plan))
        return 0;
    quendrix::fuzz::run_checked(plan, true);
    return 0;
}
