/*
 * Finds where a ROM's header and vector slots fall in a disassembled range, and turns the
 * addresses a program uses into offsets there. find_rom_end decides whether the range has such an
 * end; its RomEnd feeds rom_end_parts, which lays out the commented parts in rising order.
 * AddressMap works separately, from the address, size and mirroring it was built with.
 */
#include "disasm/rom_layout.h"

#include <bit>
#include <cstdio>

namespace quendrix::disasm {
namespace {

constexpr std::uint32_t ROM_SPACE = 0x07000000;
constexpr std::uint64_t ROM_SPACE_SIZE = 0x01000000;
constexpr std::uint64_t MIN_ROM_SIZE = 0x400;

// Whether a ROM of this size repeats through the ROM's addresses: a power of two of at
// most 16 MiB.
bool repeats_through_rom_space(std::uint64_t file_size) {
    return file_size != 0 && file_size <= ROM_SPACE_SIZE && std::has_single_bit(file_size);
}

} // namespace

std::optional<RomEnd> find_rom_end(std::uint64_t file_size, std::uint64_t start,
                                   std::uint64_t length) {
    // The last test keeps the subtraction for the vectors from wrapping. A 1 MiB file taken whole
    // gives vectors 0xFFE00 and header 0xFFDE0.
    if (!repeats_through_rom_space(file_size) || file_size < MIN_ROM_SIZE ||
        start + length != file_size || length < VECTORS_FROM_END)
        return std::nullopt;
    RomEnd end;
    end.vectors = static_cast<std::size_t>(length - VECTORS_FROM_END);
    if (length >= HEADER_FROM_END)
        end.header = static_cast<std::size_t>(length - HEADER_FROM_END);
    return end;
}

std::vector<RomPart> rom_end_parts(const RomEnd& end) {
    std::vector<RomPart> parts;
    if (end.header) {
        bool first = true;
        for (const HeaderField& field : HEADER_FIELDS) {
            parts.push_back({*end.header + (HEADER_FROM_END - field.from_end),
                             first ? "The ROM header" : "", field.name});
            first = false;
        }
    }
    std::size_t covered = end.vectors;
    for (const VectorSlot& slot : VECTOR_SLOTS) {
        const std::size_t at = end.slot_offset(slot);
        char text[64];
        // A gap before this slot gets one part of its own. After FE40 the covered end is FE50, so
        // reaching FF60 yields "FE50 to FF5F".
        if (at > covered) {
            std::snprintf(text, sizeof text, "Vector slots %04X to %04X: never entered",
                          static_cast<unsigned>(slot.address - (at - covered)),
                          static_cast<unsigned>(slot.address - 1));
            parts.push_back({covered, text, {}});
        }
        std::snprintf(text, sizeof text, "Vector slot %04X: ", static_cast<unsigned>(slot.address));
        parts.push_back({at, std::string(text) + std::string(slot.name), {}});
        covered = at + SLOT_SIZE;
    }
    return parts;
}

std::optional<std::size_t> AddressMap::offset_of(std::uint32_t target) const {
    // Unsigned subtraction wraps for a target below the range, so one comparison tests both
    // bounds.
    if (target - address_ < size_)
        return static_cast<std::size_t>(target - address_);
    if (!mirrored_ || (target & ROM_SPACE) != ROM_SPACE)
        return std::nullopt;
    // Masking with the size less one needs a power of two. In a 1 MiB ROM, 0xFFFFFFF0 becomes
    // 0xFFFFF0, then file offset 0xFFFF0.
    const std::uint64_t in_file = (target & (ROM_SPACE_SIZE - 1)) & (file_size_ - 1);
    if (in_file < start_ || in_file - start_ >= size_)
        return std::nullopt;
    return static_cast<std::size_t>(in_file - start_);
}

} // namespace quendrix::disasm
