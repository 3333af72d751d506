// The round trip as a property: whatever the bytes, the source that the disassembler writes
// assembles back into exactly those bytes, with and without --vb.

#include "round_trip.h"

#include "disasm/decoder.h"
#include "encode/instruction_table.h"
#include "harness.h"
#include "symbols/registers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quendrix::disasm {
namespace {

void expect_round_trip(const std::vector<std::uint8_t>& bytes, const DisassemblyOptions& options) {
    fuzz::RoundTrip trip = fuzz::round_trip(bytes, options);
    EXPECT_TRUE(trip.holds()) << trip.describe();
}

void put_half(std::vector<std::uint8_t>& bytes, std::uint16_t half) {
    bytes.push_back(static_cast<std::uint8_t>(half));
    bytes.push_back(static_cast<std::uint8_t>(half >> 8));
}

// Second halfwords that reach every kind of second field: 0 and all ones, the sign
// boundaries of a displacement, bits below the sub-opcode of the extended forms, and
// sub-opcodes with and without a row.
constexpr std::uint16_t SECOND_HALVES[] = {0x0000, 0xFFFF, 0x7FFF, 0x8000,
                                           0x0001, 0x1000, 0x2400, 0x3400};

// Each group is the first halfword, a second halfword and two NOPs: however the first two
// decode (one instruction of 4 bytes, two of 2, data), the NOPs bring the next group's first
// halfword to the start of a statement again.
std::vector<std::uint8_t> every_first_halfword(std::uint16_t second) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(65536 * 8);
    for (std::uint32_t first = 0; first <= 0xFFFF; ++first) {
        put_half(bytes, static_cast<std::uint16_t>(first));
        put_half(bytes, second);
        put_half(bytes, 0x9A00);
        put_half(bytes, 0x9A00);
    }
    return bytes;
}

class EveryFirstHalfword : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(EveryFirstHalfword, RoundTripsWithAndWithoutVb) {
    std::vector<std::uint8_t> bytes = every_first_halfword(GetParam());
    for (bool vb : {false, true}) {
        DisassemblyOptions options;
        options.vb = vb;
        options.address = 0x07000000;
        expect_round_trip(bytes, options);
    }
}

INSTANTIATE_TEST_SUITE_P(SecondHalves, EveryFirstHalfword, ::testing::ValuesIn(SECOND_HALVES));

// Every first halfword of the extended opcode with every sub-opcode, with and without bits
// below it.
TEST(RoundTrip, EveryExtendedSubOpcode) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t regs = 0; regs < 1024; regs += 33)
        for (std::uint32_t sub = 0; sub < 64; ++sub)
            for (std::uint16_t low : {0x000, 0x001, 0x200}) {
                put_half(bytes, static_cast<std::uint16_t>(0xF800 | regs));
                put_half(bytes, static_cast<std::uint16_t>(sub << 10 | low));
                put_half(bytes, 0x9A00);
                put_half(bytes, 0x9A00);
            }
    for (bool vb : {false, true}) {
        DisassemblyOptions options;
        options.vb = vb;
        expect_round_trip(bytes, options);
    }
}

TEST(RoundTrip, RandomImages) {
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes(1 + random() % 3000);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        DisassemblyOptions options;
        options.vb = (random() & 1) != 0;
        // Mostly near the Virtual Boy's ROM, sometimes odd, sometimes where the addresses
        // wrap around.
        switch (random() % 4) {
        case 0:
            options.address = 0x07000000;
            break;
        case 1:
            options.address = 0x07000000 + static_cast<std::uint32_t>(random() % 512);
            break;
        case 2:
            options.address = 0u - static_cast<std::uint32_t>(random() % 2048);
            break;
        default:
            options.address = static_cast<std::uint32_t>(random());
        }
        for (unsigned ranges = random() % 4; ranges > 0; --ranges)
            options.data.push_back({random() % bytes.size(), 1 + random() % 64});
        SCOPED_TRACE("round " + std::to_string(round));
        expect_round_trip(bytes, options);
    }
}

// Mostly branches and jumps near their limits: labels, targets inside instructions and
// targets outside the range.
TEST(RoundTrip, ImagesOfBranchesAndJumps) {
    std::mt19937 random(5);
    for (int round = 0; round < 100; ++round) {
        std::vector<std::uint8_t> bytes;
        std::size_t count = 1 + random() % 400;
        for (std::size_t i = 0; i < count; ++i) {
            auto bits = static_cast<std::uint16_t>(random());
            switch (random() % 3) {
            case 0: // a branch, any condition and displacement
                put_half(bytes, static_cast<std::uint16_t>(0x8000 | (bits & 0x1FFF)));
                break;
            case 1: // JR or JAL
                put_half(bytes, static_cast<std::uint16_t>(0xA800 | (bits & 0x7FF)));
                put_half(bytes, static_cast<std::uint16_t>(random()));
                break;
            default:
                put_half(bytes, bits);
            }
        }
        DisassemblyOptions options;
        options.address = static_cast<std::uint32_t>(random()) & ~1u;
        SCOPED_TRACE("round " + std::to_string(round));
        expect_round_trip(bytes, options);
    }
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RoundTrip, EveryGoldenImage) {
    int images = 0;
    for (const auto& file : std::filesystem::directory_iterator(EXAMPLES_DIR "/golden")) {
        std::vector<std::uint8_t> bytes = read_file(file.path());
        for (std::uint32_t address : {0u, 0x07000000u, 0x07000001u})
            for (bool vb : {false, true}) {
                DisassemblyOptions options;
                options.address = address;
                options.vb = vb;
                SCOPED_TRACE(file.path().filename().string());
                expect_round_trip(bytes, options);
            }
        ++images;
    }
    EXPECT_GT(images, 0);
}

std::string reg(int number) {
    std::string name = "r";
    name += std::to_string(number);
    return name;
}

// The other direction: every statement form the assembler writes, with a spread of operands,
// is decoded (the listing holds no data) and assembles back to the same bytes.
std::string every_statement_source() {
    std::string source;
    auto line = [&](const std::string& text) { source += "\t" + text + "\n"; };
    const std::string regs[] = {"r0", "r1", "r7", "r16", "r30", "r31"};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int a = 0; a < 32; ++a)
        pairs.push_back({reg(a), reg(31 - a)});
    int label = 0;
    for (const InstructionEntry& row : instruction_table()) {
        std::string m(row.mnemonic);
        switch (row.format_class()) {
        case FMT_REG_OR_IMM5:
            for (int imm = row.immediate.lowest(); imm <= row.immediate.highest(); ++imm)
                line(m + " " + std::to_string(imm) + ", " + reg((imm + 32) % 32));
            [[fallthrough]];
        case FMT_REG_REG:
        case FMT_EXT_REG_REG:
            for (const auto& [a, b] : pairs)
                line(m + " " + a + ", " + b);
            break;
        case FMT_NONE:
            line(m);
            break;
        case FMT_BRANCH:
        case FMT_JUMP: {
            // Backward to the statement itself and forward over one NOP.
            std::string back = "B" + std::to_string(label), ahead = "F" + std::to_string(label);
            ++label;
            source += back + ":\n";
            line(m + " " + back);
            line(m + " " + ahead);
            line("nop");
            source += ahead + ":\n";
            break;
        }
        case FMT_IMM16:
            for (const char* imm : {"-32768", "-1", "0", "1", "255", "0x7FFF", "0x8000", "0xFFFF"})
                for (const std::string& r : regs)
                    line(m + " " + imm + ", " + r + ", r5");
            break;
        case FMT_LOAD:
        case FMT_STORE:
            for (const char* disp : {"-32768", "-256", "-1", "0", "1", "255", "256", "32767"})
                for (const std::string& r : regs)
                    line(row.format_class() == FMT_LOAD ? m + " " + disp + "[" + r + "], r9"
                                                        : m + " r9, " + disp + "[" + r + "]");
            break;
        case FMT_SETF:
        case FMT_EXT_REG:
            for (int r = 0; r < 32; ++r)
                line(m + " " + reg(r));
            break;
        }
    }
    for (int r = 0; r < 32; ++r) {
        line("jmp [" + reg(r) + "]");
        line("trap " + std::to_string(r));
        for (const SystemRegister& system : SYSTEM_REGISTERS) {
            line("ldsr " + reg(r) + ", " + system.name);
            line("stsr " + std::string(system.name) + ", " + reg(r));
        }
    }
    return source;
}

TEST(RoundTrip, EveryStatementFormDecodes) {
    fuzz::RunPlan plan{{"main.s", "out.bin", "/V"}, {{"main.s", every_statement_source(), false}}};
    fuzz::RunResult assembled = fuzz::run_checked(plan, false);
    ASSERT_EQ(assembled.status, 0) << assembled.err;
    std::vector<std::uint8_t> image(assembled.output.begin(), assembled.output.end());
    ASSERT_GT(image.size(), 8000u);

    DisassemblyOptions options;
    options.vb = true;
    fuzz::RoundTrip trip = fuzz::round_trip(image, options);
    EXPECT_TRUE(trip.holds()) << trip.describe();
    const std::size_t data = trip.source.find("?D");
    EXPECT_EQ(data, std::string::npos) << trip.source.substr(data > 200 ? data - 200 : 0, 400);
}

} // namespace
} // namespace quendrix::disasm
