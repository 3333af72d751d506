/*
 * Stores identifiers in fixed blocks of units and finds them through a hash index of slots.
 * Defining or referencing a name first gets its slot, then either uses the record there or adds
 * one. A record's place never changes once given out, so a place returned for a name that is not
 * yet defined still serves after its definition.
 */
#include "symbols/identifier_table.h"

#include <cstring>
#include <new>

namespace quendrix {

Identifier* IdentifierTable::define(std::string_view qualified_name, std::int32_t value,
                                    std::uint32_t hash) {
    Slot& slot = slot_for_new(qualified_name, hash);
    // For a free slot this wraps around, but add then replaces it.
    std::uint32_t place = slot.record - 1;
    if (slot.record == 0) {
        place = add(slot, qualified_name, hash, value, true);
    } else {
        Identifier& referenced = record(place);
        // A second definition is refused with the first value, newest_ and count_ untouched.
        if (referenced.defined)
            return nullptr;
        // A name referenced earlier is filled in where it lies: its record goes from value 0 and
        // undefined to this value, at the same place.
        referenced.value = value;
        referenced.defined = true;
    }
    newest_ = place + 1;
    ++count_;
    return &record(place);
}

std::uint32_t IdentifierTable::reference(std::string_view qualified_name, std::uint32_t hash) {
    Slot& slot = slot_for_new(qualified_name, hash);
    if (slot.record != 0)
        return slot.record - 1;
    return add(slot, qualified_name, hash, 0, false);
}

std::uint32_t IdentifierTable::add(Slot& slot, std::string_view qualified_name, std::uint32_t hash,
                                   std::int32_t value, bool defined) {
    // The record and its terminated name, in whole units.
    const std::size_t units =
        (sizeof(Identifier) + qualified_name.size() + 1 + sizeof(Unit) - 1) / sizeof(Unit);
    // A record never spans two blocks; the units left at the end of the old one stay unused.
    if (UNITS_PER_BLOCK - units_used_ < units) {
        if (record_blocks_.size() == MAX_RECORD_BLOCKS)
            throw std::bad_alloc(); // places no longer fit the index
        record_blocks_.emplace_back(UNITS_PER_BLOCK, !record_blocks_.empty());
        units_used_ = 0;
    }
    const std::size_t place = (record_blocks_.size() - 1) * UNITS_PER_BLOCK + units_used_;
    units_used_ += units;
    // The name lies directly after its record, and its length is kept in one byte, so it must not
    // exceed 255 characters.
    Identifier& added = *new (&record(place)) Identifier{
        value, 0, static_cast<std::uint8_t>(qualified_name.size()), defined};
    char* name = reinterpret_cast<char*>(&added + 1);
    std::memcpy(name, qualified_name.data(), qualified_name.size());
    name[qualified_name.size()] = '\0';
    ++records_;
    // Places are stored plus one, so that place 0 differs from a free slot.
    slot = {hash, static_cast<std::uint32_t>(place + 1)};
    return static_cast<std::uint32_t>(place);
}

void IdentifierTable::insert(const Slot& slot) {
    // The mask needs a power-of-two size: with 1024 slots, a collision at slot 1023 moves on to
    // slot 0.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].record != 0)
        i = (i + 1) & mask;
    slots_[i] = slot;
}

// Entries move by their stored hashes without reading names, and any Slot reference taken before
// the call is no longer valid.
void IdentifierTable::grow_index() {
    ZeroedArray<Slot> old = std::move(slots_);
    const std::size_t count = old.empty() ? 1024 : old.size() * 2;
    // The slots are taken at random all over the index: a large one is filled whole.
    slots_ = ZeroedArray<Slot>(count, count * sizeof(Slot) >= HUGE_PAGE_BYTES);
    for (const Slot& slot : old)
        if (slot.record != 0)
            insert(slot);
}

} // namespace quendrix
