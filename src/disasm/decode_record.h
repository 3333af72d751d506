#pragma once
// What the passes over a range share: a bitmap of its offsets, and the decoding of each
// halfword where a statement may start, made once and read back by the later passes.

#include "disasm/decoder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quendrix::disasm {

class Bitmap {
  public:
    explicit Bitmap(std::size_t bits) : words_((bits + 63) / 64) {}
    void set(std::size_t bit) { words_[bit / 64] |= std::uint64_t{1} << (bit % 64); }
    bool test(std::size_t bit) const { return (words_[bit / 64] >> (bit % 64) & 1) != 0; }
    std::vector<std::uint64_t>& words() { return words_; }
    const std::vector<std::uint64_t>& words() const { return words_; }
    // The first set bit at `from` or after it, below `limit`; `limit` when there is none.
    std::size_t next_set(std::size_t from, std::size_t limit) const {
        std::size_t word = from / 64;
        if (word >= words_.size() || from >= limit)
            return limit;
        std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % 64));
        while (bits == 0) {
            if (++word >= words_.size() || word * 64 >= limit)
                return limit;
            bits = words_[word];
        }
        const std::size_t found = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        return found < limit ? found : limit;
    }

  private:
    std::vector<std::uint64_t> words_;
};

inline std::uint16_t half_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The decoding at each even address, kept as an entry's number or the reason for data.
class DecodeRecord {
  public:
    DecodeRecord(std::span<const std::uint8_t> bytes, bool vb)
        : bytes_(bytes), vb_(vb), codes_(bytes.size() / 2 + 1), entries_(decode_entries()) {}

    Decoded decode_and_record(std::size_t pos, bool has_second) {
        std::optional<std::uint16_t> second;
        if (has_second)
            second = half_at(bytes_, pos + 2);
        Decoded d = decode(half_at(bytes_, pos), second, vb_);
        codes_[pos / 2] = d.status == DecodeStatus::Instruction
                              ? static_cast<std::uint8_t>(d.entry - entries_.data())
                              : static_cast<std::uint8_t>(DATA_CODES + static_cast<int>(d.status));
        return d;
    }

    Decoded replay(std::size_t pos, bool) const {
        const std::uint8_t code = codes_[pos / 2];
        const std::uint16_t first = half_at(bytes_, pos);
        if (code >= DATA_CODES)
            return {static_cast<DecodeStatus>(code - DATA_CODES), nullptr, first, 0};
        const DecodeEntry& entry = entries_[code];
        return {DecodeStatus::Instruction, &entry, first,
                entry.length == 4 ? half_at(bytes_, pos + 2) : std::uint16_t{0}};
    }

  private:
    static constexpr std::uint8_t DATA_CODES = 0xF0; // above every entry's number

    std::span<const std::uint8_t> bytes_;
    bool vb_;
    std::vector<std::uint8_t> codes_;
    std::span<const DecodeEntry> entries_;
};

} // namespace quendrix::disasm
