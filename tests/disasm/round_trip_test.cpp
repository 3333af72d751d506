// The round trip as a property: whatever the bytes, the source that the disassembler writes
// assembles back into exactly those bytes, with and without --vb.

#include "round_trip.h"

#include "disasm/decoder.h"
#include "disasm/identifier_list.h"
#include "encode/instruction_table.h"
#include "harness.h"
#include "symbols/registers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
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

void put_bytes(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text) {
    for (std::size_t k = 0; k < text.size() && at + k < bytes.size(); ++k)
        bytes[at + k] = static_cast<std::uint8_t>(text[k]);
}

void put_half_at(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t half) {
    if (at + 1 < bytes.size()) {
        bytes[at] = static_cast<std::uint8_t>(half);
        bytes[at + 1] = static_cast<std::uint8_t>(half >> 8);
    }
}

// The halfwords of ?MOV value, r1 / jmp [r1] (the pair, or MOVHI or MOVEA alone).
std::vector<std::uint16_t> jump_to(std::uint32_t value, unsigned form) {
    const auto hi = static_cast<std::uint16_t>((value >> 16) + ((value >> 15) & 1));
    const auto lo = static_cast<std::uint16_t>(value);
    switch (form % 3) {
    case 0:
        return {0xBC20, hi, 0xA021, lo, 0x1801};
    case 1:
        return {0xBC20, static_cast<std::uint16_t>(value >> 16), 0x1801};
    default:
        return {0xA020, lo, 0x1801};
    }
}

// A ROM of `size` bytes (a power of two), mostly the fill byte: pieces of code (branches,
// calls, jumps through a register, anything), text, runs and random bytes, a header and
// vector slots that return, branch to themselves, hold random halfwords or are padding,
// and a reset slot that jumps into the ROM.
std::vector<std::uint8_t> random_rom(std::mt19937& random, std::size_t size) {
    std::vector<std::uint8_t> rom(size, 0xBF);
    const std::size_t code_end = size - 0x220;
    for (int piece = 0; piece < 12; ++piece) {
        std::size_t at = random() % code_end & ~std::size_t{1};
        switch (random() % 6) {
        case 0: // code: branches, calls and jumps near it
            for (int i = 0; i < 24; ++i, at += 2) {
                const auto bits = static_cast<std::uint16_t>(random());
                switch (random() % 4) {
                case 0:
                    put_half_at(rom, at, static_cast<std::uint16_t>(0x8000 | (bits & 0x1FFF)));
                    break;
                case 1:
                    put_half_at(rom, at, static_cast<std::uint16_t>(0xA800 | (bits & 0x400)));
                    put_half_at(rom, at += 2, static_cast<std::uint16_t>(random() % 256));
                    break;
                case 2:
                    for (std::uint16_t half : jump_to(0x07000000 + random() % size, random()))
                        put_half_at(rom, (at += 2) - 2, half);
                    break;
                default:
                    put_half_at(rom, at, bits);
                }
            }
            break;
        case 1:
            put_bytes(rom, at, std::string("HELLO, \"VIRTUAL\" BOY; 1995\0", 26));
            break;
        case 2:
            put_bytes(rom, at + random() % 2,
                      std::string(20 + random() % 40, random() % 2 ? '\0' : '\xFF'));
            break;
        default:
            for (int i = 0; i < 40; ++i)
                if (at + i < code_end)
                    rom[at + i] = static_cast<std::uint8_t>(random());
        }
    }
    if (random() % 2)
        put_bytes(rom, size - 0x220, "GAME TITLE          \0\0\0\0\0QXTEST\x01");
    else
        for (std::size_t at = size - 0x220; at < size - 0x200; ++at)
            rom[at] = static_cast<std::uint8_t>(random());
    for (std::size_t slot = size - 0x200; slot < size - 0x10; slot += 0x10)
        switch (random() % 4) {
        case 0:
            put_half_at(rom, slot, 0x6400); // reti
            break;
        case 1:
            put_half_at(rom, slot, 0x8A00); // br to itself
            break;
        case 2:
            for (std::size_t at = slot; at < slot + 16; at += 2)
                put_half_at(rom, at, static_cast<std::uint16_t>(random()));
            break;
        default:
            break;
        }
    std::size_t at = size - 0x10;
    for (std::uint16_t half : jump_to(0x07000000 + (random() % size & ~1u), random()))
        put_half_at(rom, (at += 2) - 2, half);
    return rom;
}

// A name of the listed kind for `value`: a plain one, or one of the listing's own form,
// spelling its value or another address.
std::string random_name(std::mt19937& random, std::uint32_t value, int number) {
    char text[16];
    switch (random() % 4) {
    case 0:
        std::snprintf(text, sizeof text, "L%08X", static_cast<unsigned>(value));
        break;
    case 1:
        std::snprintf(text, sizeof text, "L%08X",
                      static_cast<unsigned>(value + 2 * (random() % 4)));
        break;
    default:
        std::snprintf(text, sizeof text, "N%d.X", number % 6); // repeats now and then
    }
    return text;
}

TEST(RoundTrip, FollowedRomsWithEntriesNamesAndDataRanges) {
    std::mt19937 random(29);
    for (int round = 0; round < 150; ++round) {
        const std::size_t size = std::size_t{0x400} << (random() % 3);
        std::vector<std::uint8_t> rom = random_rom(random, size);
        DisassemblyOptions options;
        options.vb = true;
        options.linear = round % 5 == 2; // the names in the sweep too
        options.address = round % 3 == 0 ? static_cast<std::uint32_t>(random()) : 0x07000000;
        // Sometimes only the end of the file, from an offset on.
        options.file_size = size;
        options.file_offset = round % 4 == 1 ? random() % (size - 0x200) : 0;
        std::span<const std::uint8_t> range = std::span<const std::uint8_t>(rom).subspan(
            static_cast<std::size_t>(options.file_offset));
        options.address += static_cast<std::uint32_t>(options.file_offset);
        for (unsigned entries = random() % 3; entries > 0; --entries)
            options.entries.push_back(options.address +
                                      static_cast<std::uint32_t>(random() % range.size()));
        for (int n = 0, count = static_cast<int>(random() % 12); n < count; ++n) {
            std::uint32_t value;
            switch (random() % 3) {
            case 0: // in the range
                value = options.address + static_cast<std::uint32_t>(random() % range.size());
                break;
            case 1: // where the ROM repeats
                value = 0xFFFFFC00u + static_cast<std::uint32_t>(random() % 0x400);
                break;
            default:
                value = static_cast<std::uint32_t>(random());
            }
            options.names.push_back({random_name(random, value, n), value});
        }
        for (unsigned ranges = random() % 3; ranges > 0; --ranges)
            options.data.push_back({random() % range.size(), 1 + random() % 64});
        SCOPED_TRACE("round " + std::to_string(round));
        fuzz::RoundTrip trip = fuzz::round_trip(range, options);
        EXPECT_TRUE(trip.holds()) << trip.describe();
        EXPECT_EQ(trip.source.find("; Code found by following it from the vector slots") !=
                      std::string::npos,
                  !options.linear);
    }
}

// --linear writes the listing of a range that holds no ROM's end, whatever the range holds.
TEST(RoundTrip, LinearSweepsARomAsAnyRange) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> rom = random_rom(random, 0x800);
    DisassemblyOptions swept;
    swept.vb = true;
    swept.address = 0x07000000;
    swept.file_size = 0x801; // not a ROM's size
    DisassemblyOptions linear = swept;
    linear.file_size = 0;
    linear.linear = true;
    EXPECT_EQ(disassemble(rom, linear), disassemble(rom, swept));
    expect_round_trip(rom, linear);
    DisassemblyOptions followed = linear;
    followed.linear = false;
    EXPECT_NE(disassemble(rom, linear), disassemble(rom, followed));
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

std::string text_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

// The example ROM, disassembled with the identifier list that assembling its source with /L
// prints: every label of the source names its statement again, no instruction stands
// between the program's last instruction and the vector slots (its text, font, padding
// and header), and the source assembles back into the ROM.
TEST(RoundTrip, TheExampleRomGetsItsNamesBack) {
    const std::filesystem::path folder = EXAMPLES_DIR "/vb";
    const std::string source = text_file(folder / "hello.s");
    fuzz::RunPlan plan{
        {"main.s", "out.bin", "/L"},
        {{"main.s", source, false}, {"vb.inc", text_file(folder / "vb.inc"), false}}};
    fuzz::RunResult assembled = fuzz::run_checked(plan, false);
    ASSERT_EQ(assembled.status, 0) << assembled.err;
    const std::vector<std::uint8_t> rom = read_file(EXAMPLES_DIR "/golden/vb_hello.vb");
    ASSERT_EQ(std::string(rom.begin(), rom.end()), assembled.output);

    IdentifierList list = read_identifier_list(assembled.out);
    ASSERT_EQ(list.bad_line, 0) << list.bad_text;
    DisassemblyOptions options;
    options.vb = true;
    options.address = 0x07000000;
    options.names = list.names;
    fuzz::RoundTrip trip = fuzz::round_trip(rom, options);
    ASSERT_TRUE(trip.holds()) << trip.describe();

    // The label lines of the source, local ones under their global label.
    std::istringstream lines(source);
    std::string line, scope;
    int labels = 0;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (line.empty() || line[0] == ';' || line[0] == '\t' || colon == std::string::npos ||
            line.find_first_of(" \t") < colon)
            continue;
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name[0] == '.')
            name = scope + name;
        else
            scope = name;
        EXPECT_NE(trip.source.find("\n" + name + ":\n"), std::string::npos) << name;
        ++labels;
    }
    EXPECT_GT(labels, 20);

    // Every instruction lies before MESSAGE, the text behind the main loop, or in the slots.
    std::uint32_t message = 0;
    for (const ListedName& name : list.names)
        if (name.name == "MESSAGE")
            message = name.value;
    ASSERT_NE(message, 0u);
    std::istringstream listing(trip.source);
    int instructions = 0;
    while (std::getline(listing, line)) {
        const std::size_t comment = line.find("; 07");
        if (line.size() < 2 || line[0] != '\t' || line[1] == '?' || line[1] == '!' ||
            comment == std::string::npos)
            continue;
        const auto address =
            static_cast<std::uint32_t>(std::stoul(line.substr(comment + 2, 8), nullptr, 16));
        EXPECT_TRUE(address < message || address >= 0x07000600) << line;
        ++instructions;
    }
    EXPECT_GT(instructions, 100);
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
