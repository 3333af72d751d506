/*
 * Writes lists of 8, 16 or 32-bit values to the output and gives addresses to reserved names.
 * assemble_data walks the raw operand text one element at a time, and leaves a zero word and a
 * fixup for a word whose name is not yet defined. reserve_space and set_reserve_base emit nothing:
 * they share ctx.reserve_counter, which the first advances and the second sets.
 */
#include "core/messages.h"
#include "core/text.h"
#include "encode/fixups.h"
#include "encode/instruction_table.h"
#include "expr/expressions.h"
#include "macros/macros.h"
#include "symbols/identifiers.h"

#include <cstring>

namespace quendrix {
namespace {

// The elements of ?DB and ?DH are fields of 8 and 16 bits that take either reading of their
// bits, signed or unsigned.
constexpr ImmediateField element_field(DataSize size) {
    // The mask plus 1 is the size in bytes: masks 0 and 1 give widths of 8 and 16 bits.
    return {ImmediateKind::UNSIGNED, static_cast<std::uint8_t>(8 * (alignment_mask(size) + 1))};
}

// A ?DW item that does not evaluate names an identifier defined later.
const char* emit_forward_word(AssemblyContext& ctx, char* operand, char* end) {
    const std::size_t length =
        strip_trailing_blanks(operand, static_cast<std::size_t>(end - operand));
    QualifiedName name;
    if (const char* message = qualify_name(ctx, {operand, length}, name))
        return message;
    add_fixup(ctx, name.view(), FixupKind::WORD);
    emit_word(ctx, 0);
    return nullptr;
}

} // namespace

const char* assemble_data(AssemblyContext& ctx, DataSize size, char* operand_text) {
    if (operand_text == nullptr)
        return msg::EXPECTED_OPERANDS;
    const ImmediateField element = element_field(size);
    // Aligning once is enough, because the elements that follow all have the same size.
    align_pc(ctx, alignment_mask(size));
    for (char* operand = operand_text; operand != nullptr;) {
        char* end = nullptr;
        char* next = next_upcased_operand(operand, end);
        std::int32_t v = 0;
        if (const char* message = evaluate_expression(ctx, operand, v)) {
            // Only a word can wait for a fixup; bytes and halfwords need their value now.
            if (size != DataSize::WORD)
                return message;
            if (const char* failure = emit_forward_word(ctx, operand, end))
                return failure;
        } else if (size == DataSize::WORD) {
            emit_word(ctx, static_cast<std::uint32_t>(v));
        } else if (!element.fits_either_reading(v)) {
            // A byte may run from -128 to 255, so 256 is refused. Elements before the refused one
            // have already been emitted.
            return msg::CONSTANT_OUT_OF_RANGE;
        } else if (size == DataSize::BYTE) {
            emit_byte(ctx, static_cast<std::uint32_t>(v));
        } else {
            emit_half(ctx, static_cast<std::uint32_t>(v));
        }
        operand = next;
    }
    return nullptr;
}

const char* reserve_space(AssemblyContext& ctx, const OperandList& ops, DataSize size) {
    const std::uint32_t mask = alignment_mask(size);
    if (ops.count == 0 || ops.count > 2)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t quantity = 1;
    if (ops.count == 2) {
        if (const char* message = evaluate_expression(ctx, ops.text[1], quantity))
            return message;
        if (quantity < 1)
            return msg::QUANTITY_TOO_SMALL;
    }
    // Rounds up to the element size: with mask 3, a counter of 5 becomes 8.
    while ((ctx.reserve_counter & mask) != 0)
        ++ctx.reserve_counter;
    // The name gets the address of the first element, so it is defined before the counter moves
    // on.
    if (const char* message = define_identifier(
            ctx, ops.text[0], static_cast<std::int32_t>(ctx.reserve_counter), false))
        return message;
    // Three words advance the counter by (3 + 1) * 3 = 12.
    ctx.reserve_counter += (mask + 1) * static_cast<std::uint32_t>(quantity);
    return nullptr;
}

const char* set_reserve_base(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t value = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], value))
        return message;
    ctx.reserve_counter = static_cast<std::uint32_t>(value);
    return nullptr;
}

} // namespace quendrix
