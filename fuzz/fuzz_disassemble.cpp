// Fuzz target: the disassembler's round trip. The input's first bytes choose the options,
// the rest is the image:
//
//   byte 0      bit 0: --vb; bits 1-2: the number of data ranges (0 to 3); bit 3: --linear;
//               bits 4-5: the number of entries (0 to 3); bit 6: listed names follow;
//               bit 7: the image is the end of a ROM (padded in front with 0xBF up to the
//               next power of two from 1 KiB on)
//   bytes 1-4   the address of the image's first byte, low byte first
//   then        per data range: offset and length, 16 bits each, low byte first
//   then        per entry: an offset in the image, 16 bits, low byte first
//   then        with bit 6: a count byte, then per name 5 bytes: its value, 32 bits low
//               byte first, and a byte that chooses its name (bits 0-1: N and a number,
//               the listing's own form of its value or of its value plus 2; bits 2-7: the
//               number, so that names repeat)
//   the rest    the image
//
// The source that the disassembler writes for the image must assemble without a message
// into exactly the image.

#include "round_trip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::uint32_t little_endian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

std::string name_of(std::uint32_t value, std::uint8_t choice) {
    char text[16];
    switch (choice & 3) {
    case 0:
    case 1:
        std::snprintf(text, sizeof text, "N%u", static_cast<unsigned>(choice >> 2));
        break;
    case 2:
        std::snprintf(text, sizeof text, "L%08X", static_cast<unsigned>(value));
        break;
    default:
        std::snprintf(text, sizeof text, "L%08X", static_cast<unsigned>(value + 2));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    quendrix::disasm::DisassemblyOptions options;
    options.vb = (data[0] & 1) != 0;
    const std::size_t ranges = (data[0] >> 1) & 3;
    options.linear = (data[0] & 8) != 0;
    const std::size_t entries = (data[0] >> 4) & 3;
    const bool names = (data[0] & 0x40) != 0;
    const bool rom_end = (data[0] & 0x80) != 0;
    options.address = little_endian(data + 1, 4);
    std::size_t at = 5;
    for (std::size_t i = 0; i < ranges && at + 4 <= size; ++i, at += 4)
        options.data.push_back({little_endian(data + at, 2), little_endian(data + at + 2, 2)});
    std::vector<std::uint32_t> entry_offsets;
    for (std::size_t i = 0; i < entries && at + 2 <= size; ++i, at += 2)
        entry_offsets.push_back(little_endian(data + at, 2));
    if (names && at < size) {
        const std::size_t count = data[at++];
        for (std::size_t i = 0; i < count && at + 5 <= size; ++i, at += 5) {
            const std::uint32_t value = little_endian(data + at, 4);
            options.names.push_back({name_of(value, data[at + 4]), value});
        }
    }
    if (at >= size)
        return 0;
    std::vector<std::uint8_t> image(data + at, data + size);
    if (rom_end) {
        std::size_t rom_size = 0x400;
        while (rom_size < image.size())
            rom_size *= 2;
        image.insert(image.begin(), rom_size - image.size(), 0xBF);
    }
    for (std::uint32_t offset : entry_offsets)
        options.entries.push_back(options.address +
                                  offset % static_cast<std::uint32_t>(image.size()));
    quendrix::fuzz::RoundTrip trip = quendrix::fuzz::round_trip(image, options);
    if (!trip.holds()) {
        std::fprintf(stderr, "\n*** round trip broken: %s\n", trip.describe().c_str());
        std::abort();
    }
    return 0;
}
