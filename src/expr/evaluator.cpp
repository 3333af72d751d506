// The infix evaluator: the text is converted to postfix order with an operator stack and
// an output queue, then the queue is evaluated with a value stack. The three stores have
// the fixed sizes of the language; a longer expression is "Expression too complex".

#include "expr/expressions.h"

#include "core/messages.h"
#include "core/text.h"
#include "driver/report.h"
#include "symbols/identifiers.h"

#include <array>
#include <limits>

namespace quendrix {
namespace {

// Operator codes: one-character operators are their own character.
constexpr std::uint8_t OP_LESS_EQUAL = 2;
constexpr std::uint8_t OP_GREATER_EQUAL = 3;
constexpr std::uint8_t OP_NOT_EQUAL = 4;
constexpr std::uint8_t OP_SHIFT_LEFT = 5;
constexpr std::uint8_t OP_OPEN = '(';
// Shares the kind byte of a queue entry with the operator codes, so it must differ from all of
// them.
constexpr std::uint8_t KIND_TERM = 1;

constexpr std::size_t OPERATOR_LIMIT = 8;
// Parentheses are never queued, so 15 entries hold eight terms and the seven operators between
// them: a ninth term in "1+2+3+..." is too complex.
constexpr std::size_t QUEUE_LIMIT = 15;
constexpr std::size_t VALUE_LIMIT = 8;

// A higher level binds tighter. The shift stands above the arithmetic, so 1+1<<4 is 17 and not 32.
// Comparisons stand above the bitwise operators, so A=1&B=2 joins two comparisons.
int level(std::uint8_t op) {
    switch (op) {
    case OP_SHIFT_LEFT:
        return 6;
    case '*':
    case '/':
        return 5;
    case '+':
    case '-':
        return 4;
    case '=':
    case OP_NOT_EQUAL:
    case OP_LESS_EQUAL:
    case OP_GREATER_EQUAL:
        return 3;
    case '&':
    case '^':
    case '|':
        return 2;
    default:
        // Lower than every operator, so the loop that moves operators to the queue stops at an
        // open parenthesis.
        return 0; // the opening parenthesis
    }
}

bool is_operator_char(char c) {
    switch (c) {
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

struct QueueEntry {
    // KIND_TERM, or the code of an operator, whose value is then unused.
    std::uint8_t kind;
    std::int32_t value;
};

// Neither push nor pop checks its bounds: callers test full() or size first.
template <typename T, std::size_t N> struct FixedStack {
    std::array<T, N> items;
    std::size_t size = 0;
    bool full() const { return size == N; }
    void push(T item) { items[size++] = item; }
    T pop() { return items[--size]; }
    T& top() { return items[size - 1]; }
};

// Applies a binary operator with 32-bit wrap-around; nullptr or a message.
const char* apply(std::uint8_t op, std::int32_t left, std::int32_t right, std::int32_t& result) {
    // Signed overflow is undefined in C++, so the wrapping operators work on unsigned copies:
    // 2147483647+1 becomes -2147483648.
    auto l = static_cast<std::uint32_t>(left), r = static_cast<std::uint32_t>(right);
    switch (op) {
    case OP_SHIFT_LEFT:
        // Only the low five bits of the count are used, since a shift by 32 or more is undefined:
        // 1<<33 is 2.
        result = static_cast<std::int32_t>(l << (r & 31));
        break;
    case '*':
        result = static_cast<std::int32_t>(l * r);
        break;
    case '/':
        if (right == 0)
            return msg::DIVISION_BY_ZERO;
        // The one quotient that does not fit 32 bits; dividing it directly would be undefined.
        if (left == std::numeric_limits<std::int32_t>::min() && right == -1)
            result = left; // wraps like every other result
        else
            result = left / right;
        break;
    case '+':
        result = static_cast<std::int32_t>(l + r);
        break;
    case '-':
        result = static_cast<std::int32_t>(l - r);
        break;
    case '=':
        // True is -1, all bits set, so that &, | and ^ combine comparison results as logical
        // operators.
        result = left == right ? -1 : 0;
        break;
    case OP_NOT_EQUAL:
        result = left != right ? -1 : 0;
        break;
    case OP_LESS_EQUAL:
        result = left <= right ? -1 : 0;
        break;
    case OP_GREATER_EQUAL:
        result = left >= right ? -1 : 0;
        break;
    case '&':
        result = static_cast<std::int32_t>(l & r);
        break;
    case '^':
        result = static_cast<std::int32_t>(l ^ r);
        break;
    case '|':
        result = static_cast<std::int32_t>(l | r);
        break;
    default:
        return msg::INVALID_EXPRESSION;
    }
    return nullptr;
}

// Reads one term, from `start` to `end` and without its sign, as the evaluator does.
const char* evaluate_term(AssemblyContext& ctx, const char* start, const char* end, bool negative,
                          bool undefined_as_zero, std::int32_t& term) {
    const char* message = parse_value(ctx, start, static_cast<std::size_t>(end - start), term);
    // Messages are compared by address, so parse_value must return this very constant for the case
    // to be recognised.
    if (message == msg::UNKNOWN_IDENTIFIER && undefined_as_zero)
        term = 0;
    else if (message != nullptr)
        return message;
    // Negated as unsigned, so that -2147483648 gives itself instead of overflowing.
    if (negative)
        term = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(term));
    return nullptr;
}

// The full evaluation. Kept out of line, so that the one-term path of evaluate_expression
// needs no frame for the stacks.
[[gnu::noinline]] const char* evaluate_infix(AssemblyContext& ctx, const char* text,
                                             std::int32_t& value, bool undefined_as_zero) {
    FixedStack<std::uint8_t, OPERATOR_LIMIT> operators;
    FixedStack<QueueEntry, QUEUE_LIMIT> queue;
    // Tells a sign from a subtraction: in 5--3 the first minus follows a term and subtracts, the
    // second belongs to the term, and the result is 8.
    bool operand_expected = true;

    auto to_queue = [&](std::uint8_t op) -> bool {
        if (queue.full())
            return false;
        queue.push({op, 0});
        return true;
    };

    const char* p = text;
    while (*p != '\0') {
        char c = *p;
        if (is_blank(c)) {
            ++p;
        } else if (c == '(') {
            if (operators.full())
                return msg::EXPRESSION_TOO_COMPLEX;
            operators.push(OP_OPEN);
            operand_expected = true;
            ++p;
        } else if (c == ')') {
            for (;;) {
                // A closing parenthesis without its partner ends the run here, unlike the other
                // errors, which are returned as messages.
                if (operators.size == 0)
                    fatal_error(ctx, msg::OPERATOR_STACK_UNDERFLOW);
                std::uint8_t op = operators.pop();
                if (op == OP_OPEN)
                    break;
                if (!to_queue(op))
                    return msg::EXPRESSION_TOO_COMPLEX;
            }
            // A closed group counts as an operand, so a minus after it subtracts.
            operand_expected = false;
            ++p;
        } else if (is_operator_char(c) && !(c == '-' && operand_expected)) {
            std::uint8_t op = static_cast<std::uint8_t>(c);
            if (c == '<') {
                switch (p[1]) {
                case '=':
                    op = OP_LESS_EQUAL;
                    break;
                case '<':
                    op = OP_SHIFT_LEFT;
                    break;
                case '>':
                    op = OP_NOT_EQUAL;
                    break;
                default:
                    return msg::INVALID_EXPRESSION;
                }
                // Steps over the first of the two characters; the common step below takes the
                // second.
                ++p;
            } else if (c == '>') {
                if (p[1] != '=')
                    return msg::INVALID_EXPRESSION;
                op = OP_GREATER_EQUAL;
                ++p;
            }
            ++p;
            // Operators of the same level go to the queue first, which makes them group from the
            // left: 10-4-3 is 3, where a plain > would give 9.
            while (operators.size > 0 && level(operators.top()) >= level(op))
                if (!to_queue(operators.pop()))
                    return msg::EXPRESSION_TOO_COMPLEX;
            if (operators.full())
                return msg::EXPRESSION_TOO_COMPLEX;
            operators.push(op);
            operand_expected = true;
        } else {
            bool negative = c == '-';
            if (negative)
                ++p;
            // The run is empty at a character that fits nowhere, and after a minus followed by a
            // blank. parse_value then returns a message for the zero length, which also keeps this
            // loop from standing still.
            const char* start = p;
            while (*p != '\0' && is_identifier_char(*p, true))
                ++p;
            if (queue.full())
                return msg::EXPRESSION_TOO_COMPLEX;
            std::int32_t term = 0;
            if (const char* message =
                    evaluate_term(ctx, start, p, negative, undefined_as_zero, term))
                return message;
            queue.push({KIND_TERM, term});
            operand_expected = false;
        }
    }
    // What is left goes out from the top down, so tighter operators come first: 2+3*4 is queued as
    // 2 3 4 * + and gives 14.
    while (operators.size > 0) {
        std::uint8_t op = operators.pop();
        if (op == OP_OPEN)
            return msg::INVALID_EXPRESSION; // never closed
        if (!to_queue(op))
            return msg::EXPRESSION_TOO_COMPLEX;
    }

    FixedStack<std::int32_t, VALUE_LIMIT> values;
    for (std::size_t i = 0; i < queue.size; ++i) {
        const QueueEntry& entry = queue.items[i];
        if (entry.kind == KIND_TERM) {
            if (values.full())
                return msg::EXPRESSION_TOO_COMPLEX;
            values.push(entry.value);
            continue;
        }
        // An operator lacks an operand, as in "1+".
        if (values.size < 2)
            return msg::INVALID_EXPRESSION;
        // The right operand was pushed last, so it comes off first; the order matters for minus,
        // division and the shift.
        std::int32_t right = values.pop();
        std::int32_t left = values.pop();
        std::int32_t result = 0;
        if (const char* message = apply(entry.kind, left, right, result))
            return message;
        values.push(result);
    }
    // Two terms without an operator, as in "1 2", leave two values here, and a blank text leaves
    // none.
    if (values.size != 1)
        return msg::INVALID_EXPRESSION;
    value = values.pop();
    return nullptr;
}

} // namespace

const char* evaluate_expression(AssemblyContext& ctx, const char* text, std::int32_t& value,
                                bool undefined_as_zero) {
    // Most operands are one term, a number or a name, with or without a sign: they need
    // neither the stacks nor the queue, and give the same value or message without them.
    // (An empty text holds no term at all: it is left to the full evaluation.)
    if (text[0] != '\0') {
        const bool negative = text[0] == '-';
        const char* start = text + (negative ? 1 : 0);
        // A plain literal needs no length and no lookup. If the scan does not end exactly at the
        // end of the text, as with 12AB, which lacks its H, the general path below finds the value
        // or the message.
        if (is_digit(start[0])) {
            std::uint32_t number = 0;
            LiteralForm form = LiteralForm::DECIMAL;
            if (const char* end = scan_literal(start, number, form);
                end != nullptr && *end == '\0') {
                value = static_cast<std::int32_t>(negative ? 0u - number : number);
                return nullptr;
            }
        }
        const char* end = start;
        while (is_identifier_char(*end, true))
            ++end;
        if (*end == '\0') {
            std::int32_t term = 0;
            // Goes through a local, so the caller's value stays as it was on failure.
            const char* message = evaluate_term(ctx, start, end, negative, undefined_as_zero, term);
            if (message == nullptr)
                value = term;
            return message;
        }
    }
    return evaluate_infix(ctx, text, value, undefined_as_zero);
}

} // namespace quendrix
