#pragma once
// Storage of the identifier table: records in definition order, indexed by qualified name.
//
// The index is an open-addressing hash table of (hash, record place) slots, kept at most
// half full, so a lookup costs the same whatever the number of identifiers: one slot or a
// few neighbours, then one record. Each record is followed by its name; records lie one
// after the other in blocks (core/block_list.h), so their addresses never change.
//
#include "core/block_list.h"
#include "core/records.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quendrix {

namespace hash_detail {

inline std::uint64_t byte_at(const char* p, std::size_t i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
}

// The last 0 to 7 bytes of a name as one number, the first byte lowest. On a little-endian
// machine two loads that may overlap give the same number without a loop over the bytes.
inline std::uint64_t tail_bytes(const char* p, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 4) {
            std::uint32_t low;
            std::uint32_t high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + n - 4, 4);
            return low | (static_cast<std::uint64_t>(high) << (8 * (n - 4)));
        }
        if (n == 0)
            return 0;
        return byte_at(p, 0) | byte_at(p, n / 2) | byte_at(p, n - 1);
    } else {
        std::uint64_t tail = 0;
        for (std::size_t i = 0; i < n; ++i)
            tail |= byte_at(p, i);
        return tail;
    }
}

} // namespace hash_detail

// The hash of a name, as the identifier index uses it. Inline: it runs for every
// statement word and name.
inline std::uint32_t hash_name(std::string_view name) {
    // Eight bytes at a time with a multiply-xorshift mix: names are short, and every
    // byte changes the result.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    const char* p = name.data();
    std::size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    const std::uint64_t tail = hash_detail::tail_bytes(p, n);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

class IdentifierTable {
  public:
    // The record with exactly this qualified name, or none.
    Identifier* find(std::string_view qualified_name) {
        return find(qualified_name, hash_name(qualified_name));
    }
    // The same, with the name's hash_name already known.
    Identifier* find(std::string_view qualified_name, std::uint32_t hash);
    // Adds a record under a name (at most MAX_NAME_LENGTH characters) that is not in the
    // table yet, with its hash_name.
    Identifier& add(std::string_view qualified_name, std::int32_t value, std::uint32_t hash);
    // The identifier defined last, or none.
    Identifier* newest() { return newest_ == 0 ? nullptr : &record(newest_ - 1); }
    std::size_t size() const { return count_; }

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t record = 0; // record place + 1; 0 marks a free slot
    };

    // A record's place: its block times UNITS_PER_BLOCK plus its offset in the block, both
    // counted in units of 8 bytes.
    using Unit = std::uint64_t;
    static constexpr std::size_t UNITS_PER_BLOCK = BLOCK_BYTES / sizeof(Unit);
    static constexpr std::size_t MAX_RECORD_BLOCKS = (std::size_t{1} << 32) / UNITS_PER_BLOCK - 1;

    Identifier& record(std::size_t place) {
        return *reinterpret_cast<Identifier*>(record_blocks_[place / UNITS_PER_BLOCK].begin() +
                                              place % UNITS_PER_BLOCK);
    }
    const Identifier& record(std::size_t place) const {
        return *reinterpret_cast<const Identifier*>(
            record_blocks_[place / UNITS_PER_BLOCK].begin() + place % UNITS_PER_BLOCK);
    }
    // Past half full the index grows into one twice as large.
    void grow_index();
    void insert(const Slot& slot);
    Identifier* match(const Slot& slot, std::string_view qualified_name) {
        Identifier& candidate = record(slot.record - 1);
        if (candidate.length == qualified_name.size() &&
            std::memcmp(candidate.name(), qualified_name.data(), qualified_name.size()) == 0)
            return &candidate;
        return nullptr;
    }

    std::vector<ZeroedArray<Unit>> record_blocks_;
    std::size_t units_used_ = UNITS_PER_BLOCK; // in the last block
    std::uint32_t newest_ = 0;                 // place + 1 of the newest record; 0 for none
    std::size_t count_ = 0;
    ZeroedArray<Slot> slots_; // a power of two in size, or empty
};

} // namespace quendrix
