// The one rule of upper case, in its byte form and in the lexer's block form.

#include "core/text.h"
#include "source/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quendrix {
namespace {

TEST(Text, UpcaseChangesOnlyTheLowerCaseLetters) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const char expected = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c;
        EXPECT_EQ(upcase(c), expected) << b;
    }
}

// The lexer upper-cases a block of 16 bytes at a time (with SSE2 or in its plain form):
// every byte value in every position is upper-cased as upcase has it before the count,
// and left as it was from the count on.
TEST(Text, TheBlockFormAgreesWithUpcase) {
    for (int first = 0; first < 256; first += byte_scan::BLOCK) {
        char bytes[byte_scan::BLOCK];
        for (unsigned i = 0; i < byte_scan::BLOCK; ++i)
            bytes[i] = static_cast<char>(first + static_cast<int>(i));
        for (unsigned n = 0; n <= byte_scan::BLOCK; ++n) {
            for (unsigned shift = 0; shift < byte_scan::BLOCK; ++shift) {
                char block[byte_scan::BLOCK];
                for (unsigned i = 0; i < byte_scan::BLOCK; ++i)
                    block[i] = bytes[(i + shift) % byte_scan::BLOCK];
                char stored[byte_scan::BLOCK];
                std::copy(block, block + byte_scan::BLOCK, stored);
                byte_scan::Block(stored).store_upper_cased(stored, n);
                for (unsigned i = 0; i < byte_scan::BLOCK; ++i)
                    EXPECT_EQ(stored[i], i < n ? upcase(block[i]) : block[i])
                        << first << ' ' << n << ' ' << i;
            }
        }
    }
}

TEST(Text, TheOperandWalkCutsAtCommasUntilAComment) {
    char text[] = "a1, b.x ,  c;d,e";
    char* first = text;
    char* end = nullptr;
    char* second = next_upcased_operand(first, end);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(end, text + 2);
    char* third = next_upcased_operand(second, end);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(end, text + 8) << "the blank before the comma stays in the operand";
    EXPECT_EQ(next_upcased_operand(third, end), nullptr);
    EXPECT_EQ(end, text + sizeof text - 1);
    EXPECT_STREQ(first, "A1");
    EXPECT_STREQ(second, "B.X ");
    EXPECT_STREQ(third, "C;D,E") << "after a ';' nothing is cut";
}

TEST(Text, BlanksAtTheEnds) {
    char text[] = " \t x y \t ";
    EXPECT_STREQ(skip_blanks(text), "x y \t ");
    strip_trailing_blanks(text);
    EXPECT_STREQ(text, " \t x y");
    char counted[] = "ab \t";
    EXPECT_EQ(strip_trailing_blanks(counted, 4), 2u);
    EXPECT_STREQ(counted, "ab");
    char blanks[] = " \t";
    EXPECT_EQ(skip_blanks(blanks), nullptr);
}

} // namespace
} // namespace quendrix
