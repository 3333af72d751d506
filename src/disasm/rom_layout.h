#pragma once
// The end of a Virtual Boy ROM as data: the header and the vector slots, placed by their
// distance from the ROM's last byte (the ROM repeats up to 0x07FFFFFF, so its end is always
// seen just below 0x08000000), and the way from an address that a program uses to the byte
// of the ROM that it reaches.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::disasm {

// A field of the header: where it starts, counted back from the end of the ROM, its length,
// and its name for the listing's comment.
struct HeaderField {
    std::uint16_t from_end;
    std::uint8_t length;
    std::string_view name;
};

inline constexpr HeaderField HEADER_FIELDS[] = {
    {0x220, 20, "title"},    {0x20C, 5, "reserved"}, {0x207, 2, "maker code"},
    {0x205, 4, "game code"}, {0x201, 1, "version"},
};
inline constexpr std::uint32_t HEADER_FROM_END = 0x220;
inline constexpr std::uint32_t VECTORS_FROM_END = 0x200;

// A vector slot that the CPU enters: the low 16 bits of its address (0xFFFFFE00 on) and
// what enters it. The other slots of the 32 are never entered.
struct VectorSlot {
    std::uint16_t address;
    std::string_view name;
};

inline constexpr VectorSlot VECTOR_SLOTS[] = {
    {0xFE00, "game pad interrupt"},
    {0xFE10, "timer interrupt"},
    {0xFE20, "game pak interrupt"},
    {0xFE30, "link port interrupt"},
    {0xFE40, "display (VIP) interrupt"},
    {0xFF60, "floating-point exception"},
    {0xFF80, "divide by zero"},
    {0xFF90, "invalid opcode"},
    {0xFFA0, "TRAP 0-15"},
    {0xFFB0, "TRAP 16-31"},
    {0xFFC0, "address trap"},
    {0xFFD0, "duplexed exception / NMI"},
    {0xFFF0, "reset"},
};
inline constexpr std::uint16_t RESET_SLOT = 0xFFF0;
inline constexpr std::uint32_t SLOT_SIZE = 16;

// Where the end of the ROM lies in the range being disassembled: present when the file has
// the size of a ROM (a power of two from 1 KiB to 16 MiB) and the range reaches its end and
// holds at least the vector slots.
struct RomEnd {
    std::optional<std::size_t> header; // offset in the range; none when the range starts later
    std::size_t vectors = 0;           // offset of the first slot (FE00) in the range

    std::size_t slot_offset(const VectorSlot& slot) const {
        return vectors + (slot.address - VECTOR_SLOTS[0].address);
    }
};

// A part of the ROM's end as the listing shows it: where it starts, a comment line before
// it, and the header field that runs from it (empty when none does).
struct RomPart {
    std::size_t offset = 0;
    std::string comment;
    std::string_view field;
};

// The parts of the ROM's end in the order of their offsets: the header's fields, then each
// vector slot that the CPU enters, under its name, and the slots between them that it
// never enters.
std::vector<RomPart> rom_end_parts(const RomEnd& end);

// The end of the ROM in a range of `length` bytes from file offset `start` of a file of
// `file_size` bytes, or none.
std::optional<RomEnd> find_rom_end(std::uint64_t file_size, std::uint64_t start,
                                   std::uint64_t length);

// From the addresses that a program uses to offsets in the range.
class AddressMap {
  public:
    // `address` is the address of the range's first byte. With `mirrored`, the range ends
    // a ROM whose file of `file_size` bytes repeats through the ROM's addresses, from
    // `start` on in the file.
    AddressMap(std::uint32_t address, std::size_t size, bool mirrored = false,
               std::uint64_t file_size = 0, std::uint64_t start = 0)
        : address_(address), size_(size), mirrored_(mirrored), file_size_(file_size),
          start_(start) {}

    // The offset in the range of the byte at `target`: the range's own addresses first,
    // then, for a mirrored ROM, any address of the cartridge ROM (0x07000000 to
    // 0x07FFFFFF and its repeats above the 27-bit bus).
    std::optional<std::size_t> offset_of(std::uint32_t target) const;

  private:
    std::uint32_t address_;
    std::size_t size_;
    bool mirrored_;
    std::uint64_t file_size_;
    std::uint64_t start_;
};

} // namespace quendrix::disasm
