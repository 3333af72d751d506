// Writes generated runs in the format of the whole-run target, as seeds for its corpus.
// Usage: quendrix_fuzz_generate FOLDER COUNT [FIRST_SEED]

#include "program_generator.h"
#include "run_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [FIRST_SEED]\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    unsigned long count = std::strtoul(argv[2], nullptr, 10);
    unsigned long first = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;
    for (unsigned long seed = first; seed < first + count; ++seed) {
        quendrix::fuzz::RandomChooser choose(static_cast<std::uint32_t>(seed), 4000);
        quendrix::fuzz::RunPlan plan = quendrix::fuzz::generate_run(choose);
        std::ofstream(folder / ("generated-" + std::to_string(seed)), std::ios::binary)
            << quendrix::fuzz::format_run_input(plan);
    }
    return 0;
}
