/*
 * Appends text, file contents and padding to the output and moves PC by the same number of bytes,
 * so that addresses keep in step with what is written.
 */
#include "core/assembly_context.h"

namespace quendrix {

void emit_text(AssemblyContext& ctx, std::string_view text) {
    ctx.output.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ctx.PC += static_cast<std::uint32_t>(text.size());
}

void copy_file_to_output(AssemblyContext& ctx, InputFile& stream) {
    std::uint8_t block[256];
    for (;;) {
        std::size_t got = stream.read(block, sizeof block);
        if (got == 0)
            return;
        ctx.output.write(block, got);
        ctx.PC += static_cast<std::uint32_t>(got);
    }
}

// Padding comes first, so that a pending label names the aligned address: with mask 3 and PC 5,
// three bytes are added and the label gets 8.
void pad_and_settle(AssemblyContext& ctx, std::uint32_t mask) {
    while ((ctx.PC & mask) != 0)
        emit_byte(ctx, FILL_BYTE);
    if (ctx.label_pending) {
        if (Identifier* newest = ctx.identifiers.newest())
            newest->value = static_cast<std::int32_t>(ctx.PC);
        end_label_pending(ctx);
    }
}

} // namespace quendrix
