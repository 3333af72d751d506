// The end-of-run pass for each fixup kind, at file offsets that differ from PC.

#include "encode/branches.h"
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
Bytes patch(std::uint16_t kind, std::int32_t target, int count) {
    TestContext t;
    emit_half(t.ctx, 0xEEEE);
    t.ctx.PC = 0x1000;
    add_fixup(t.ctx, "TARGET", kind);
    for (int i = 0; i < count; ++i)
        emit_byte(t.ctx, 0);
    emit_half(t.ctx, 0xEEEE);
    EXPECT_EQ(define_identifier(t.ctx, "TARGET", target, false), nullptr);
    resolve_fixups(t.ctx);
    EXPECT_EQ(t.errors(), "");
    return t.bytes();
}

TEST(Fixups, WordIsWrittenLowByteFirst) {
    EXPECT_EQ(patch(FIXUP_WORD, 0x12345678, 4),
              (Bytes{0xEE, 0xEE, 0x78, 0x56, 0x34, 0x12, 0xEE, 0xEE}));
}

TEST(Fixups, HighLowSkipsTheHalfwordBetween) {
    // Bytes 4 and 5 (the MOVEA's first halfword) keep what the statement wrote.
    TestContext t;
    t.ctx.PC = 0x1000;
    add_fixup(t.ctx, "V", FIXUP_HILO);
    emit_half(t.ctx, 0);
    emit_half(t.ctx, 0xA021);
    emit_half(t.ctx, 0);
    struct {
        std::int32_t value;
        Bytes bytes;
    } cases[] = {
        {0x12348000, {0x35, 0x12, 0x21, 0xA0, 0x00, 0x80}},
        {0x12345678, {0x34, 0x12, 0x21, 0xA0, 0x78, 0x56}},
        {static_cast<std::int32_t>(0xFFFF8000), {0x00, 0x00, 0x21, 0xA0, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        t.ctx.identifiers = IdentifierTable{};
        ASSERT_EQ(define_identifier(t.ctx, "V", c.value, false), nullptr);
        resolve_fixups(t.ctx);
        EXPECT_EQ(t.bytes(), c.bytes) << std::hex << c.value;
    }
}

TEST(Fixups, BranchDistanceCountsFromTheRecordedPc) {
    // BNE (0x4A) from 0x1000 to 0x1004: 04 94.
    EXPECT_EQ(patch(0x4A, 0x1004, 2), (Bytes{0xEE, 0xEE, 0x04, 0x94, 0xEE, 0xEE}));
    // JAL from 0x1000 to 0xFFE: FF AF FE FF.
    EXPECT_EQ(patch(0x2B, 0xFFE, 4), (Bytes{0xEE, 0xEE, 0xFF, 0xAF, 0xFE, 0xFF, 0xEE, 0xEE}));
}

TEST(Fixups, FailuresAreReportedNewestFirstAndLeaveThePlaceholders) {
    TestContext t;
    t.ctx.PC = 0x10;
    add_fixup(t.ctx, "MISSING", 0x45);
    emit_half(t.ctx, 0);
    add_fixup(t.ctx, "FAR", 0x45);
    emit_half(t.ctx, 0);
    ASSERT_EQ(define_identifier(t.ctx, "FAR", 0x1000, false), nullptr);
    resolve_fixups(t.ctx);
    EXPECT_EQ(t.errors(), "At PC = 12h: Branch distance too large for identifier FAR\n"
                          "At PC = 10h: Unknown identifier MISSING\n");
    EXPECT_EQ(t.bytes(), (Bytes{0, 0, 0, 0}));
}

} // namespace
} // namespace quendrix
