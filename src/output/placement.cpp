/*
 * Sets PC and the output position independently of each other, and loads a template ROM to be
 * patched. Once load_template_rom has set ctx.rom_patching, seek_output moves the position freely;
 * before that it can only pad forward with FILL_BYTE. Real seeks go through seek_back_or_forward,
 * which deals with the fixups first.
 */
#include "output/placement.h"

#include "core/messages.h"
#include "driver/report.h"
#include "encode/fixups.h"
#include "expr/expressions.h"

namespace quendrix {
namespace {

// Moves the output position; patches written early cannot stay under bytes written later.
void seek_back_or_forward(AssemblyContext& ctx, std::uint64_t position) {
    // Must come before the seek. A position equal to the size only appends, so it overwrites
    // nothing.
    if (position < ctx.output.size())
        defer_fixups(ctx);
    ctx.output.seek(position);
}

} // namespace

const char* set_origin(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count != 1)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t value = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], value))
        return message;
    ctx.PC = static_cast<std::uint32_t>(value);
    return nullptr;
}

const char* seek_output(AssemblyContext& ctx, const OperandList& ops) {
    if (ops.count == 0)
        return msg::WRONG_OPERAND_COUNT;
    std::int32_t value = 0;
    if (const char* message = evaluate_expression(ctx, ops.text[0], value))
        return message;
    if (ctx.rom_patching) {
        // A negative offset cannot be sought: the position stays where it is.
        if (value >= 0)
            seek_back_or_forward(ctx, static_cast<std::uint64_t>(value));
        return nullptr;
    }
    // The comparison is signed and 64 bits wide, so a negative offset counts as backward.
    auto position = static_cast<std::int64_t>(ctx.output.position());
    if (position > value)
        return msg::SEEK_BACKWARD;
    while (static_cast<std::int64_t>(ctx.output.position()) < value)
        emit_byte(ctx, FILL_BYTE);
    return nullptr;
}

void load_template_rom(AssemblyContext& ctx, const std::string& file_name) {
    std::unique_ptr<InputFile> rom = InputFile::open(file_name.c_str());
    if (!rom)
        fatal_error(ctx, msg::CANT_OPEN_TEMPLATE);
    // fatal_error must not return, since rom is null in that case.
    copy_file_to_output(ctx, *rom);
    ctx.PC = 0;
    seek_back_or_forward(ctx, 0);
    ctx.rom_patching = true;
}

} // namespace quendrix
