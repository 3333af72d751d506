// The pieces of the followed listing: the identifier list, the cutting of data, the way from
// an address to the ROM's byte, the placing of listed names and what the follower reaches.

#include "disasm/code_follower.h"
#include "disasm/data_pieces.h"
#include "disasm/identifier_list.h"
#include "disasm/listing_names.h"
#include "disasm/rom_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendrix::disasm {
namespace {

TEST(IdentifierList, ReadsTheLinesOfSlashL) {
    const std::string name39(39, 'X'), name40(40, 'X');
    struct Line {
        std::string text;
        bool accepted;
    } lines[] = {
        {"START = 7000000h", true},
        {"MAIN.LOOP = 7000010h", true}, // a local name, qualified
        {"A_1 = 0h", true},
        {"MINUS = FFFFFFFFh", true},
        {"LOW = 7fffh", true},        // lower-case digits
        {"PADDED = 00000010h", true}, // eight digits with leading zeros
        {name39 + " = 1h", true},
        {name40 + " = 1h", false},
        {"START = 7000000", false},    // no h
        {"START = h", false},          // no digits
        {"START = 107000000h", false}, // nine digits
        {"START=7000000h", false},
        {"start = 7000000h", false}, // the list is upper case
        {"1ABC = 10h", false},
        {".LOCAL = 10h", false},
        {"START = 70G0000h", false},
        {"START = 7000000h ; comment", false},
    };
    for (const Line& line : lines) {
        IdentifierList list = read_identifier_list(line.text + "\n");
        EXPECT_EQ(list.bad_line == 0, line.accepted) << line.text;
        EXPECT_EQ(list.names.size(), line.accepted ? 1u : 0u) << line.text;
    }
}

TEST(IdentifierList, KeepsTheOrderSkipsBlankLinesAndEmptyNamesAndCountsLines) {
    IdentifierList list =
        read_identifier_list("A = 10h\r\n\r\n = 1000h\nB = 20h\nA = 30h\nC = 40h\n");
    EXPECT_EQ(list.bad_line, 5);
    EXPECT_TRUE(list.twice);
    EXPECT_EQ(list.bad_text, "A = 30h");

    list = read_identifier_list("B = 20h\nA = 10h"); // no line feed at the end
    ASSERT_EQ(list.bad_line, 0);
    ASSERT_EQ(list.names.size(), 2u);
    EXPECT_EQ(list.names[0].name, "B");
    EXPECT_EQ(list.names[0].value, 0x20u);
    EXPECT_EQ(list.names[1].name, "A");
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DataPieces, TextRunsAndBytes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool field;
        PieceKind kind;
        std::size_t length;
    } cases[] = {
        {bytes_of("HELLO WORLD"), false, PieceKind::Text, 11},
        {bytes_of("HELLO"), false, PieceKind::Bytes, 5}, // short without a 0
        {bytes_of(std::string("HELL\0", 5)), false, PieceKind::TextWithZero, 5},
        {bytes_of("UUUUUUUUUU"), false, PieceKind::Bytes, 8}, // a pattern, not text
        {bytes_of(std::string("ROM v1.0\0", 9)), false, PieceKind::TextWithZero, 9},
        {bytes_of("x00000x"), false, PieceKind::Bytes, 7},           // too few letters: a glyph
        {bytes_of("ABC"), false, PieceKind::Bytes, 3},               // too short
        {bytes_of("ABC"), true, PieceKind::Text, 3},                 // a header field
        {bytes_of("SAY IT NOW \"HI\""), false, PieceKind::Text, 11}, // up to the quote
        {bytes_of(std::string(60, 'A')), false, PieceKind::Run, 60},
        {bytes_of("abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij"), false, PieceKind::Text,
         MAX_TEXT},
        {std::vector<std::uint8_t>(15, 0x00), false, PieceKind::Bytes, 8},
        {std::vector<std::uint8_t>(16, 0x00), false, PieceKind::Run, 16},
        {std::vector<std::uint8_t>(4, 0xBF), false, PieceKind::Run, 4},
        {std::vector<std::uint8_t>(3, 0xBF), false, PieceKind::Bytes, 3},
        // Bytes stop where a run of the fill byte or a text begins.
        {{0x01, 0x02, 0xBF, 0xBF, 0xBF, 0xBF}, false, PieceKind::Bytes, 2},
        {{0x01, 0x02, 'T', 'E', 'X', 'T', ' ', 'H', 'E', 'R', 'E'}, false, PieceKind::Bytes, 2},
        {{0x00, 0x00, 0x00, 0x00, 0x00}, true, PieceKind::Bytes, 5},
    };
    for (const Case& c : cases) {
        DataPiece piece = next_data_piece(c.bytes, 0, c.bytes.size(), c.field);
        EXPECT_EQ(piece.kind, c.kind) << std::string(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(piece.length, c.length) << std::string(c.bytes.begin(), c.bytes.end());
    }
}

TEST(RomLayout, TheEndOfARomAndItsRepeats) {
    EXPECT_FALSE(find_rom_end(0x300, 0, 0x300));     // not a power of two
    EXPECT_FALSE(find_rom_end(0x200, 0, 0x200));     // smaller than 1 KiB
    EXPECT_FALSE(find_rom_end(0x400, 0, 0x3FF));     // the range stops before the end
    EXPECT_FALSE(find_rom_end(0x400, 0x201, 0x1FF)); // without all the slots
    std::optional<RomEnd> end = find_rom_end(0x400, 0x200, 0x200);
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->header); // the range starts after it
    EXPECT_EQ(end->vectors, 0u);
    end = find_rom_end(0x200000, 0, 0x200000);
    ASSERT_TRUE(end);
    EXPECT_EQ(*end->header, 0x1FFDE0u);
    EXPECT_EQ(end->slot_offset(VECTOR_SLOTS[std::size(VECTOR_SLOTS) - 1]), 0x1FFFF0u);

    // A ROM of 1 KiB whose range starts at file offset 0x100, at 0x07000100.
    AddressMap map(0x07000100, 0x300, true, 0x400, 0x100);
    struct Case {
        std::uint32_t address;
        std::optional<std::size_t> offset;
    } cases[] = {
        {0x07000100, 0},
        {0x070003FF, 0x2FF},
        {0x07000400, std::nullopt},
        {0x070007F0, 0x2F0},        // the next repeat
        {0xFFFFFFF0, 0x2F0},        // the reset slot where the CPU sees it
        {0x07FFFDE0, 0x0E0},        // the header
        {0x070000FF, std::nullopt}, // before the range
        {0x06000100, std::nullopt}, // cartridge RAM
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.offset_of(c.address), c.offset) << std::hex << c.address;
    EXPECT_EQ(AddressMap(0x07000100, 0x300).offset_of(0xFFFFFFF0), std::nullopt);
}

TEST(ListingNames, PlacesNamesAndKeepsTheListingsOwnNamesApart) {
    const std::vector<ListedName> listed = {
        {"A", 0x1000},         {"B", 0x1004}, {"MIDDLE", 0x1006},
        {"FAR", 0x9000},       {"A", 0x1008}, // repeated: the first stays
        {"L00001004", 0x1004},                // the listing's own form, naming its own address
        {"L00001000", 0x1008},                // the same form naming another: left out
        {"lower", 0x1000},                    // not a name of the assembler: left out
    };
    AddressMap map(0x1000, 0x10);
    ListingNames names(listed, 0x1000, map);
    Bitmap starts(0x10), labels(0x10);
    for (std::size_t at : {0u, 4u, 8u})
        starts.set(at);
    std::vector<ListingConstant> constants;
    names.settle(starts, labels, constants);

    EXPECT_TRUE(labels.test(0));
    EXPECT_TRUE(labels.test(4));
    EXPECT_FALSE(labels.test(8));
    ASSERT_EQ(constants.size(), 2u);
    EXPECT_EQ(constants[0].name, "MIDDLE");
    EXPECT_TRUE(constants[0].inside);
    EXPECT_EQ(constants[1].name, "FAR");
    EXPECT_FALSE(constants[1].inside);

    ASSERT_EQ(names.labels_at(0).size(), 1u);
    std::span<const std::string_view> at4 = names.labels_at(4);
    ASSERT_EQ(at4.size(), 2u);
    EXPECT_EQ(at4[0], "B");
    EXPECT_EQ(at4[1], "L00001004");
    EXPECT_EQ(*names.name_for(0x1004), "L00001004"); // the last one listed
    EXPECT_EQ(*names.name_for(0x9000), "FAR");
    EXPECT_EQ(names.name_for(0x1008), nullptr);
}

void put_half(std::vector<std::uint8_t>& bytes, std::uint16_t half) {
    bytes.push_back(static_cast<std::uint8_t>(half));
    bytes.push_back(static_cast<std::uint8_t>(half >> 8));
}

// What the follower reaches from offset 0 of the halfwords at 0x1000.
std::vector<std::size_t> reached(const std::vector<std::uint16_t>& halves) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t half : halves)
        put_half(bytes, half);
    DecodeRecord record(bytes, false);
    Bitmap blocked(bytes.size());
    AddressMap map(0x1000, bytes.size());
    FollowedCode code = follow_code(bytes, 0x1000, blocked, map, {0}, record);
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < bytes.size(); ++at)
        if (code.starts.test(at))
            starts.push_back(at);
    return starts;
}

TEST(CodeFollower, FollowsBranchesCallsAndTheJumpsItCanTell) {
    constexpr std::uint16_t NOP = 0x9A00, JMP_LP = 0x181F, RETI = 0x6400;
    // bnz +8 falls through; br +4 does not; the target goes on.
    EXPECT_EQ(reached({0x9408, NOP, 0x8A04, NOP, NOP, JMP_LP}),
              (std::vector<std::size_t>{0, 2, 4, 8, 10}));
    // jal +6 returns to the next instruction; the called code ends in jmp [lp].
    EXPECT_EQ(reached({0xAC00, 0x0006, RETI, JMP_LP, NOP}), (std::vector<std::size_t>{0, 4, 6}));
    // jr +8, over data.
    EXPECT_EQ(reached({0xA800, 0x0008, NOP, NOP, RETI}), (std::vector<std::size_t>{0, 8}));
    // movhi 0, r0, r1 / movea 0x100C, r1, r1 / jmp [r1]: to 0x100C.
    EXPECT_EQ(reached({0xBC20, 0x0000, 0xA021, 0x100C, 0x1801, NOP, RETI}),
              (std::vector<std::size_t>{0, 4, 8, 12}));
    // mov 12, r1 / jmp [r1] leads to 0x000C, outside the range.
    EXPECT_EQ(reached({0x402C, 0x1801, RETI}), (std::vector<std::size_t>{0, 2}));
    // A register that anything else wrote is not known: ld.w 0[r2], r1 / jmp [r1].
    EXPECT_EQ(reached({0xCC22, 0x0000, 0x1801, RETI}), (std::vector<std::size_t>{0, 4}));
    // Between the load and the jump another instruction forgets it: movea / add 1, r2 / jmp.
    EXPECT_EQ(reached({0xA020, 0x100A, 0x4441, 0x1801, NOP, RETI}),
              (std::vector<std::size_t>{0, 4, 6}));
    // A halfword that does not decode ends the way.
    EXPECT_EQ(reached({NOP, 0x6801, NOP}), (std::vector<std::size_t>{0}));
    // So do four fill bytes, although they decode: movhi 0xBFBF, lp, r29.
    EXPECT_EQ(reached({NOP, 0xBFBF, 0xBFBF, NOP}), (std::vector<std::size_t>{0}));
    EXPECT_EQ(reached({NOP, 0xBFBF, 0xBFBE, NOP}), (std::vector<std::size_t>{0, 2, 6}));
}

} // namespace
} // namespace quendrix::disasm
