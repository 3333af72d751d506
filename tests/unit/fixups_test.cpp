// The end-of-run pass for each fixup kind, at file offsets that differ from PC.

#include "core/messages.h"
#include "encode/fixups.h"
#include "symbols/identifiers.h"
#include "test_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace quendrix {
namespace {

using testing::TestContext;
using Bytes = std::vector<std::uint8_t>;

// Writes `count` zero placeholder bytes with a fixup of `kind` at output offset 2 and PC
// 0x1000, defines TARGET, runs the pass and returns the whole image.
Bytes patch(FixupKind kind, std::uint8_t code, std::int32_t target, int count) {
    TestContext t;
    emit_half(t.ctx, 0xEEEE);
    t.ctx.PC = 0x1000;
    add_fixup(t.ctx, "TARGET", kind, code);
    for (int i = 0; i < count; ++i)
        emit_byte(t.ctx, 0);
    emit_half(t.ctx, 0xEEEE);
    EXPECT_EQ(define_identifier(t.ctx, "TARGET", target, false), nullptr);
    resolve_fixups(t.ctx);
    EXPECT_EQ(t.errors(), "");
    return t.bytes();
}

TEST(Fixups, WordIsWrittenLowByteFirst) {
    EXPECT_EQ(patch(FixupKind::WORD, 0, 0x12345678, 4),
              (Bytes{0xEE, 0xEE, 0x78, 0x56, 0x34, 0x12, 0xEE, 0xEE}));
}

TEST(Fixups, HighLowSkipsTheHalfwordBetween) {
    // Bytes 4 and 5 (the MOVEA's first halfword) keep what the statement wrote.
    struct {
        std::int32_t value;
        Bytes bytes;
    } cases[] = {
        {0x12348000, {0x35, 0x12, 0x21, 0xA0, 0x00, 0x80}},
        {0x12345678, {0x34, 0x12, 0x21, 0xA0, 0x78, 0x56}},
        {static_cast<std::int32_t>(0xFFFF8000), {0x00, 0x00, 0x21, 0xA0, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        TestContext t;
        t.ctx.PC = 0x1000;
        add_fixup(t.ctx, "V", FixupKind::HILO);
        emit_half(t.ctx, 0);
        emit_half(t.ctx, 0xA021);
        emit_half(t.ctx, 0);
        ASSERT_EQ(define_identifier(t.ctx, "V", c.value, false), nullptr);
        resolve_fixups(t.ctx);
        EXPECT_EQ(t.bytes(), c.bytes) << std::hex << c.value;
    }
}

TEST(Fixups, BranchDistanceCountsFromTheRecordedPc) {
    // BNE (0x4A) from 0x1000 to 0x1004: 04 94.
    EXPECT_EQ(patch(FixupKind::BRANCH, 0x4A, 0x1004, 2),
              (Bytes{0xEE, 0xEE, 0x04, 0x94, 0xEE, 0xEE}));
    // JAL from 0x1000 to 0xFFE: FF AF FE FF.
    EXPECT_EQ(patch(FixupKind::JUMP, 0x2B, 0xFFE, 4),
              (Bytes{0xEE, 0xEE, 0xFF, 0xAF, 0xFE, 0xFF, 0xEE, 0xEE}));
}

TEST(Fixups, FailuresAreReportedNewestFirstAndLeaveThePlaceholders) {
    TestContext t;
    t.ctx.PC = 0x10;
    add_fixup(t.ctx, "MISSING", FixupKind::BRANCH, 0x45);
    emit_half(t.ctx, 0);
    add_fixup(t.ctx, "FAR", FixupKind::BRANCH, 0x45);
    emit_half(t.ctx, 0);
    ASSERT_EQ(define_identifier(t.ctx, "FAR", 0x1000, false), nullptr);
    resolve_fixups(t.ctx);
    EXPECT_EQ(t.errors(), "At PC = 12h: Branch distance too large for identifier FAR\n"
                          "At PC = 10h: Unknown identifier MISSING\n");
    EXPECT_EQ(t.bytes(), (Bytes{0, 0, 0, 0}));
}

// A reference is written after the line that defines its identifier. Taken back before the
// output is written over, it comes again at the end, after the bytes written over it; taken
// back at an early end of the run, its placeholder stays.
TEST(Fixups, EarlyPatchesAreTakenBackBeforeBytesAreWrittenOverThem) {
    for (const bool run_ends_early : {false, true}) {
        TestContext t;
        add_fixup(t.ctx, "A", FixupKind::WORD);
        emit_word(t.ctx, 0);
        ASSERT_EQ(define_identifier(t.ctx, "A", 0x11223344, false), nullptr);
        write_settled_fixups(t.ctx);
        EXPECT_EQ(t.bytes(), (Bytes{0x44, 0x33, 0x22, 0x11}));
        if (run_ends_early) {
            take_back_fixups(t.ctx);
            EXPECT_EQ(t.bytes(), (Bytes{0, 0, 0, 0}));
            continue;
        }
        defer_fixups(t.ctx);
        t.ctx.output.seek(1);
        emit_byte(t.ctx, 0x55);
        EXPECT_EQ(t.bytes(), (Bytes{0, 0x55, 0, 0}));
        resolve_fixups(t.ctx);
        EXPECT_EQ(t.bytes(), (Bytes{0x44, 0x33, 0x22, 0x11}));
        EXPECT_EQ(t.errors(), "");
    }
}

// apply_fixup alone, on an image of 0xEE bytes with the placeholder at 0x10 (or across a
// page boundary): the bytes it writes, the message when a branch does not reach, and
// every other byte and the output position left as they were.
struct Application {
    const char* what;
    FixupKind kind;
    std::uint8_t code;
    std::uint64_t offset;
    std::uint32_t pc;
    std::uint32_t value;
    Bytes written; // at the offset; empty when nothing is written
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const Application& a) {
    return os << a.what;
}

class AppliesAFixup : public ::testing::TestWithParam<Application> {};

TEST_P(AppliesAFixup, WritesItsBytesAndNothingElse) {
    const Application& a = GetParam();
    constexpr std::uint64_t SIZE = 0x10020;
    OutputImage image;
    image.seek(0);
    for (std::uint64_t i = 0; i < SIZE; ++i)
        image.put(0xEE);
    const Fixup fixup{a.offset, a.pc, 0, 0, a.kind, a.code, false};
    const char* message = apply_fixup(image, fixup, a.value);
    if (a.message == nullptr)
        EXPECT_EQ(message, nullptr) << message;
    else
        EXPECT_STREQ(message, a.message);
    EXPECT_EQ(image.position(), SIZE);
    EXPECT_EQ(image.size(), SIZE);
    for (std::uint64_t i = 0; i < SIZE; ++i) {
        const std::uint64_t k = i - a.offset;
        const std::uint8_t expected = i >= a.offset && k < a.written.size() ? a.written[k] : 0xEE;
        if (a.kind == FixupKind::HILO && (k == 2 || k == 3))
            ASSERT_EQ(image.at(i), 0xEE) << "the MOVEA's first halfword stays";
        else
            ASSERT_EQ(image.at(i), expected) << std::hex << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, AppliesAFixup,
    ::testing::Values(
        Application{
            "word", FixupKind::WORD, 0, 0x10, 0x500, 0x12345678, {0x78, 0x56, 0x34, 0x12}, nullptr},
        Application{"word across a page",
                    FixupKind::WORD,
                    0,
                    0xFFFE,
                    0x500,
                    0xA1B2C3D4,
                    {0xD4, 0xC3, 0xB2, 0xA1},
                    nullptr},
        // High half 0x1235 (bit 15 of the value is set), low half 0x8000.
        Application{"hilo",
                    FixupKind::HILO,
                    0,
                    0x10,
                    0x500,
                    0x12348000,
                    {0x35, 0x12, 0xEE, 0xEE, 0x00, 0x80},
                    nullptr},
        // BNE (0x4A) from 0x500 to 0x504: 0x4A << 9 | 4 = 0x9404.
        Application{
            "branch forward", FixupKind::BRANCH, 0x4A, 0x10, 0x500, 0x504, {0x04, 0x94}, nullptr},
        // BR (0x45) from 0x500 to 0x5FF, the farthest forward: 0x8A00 | 0xFF.
        Application{"branch at its reach",
                    FixupKind::BRANCH,
                    0x45,
                    0x10,
                    0x500,
                    0x5FF,
                    {0xFF, 0x8A},
                    nullptr},
        Application{"branch out of reach",
                    FixupKind::BRANCH,
                    0x45,
                    0x10,
                    0x500,
                    0x600,
                    {},
                    msg::BRANCH_TOO_FAR},
        // JR (0x2A) from 0x500 to 0x10500: 0xA801, then 0x0000.
        Application{
            "jump", FixupKind::JUMP, 0x2A, 0x10, 0x500, 0x10500, {0x01, 0xA8, 0x00, 0x00}, nullptr},
        // JAL (0x2B) from 0x500 to 0x4FE, distance -2: 0xAFFF, then 0xFFFE.
        Application{"jump back",
                    FixupKind::JUMP,
                    0x2B,
                    0xFFFE,
                    0x500,
                    0x4FE,
                    {0xFF, 0xAF, 0xFE, 0xFF},
                    nullptr},
        Application{"jump out of reach",
                    FixupKind::JUMP,
                    0x2A,
                    0x10,
                    0,
                    0x2000000,
                    {},
                    msg::JUMP_TOO_FAR}));

} // namespace
} // namespace quendrix
