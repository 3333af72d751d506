// mednafen_report STATE REPORT: reads the work RAM from the save state that Mednafen wrote
// when a program of tests/hardware ended, and writes the same report as read_results.lua
// (keep the two, and the layout in checks.inc, in step):
//   done XXXXXXXX           the DONE word (DONE_MAGIC when the program finished)
//   fault XXXXXXXX XXXXXXXX ECR and the address of an unexpected exception
//   one line per result     XXXXXXXX
//   end
// A state that is not laid out as expected is reported on standard error, status 1.

#include "mednafen_state.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::uint32_t WORK_RAM = 0x05000000;
constexpr std::uint32_t RESULT_END = 0x05000000, DONE = 0x05000004;
constexpr std::uint32_t FAULT_ECR = 0x05000008, FAULT_PC = 0x0500000C;
constexpr std::uint32_t RESULTS = 0x05001000, MAX_RESULTS = 0x3000;

std::uint32_t word_at(std::span<const std::uint8_t> ram, std::uint32_t address) {
    const std::size_t at = address - WORK_RAM;
    return static_cast<std::uint32_t>(ram[at]) | static_cast<std::uint32_t>(ram[at + 1]) << 8 |
           static_cast<std::uint32_t>(ram[at + 2]) << 16 |
           static_cast<std::uint32_t>(ram[at + 3]) << 24;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mednafen_report STATE REPORT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> state{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const auto search = quendrix::hardware::find_work_ram(state);
    if (search.work_ram.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], search.problem.c_str());
        return 1;
    }
    const auto ram = search.work_ram;
    std::FILE* report = std::fopen(argv[2], "w");
    if (report == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    std::fprintf(report, "done %08X\n", word_at(ram, DONE));
    std::fprintf(report, "fault %08X %08X\n", word_at(ram, FAULT_ECR), word_at(ram, FAULT_PC));
    const std::uint32_t result_end = word_at(ram, RESULT_END);
    if (result_end > RESULTS && result_end <= RESULTS + 4 * MAX_RESULTS)
        for (std::uint32_t address = RESULTS; address < result_end; address += 4)
            std::fprintf(report, "%08X\n", word_at(ram, address));
    std::fprintf(report, "end\n");
    return std::fclose(report) == 0 ? 0 : 1;
}
