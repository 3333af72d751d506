#pragma once
// Storage of the identifier table: records in the order they were made, indexed by
// qualified name.
//
// The index is an open-addressing hash table of (hash, record place) slots, kept at most
// three quarters full, so a lookup costs the same whatever the number of identifiers: one
// slot or a few neighbours, mostly in the same cache line, then one record. Each record is
// followed by its name; records lie one after the other in blocks (core/block_list.h), so
// their addresses never change. A name that forward references use before its definition
// has a record, not yet defined, that lookups pass over until the definition takes it.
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
    // The defined identifier with exactly this qualified name, or none.
    Identifier* find(std::string_view qualified_name) {
        return find(qualified_name, hash_name(qualified_name));
    }
    // The same, with the name's hash_name already known.
    Identifier* find(std::string_view qualified_name, std::uint32_t hash) {
        if (slots_.empty())
            return nullptr;
        const Slot& slot = slot_of(qualified_name, hash);
        if (slot.record == 0)
            return nullptr;
        Identifier& found = record(slot.record - 1);
        return found.defined ? &found : nullptr;
    }
    // Defines a name (at most MAX_NAME_LENGTH characters) with its hash_name and value: its
    // record, or none when the name is defined already. A record that forward references
    // made for the name becomes the identifier, with what waits on it.
    Identifier* define(std::string_view qualified_name, std::int32_t value, std::uint32_t hash);
    // The record that a forward reference to a name waits on: the identifier, or a record
    // not yet defined that its definition takes. Returns the record's place.
    std::uint32_t reference(std::string_view qualified_name, std::uint32_t hash);
    Identifier& at(std::uint32_t place) { return record(place); }
    // The identifier defined last, or none.
    Identifier* newest() { return newest_ == 0 ? nullptr : &record(newest_ - 1); }
    // The number of identifiers defined.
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
    // The slot that holds the name, or the free slot where it goes; the index is not empty.
    Slot& slot_of(std::string_view qualified_name, std::uint32_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.record == 0 || (slot.hash == hash && matches(slot, qualified_name)))
                return slot;
        }
    }
    bool matches(const Slot& slot, std::string_view qualified_name) const {
        const Identifier& candidate = record(slot.record - 1);
        return candidate.length == qualified_name.size() &&
               std::memcmp(candidate.name(), qualified_name.data(), qualified_name.size()) == 0;
    }
    // The slot of a name, with room made in the index for one more record.
    Slot& slot_for_new(std::string_view qualified_name, std::uint32_t hash) {
        if ((records_ + 1) * 4 > slots_.size() * 3)
            grow_index();
        return slot_of(qualified_name, hash);
    }
    // Stores a new record with its name in `slot`; returns its place.
    std::uint32_t add(Slot& slot, std::string_view qualified_name, std::uint32_t hash,
                      std::int32_t value, bool defined);
    // Past three quarters full the index grows into one twice as large.
    void grow_index();
    void insert(const Slot& slot);

    std::vector<ZeroedArray<Unit>> record_blocks_;
    std::size_t units_used_ = UNITS_PER_BLOCK; // in the last block
    std::uint32_t newest_ = 0;                 // place + 1 of the newest identifier; 0 for none
    std::size_t records_ = 0;                  // defined or not
    std::size_t count_ = 0;                    // defined
    ZeroedArray<Slot> slots_;                  // a power of two in size, or empty
};

} // namespace quendrix
