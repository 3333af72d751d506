#include "symbols/identifier_table.h"

#include <cstring>
#include <new>

namespace quendrix {

Identifier* IdentifierTable::find(std::string_view qualified_name, std::uint32_t hash) {
    if (slots_.empty())
        return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.record == 0)
            return nullptr;
        if (slot.hash == hash)
            if (Identifier* found = match(slot, qualified_name))
                return found;
    }
}

Identifier& IdentifierTable::add(std::string_view qualified_name, std::int32_t value,
                                 std::uint32_t hash) {
    if ((count_ + 1) * 2 > slots_.size())
        grow_index();
    // The record and its terminated name, in whole units.
    const std::size_t units =
        (sizeof(Identifier) + qualified_name.size() + 1 + sizeof(Unit) - 1) / sizeof(Unit);
    if (UNITS_PER_BLOCK - units_used_ < units) {
        if (record_blocks_.size() == MAX_RECORD_BLOCKS)
            throw std::bad_alloc(); // places no longer fit the index
        record_blocks_.emplace_back(UNITS_PER_BLOCK);
        units_used_ = 0;
    }
    const std::size_t place = (record_blocks_.size() - 1) * UNITS_PER_BLOCK + units_used_;
    units_used_ += units;
    Identifier& added =
        *new (&record(place)) Identifier{value, static_cast<std::uint8_t>(qualified_name.size())};
    char* name = reinterpret_cast<char*>(&added + 1);
    std::memcpy(name, qualified_name.data(), qualified_name.size());
    name[qualified_name.size()] = '\0';
    newest_ = static_cast<std::uint32_t>(place + 1);
    ++count_;

    insert({hash, newest_});
    return added;
}

void IdentifierTable::insert(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].record != 0)
        i = (i + 1) & mask;
    slots_[i] = slot;
}

void IdentifierTable::grow_index() {
    ZeroedArray<Slot> old = std::move(slots_);
    slots_ = ZeroedArray<Slot>(old.empty() ? 1024 : old.size() * 2);
    for (const Slot& slot : old)
        if (slot.record != 0)
            insert(slot);
}

} // namespace quendrix
