#include "source/operands.h"

#include "source/byte_scan.h"

#include <array>

namespace quendrix {

bool split_operands(OperandList& ops, char* text) {
    ops.count = 0;
    while (text != nullptr) {
        if (ops.count == MAX_OPERANDS)
            return true;
        char* operand = text;
        char* end = nullptr;
        text = next_upcased_operand(text, end);
        ops.text[ops.count] = operand;
        ops.length[ops.count++] = static_cast<std::uint8_t>(end - operand);
    }
    return false;
}

OperandSplit split_unquoted_operands(OperandList& ops, char* rest) {
    using namespace byte_scan;
    ops.count = 0;
    if (rest == nullptr)
        return OperandSplit::DONE;
    // The first three commas are noted rather than cut, so that a quote found later leaves
    // the text as it was apart from its upper case, which the quoted path does not mind.
    std::array<char*, MAX_OPERANDS> commas{};
    std::size_t comma_count = 0;
    char* text_end = rest; // just after the last character that is not a blank
    for (char* p = rest;; p += BLOCK) {
        const Block block(p);
        const Marks stops = block.marks('\0', ';', '"');
        const unsigned n = stops != 0 ? first(stops) : BLOCK;
        const Marks within = first_bytes(n);
        block.store_upper_cased(p, n);
        if (const Marks others = ~block.blanks() & within)
            text_end = p + last(others) + 1;
        for (Marks found = block.marks(',') & within; found != 0 && comma_count < commas.size();
             found &= found - 1)
            commas[comma_count++] = p + first(found);
        if (stops != 0) {
            if (p[n] == '"')
                return OperandSplit::HAS_QUOTE;
            break;
        }
    }
    *text_end = '\0';
    if (text_end == rest)
        return OperandSplit::DONE; // only blanks, or a comment: no operand text
    ops.text[ops.count++] = rest;
    for (std::size_t i = 0; i < comma_count; ++i) {
        *commas[i] = '\0';
        ops.length[ops.count - 1] = static_cast<std::uint8_t>(commas[i] - ops.text[ops.count - 1]);
        char* next = skip_blanks(commas[i] + 1);
        if (next == nullptr)
            return OperandSplit::DONE;
        if (ops.count == MAX_OPERANDS)
            return OperandSplit::TOO_MANY;
        ops.text[ops.count++] = next;
    }
    ops.length[ops.count - 1] = static_cast<std::uint8_t>(text_end - ops.text[ops.count - 1]);
    return OperandSplit::DONE;
}

} // namespace quendrix
