// Fuzz target: the disassembler's round trip. The input's first bytes choose the options,
// the rest is the image:
//
//   byte 0      bit 0: --vb; bits 1-2: the number of data ranges (0 to 3)
//   bytes 1-4   the address of the image's first byte, low byte first
//   then        per data range: offset and length, 16 bits each, low byte first
//   the rest    the image
//
// The source that the disassembler writes for the image must assemble without a message
// into exactly the image.

#include "round_trip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::uint32_t little_endian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    quendrix::disasm::DisassemblyOptions options;
    options.vb = (data[0] & 1) != 0;
    const std::size_t ranges = (data[0] >> 1) & 3;
    options.address = little_endian(data + 1, 4);
    std::size_t at = 5;
    for (std::size_t i = 0; i < ranges && at + 4 <= size; ++i, at += 4)
        options.data.push_back({little_endian(data + at, 2), little_endian(data + at + 2, 2)});
    if (at >= size)
        return 0;
    std::span<const std::uint8_t> image(data + at, size - at);
    quendrix::fuzz::RoundTrip trip = quendrix::fuzz::round_trip(image, options);
    if (!trip.holds()) {
        std::fprintf(stderr, "\n*** round trip broken: %s\n", trip.describe().c_str());
        std::abort();
    }
    return 0;
}
