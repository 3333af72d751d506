/*
 * Checks how expression text becomes a 32-bit value or a message, and what happens to the caller's
 * variable, the error output and the text itself along the way. Tables of cases feed one
 * parameterized test, which defines a few names in a fresh context and then evaluates the text;
 * the separate tests cover calls that need another mode, another entry point or no names at all. A
 * returned nullptr means success, while an unmatched closing parenthesis is reported by an
 * exception. Truth is -1 and falsehood 0 throughout, so comparison results can be used as bit
 * masks.
 */
#include "core/fatal.h"
#include "core/messages.h"
#include "expr/expressions.h"
#include "symbols/identifiers.h"
#include "test_context.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

using testing::TestContext;

// A null message means the text must evaluate to value; otherwise value is a placeholder and the
// message decides.
struct Case {
    const char* text;
    std::int32_t value; // when message is nullptr
    const char* message;
};

// Quotes keep the empty text and leading or trailing blanks visible in a failure report.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << '"' << c.text << '"';
}

class Evaluates : public ::testing::TestWithParam<Case> {};

TEST_P(Evaluates, ToValueOrMessage) {
    TestContext t;
    ASSERT_EQ(define_identifier(t.ctx, "TEN", 10, false), nullptr);
    // The label must come before .LOOP: it opens the scope the local name belongs to, which is why
    // both .LOOP and MAIN.LOOP are found in the cases below.
    ASSERT_EQ(define_label(t.ctx, "MAIN"), nullptr);
    ASSERT_EQ(define_identifier(t.ctx, ".LOOP", 0x40, false), nullptr);

    const Case& c = GetParam();
    // A start value that no case expects, so an evaluator that stores a partial result before it
    // fails is noticed.
    std::int32_t value = 12345;
    const char* message = evaluate_expression(t.ctx, c.text, value);
    if (c.message == nullptr) {
        EXPECT_EQ(message, nullptr) << message;
        EXPECT_EQ(value, c.value);
    } else {
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(value, 12345) << "no value is delivered with a message";
    }
}

// Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating it would not
// be an int constant.
constexpr std::int32_t INT_MIN32 = -2147483647 - 1;

// Shifts bind tighter than +, so 1+2<<3 is 1+16 = 17, and comparisons bind tighter than &, so
// 1=1&2 is -1&2 = 2. Equal ranks run from the left: 1-2-3 is -4. Division cuts toward zero, -7/2 =
// -3, and a shift count wraps at 32, so 1<<33 is 2. An operator may also follow both its values,
// as in 3 4 +.
INSTANTIATE_TEST_SUITE_P(
    Precedence, Evaluates,
    ::testing::Values(
        Case{"1+2*3", 7, nullptr}, Case{"10-2*3+1", 5, nullptr}, Case{"8-2*3-1", 1, nullptr},
        Case{"1-2-3", -4, nullptr}, Case{"1+2<<3", 17, nullptr}, Case{"1=1&2", 2, nullptr},
        Case{"7&3|8", 11, nullptr}, Case{"5*-2", -10, nullptr}, Case{"5-(-2)", 7, nullptr},
        Case{"-7/2", -3, nullptr}, Case{"1<<33", 2, nullptr}, Case{"0FFH+0X10", 271, nullptr},
        Case{" 2 <= 1 ", 0, nullptr}, Case{"2>=1", -1, nullptr}, Case{"1<>2", -1, nullptr},
        Case{"6^3", 5, nullptr}, Case{"TEN*TEN", 100, nullptr}, Case{".LOOP", 0x40, nullptr},
        Case{"MAIN.LOOP+1", 0x41, nullptr}, Case{"3 4 +", 7, nullptr}));

// Too large a literal is no error: its low 32 bits are kept, so 4294967296 is 0 and 99999999999 is
// 1215752191. A prefix without digits, 0X, reads as 0. A hexadecimal number with the H suffix must
// begin with a decimal digit, since FFH is looked up as a name, and prefix and suffix together are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Literals, Evaluates,
    ::testing::Values(Case{"0X", 0, nullptr}, Case{"10H", 16, nullptr}, Case{"-10H", -16, nullptr},
                      Case{"123456789H", 0x23456789, nullptr}, Case{"4294967295", -1, nullptr},
                      Case{"0XFFFFFFFF", -1, nullptr}, Case{"2147483647+1", INT_MIN32, nullptr},
                      Case{"-2147483648", INT_MIN32, nullptr},
                      Case{"0X1FH", 0, msg::INVALID_LITERAL}, Case{"12.5", 0, msg::INVALID_LITERAL},
                      Case{"1ABC", 0, msg::INVALID_LITERAL}, Case{"5X", 0, msg::INVALID_LITERAL},
                      Case{"FFH", 0, msg::UNKNOWN_IDENTIFIER},
                      Case{"0X1G", 0, msg::INVALID_LITERAL}, Case{"0", 0, nullptr},
                      Case{"-0", 0, nullptr}, Case{"0H", 0, nullptr}, Case{"-0X10", -16, nullptr},
                      Case{"0ABCDH", 0xABCD, nullptr}, Case{"4294967296", 0, nullptr},
                      Case{"99999999999", 1215752191, nullptr}, Case{"1FFFFFFFFFH", -1, nullptr},
                      Case{"10HH", 0, msg::INVALID_LITERAL}, Case{"0X10H", 0, msg::INVALID_LITERAL},
                      Case{"12A", 0, msg::INVALID_LITERAL}, Case{"1H2", 0, msg::INVALID_LITERAL},
                      Case{"0XG", 0, msg::INVALID_LITERAL}));

// Each limit is tested on both sides: eight terms add up to 36 and a ninth is refused, and eight
// nested parentheses pass where nine do not. The limit on terms also holds for a flat chain of
// additions and for values with no operator between them.
INSTANTIATE_TEST_SUITE_P(
    Limits, Evaluates,
    ::testing::Values(Case{"1+2+3+4+5+6+7+8", 36, nullptr},
                      Case{"1+2+3+4+5+6+7+8+9", 0, msg::EXPRESSION_TOO_COMPLEX},
                      Case{"((((((((1))))))))", 1, nullptr},
                      Case{"(((((((((1)))))))))", 0, msg::EXPRESSION_TOO_COMPLEX},
                      Case{"1 2 3 4 5 6 7 8 9", 0, msg::EXPRESSION_TOO_COMPLEX},
                      Case{"1*(2+(3*(4+(5*(6+(7*(8+1)))))))", 0, msg::EXPRESSION_TOO_COMPLEX}));

// A lone < or > is no operator, although <=, >= and <> are. A minus that starts a term must touch
// its digits, so "- 5" and "-(5)" fail. The last case succeeds: the true quotient 2147483648 does
// not fit, and C++ leaves that division undefined, so the evaluator must give the wrapped value
// without performing it as a plain int division.
INSTANTIATE_TEST_SUITE_P(
    Errors, Evaluates,
    ::testing::Values(
        Case{"", 0, msg::INVALID_EXPRESSION}, Case{"()", 0, msg::INVALID_EXPRESSION},
        Case{"3 4", 0, msg::INVALID_EXPRESSION}, Case{"2<1", 0, msg::INVALID_EXPRESSION},
        Case{"2>1", 0, msg::INVALID_EXPRESSION}, Case{"(1+2", 0, msg::INVALID_EXPRESSION},
        Case{"2 (3", 0, msg::INVALID_EXPRESSION}, Case{"1+", 0, msg::INVALID_EXPRESSION},
        Case{"-", 0, msg::EXPECTED_CONSTANT}, Case{"- 5", 0, msg::EXPECTED_CONSTANT},
        Case{"-(5)", 0, msg::EXPECTED_CONSTANT}, Case{"--5", 0, msg::EXPECTED_CONSTANT},
        Case{"$5", 0, msg::EXPECTED_CONSTANT}, Case{"\"A", 0, msg::EXPECTED_CONSTANT},
        Case{"UNDEFINED", 0, msg::UNKNOWN_IDENTIFIER}, Case{"1/0", 0, msg::DIVISION_BY_ZERO},
        Case{"-2147483648/-1", INT_MIN32, nullptr}));

// Every literal reads the same as one whole operand and as a term inside an expression.
TEST(Evaluator, LiteralsReadTheSameInsideAnExpression) {
    TestContext t;
    for (const char* literal :
         {"0X",   "10H",         "0ABCDH",      "123456789H", "4294967295", "0XFFFFFFFF", "0",
          "0H",   "99999999999", "1FFFFFFFFFH", "0X1FH",      "12.5",       "1ABC",       "5X",
          "0X1G", "10HH",        "0X10H",       "12A",        "1H2",        "0XG",        "1H.2"}) {
        std::int32_t alone = 0, inside = 0;
        const char* alone_message = evaluate_expression(t.ctx, literal, alone);
        // The parentheses and the +0 keep the literal from being the whole operand without
        // changing its value.
        const char* inside_message =
            evaluate_expression(t.ctx, (std::string("(") + literal + ")+0").c_str(), inside);
        // Compares addresses, not characters: both calls must return nullptr or the very same
        // message constant.
        EXPECT_EQ(alone_message, inside_message) << literal;
        if (alone_message == nullptr) {
            EXPECT_EQ(alone, inside) << literal;
        }
    }
}

// /I reads its value as one term, which may carry a sign before decimal digits only.
TEST(Evaluator, TheOptionValueTakesASignBeforeDecimalDigits) {
    TestContext t;
    // The rules differ from those of evaluate_expression: a lone minus is 0 here and not an error,
    // while -10H, which is -16 in an expression, is refused. -4294967295 wraps twice: the digits
    // read as -1, and the sign makes that 1.
    const Case cases[] = {{"-5", -5, nullptr},
                          {"-", 0, nullptr},
                          {"-4294967295", 1, nullptr},
                          {"-10H", 0, msg::INVALID_LITERAL},
                          {"-0X10", 0, msg::INVALID_LITERAL},
                          {"-ABC", 0, msg::INVALID_LITERAL},
                          {"--5", 0, msg::INVALID_LITERAL},
                          {"1+2", 0, msg::INVALID_LITERAL},
                          {"0X1F", 31, nullptr}};
    for (const Case& c : cases) {
        std::int32_t value = 12345;
        const char* message = parse_value(t.ctx, std::string(c.text), value);
        if (c.message == nullptr) {
            EXPECT_EQ(message, nullptr) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_STREQ(message, c.message) << c.text;
        }
    }
}

TEST(Evaluator, UndefinedCountsAsZeroOnlyWhenAsked) {
    TestContext t;
    std::int32_t value = 7;
    // The last argument turns the mode on: the unknown name counts as 0, 0=0 is true, and the
    // result is -1. The calls with three arguments above show that it is off by default.
    EXPECT_EQ(evaluate_expression(t.ctx, "UNDEFINED=0", value, true), nullptr);
    EXPECT_EQ(value, -1);
    EXPECT_STREQ(evaluate_expression(t.ctx, "UNDEFINED=0", value, false), msg::UNKNOWN_IDENTIFIER);
    // Other messages are not hidden by the mode.
    EXPECT_STREQ(evaluate_expression(t.ctx, "1ABC", value, true), msg::INVALID_LITERAL);
}

// No label has been defined in this context, so the leading dot has no scope to complete it, and
// the name gives an ordinary message.
TEST(Evaluator, LocalNameBeforeAnyScopeIsUnknown) {
    TestContext t;
    std::int32_t value = 0;
    EXPECT_STREQ(evaluate_expression(t.ctx, ".LOOP", value), msg::UNKNOWN_IDENTIFIER);
}

TEST(Evaluator, UnmatchedClosingParenthesisEndsTheRun) {
    TestContext t;
    std::int32_t value = 0;
    // Unlike an unclosed "(1+2", which returns INVALID_EXPRESSION, this case throws, and its text
    // has already gone to the error output by then.
    EXPECT_THROW(evaluate_expression(t.ctx, "1+2)", value), FatalError);
    EXPECT_EQ(t.errors(), "Operator stack underflow\n");
}

TEST(Evaluator, LeavesItsTextUnchanged) {
    TestContext t;
    // A writable array and not a literal, so that a terminator written after FORWARD to cut out
    // the name would show up in the comparison below. The unknown name makes the call leave early,
    // when such a change could be left behind.
    char text[] = "FORWARD + 4";
    std::int32_t value = 0;
    EXPECT_STREQ(evaluate_expression(t.ctx, text, value), msg::UNKNOWN_IDENTIFIER);
    EXPECT_STREQ(text, "FORWARD + 4");
}

} // namespace
} // namespace quendrix
