#include "symbols/identifier_table.h"

#include <cstring>
#include <new>

namespace quendrix {

Identifier* IdentifierTable::find(std::string_view qualified_name, std::uint32_t hash,
                                  Filter filter) {
    if (slots_.empty())
        return nullptr;
    // The recent names lie in the cache; the filter of a large table does not.
    Slot& recent = recent_[recent_place(hash)];
    if (recent.hash == hash && recent.record != 0)
        if (Identifier* found = match(recent, qualified_name))
            return found;
    if (filter == Filter::ASKED && !filter_may_hold(hash))
        return nullptr;
    // Most names that pass the filter are in the index; the few newest wait in the pending
    // list, which is searched only when the index does not hold the name.
    ++index_lookups_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.record == 0)
            break;
        if (slot.hash == hash)
            if (Identifier* found = match(slot, qualified_name)) {
                recent = slot;
                return found;
            }
    }
    for (std::size_t p = 0; p < pending_count_; ++p)
        if (pending_[p].hash == hash)
            if (Identifier* found = match(pending_[p], qualified_name))
                return found;
    return nullptr;
}

Identifier& IdentifierTable::add(std::string_view qualified_name, std::int32_t value,
                                 std::uint32_t hash) {
    if ((count_ + 1) * 2 > slots_.size() && !may_wait_for_index())
        grow_index();
    // Nearly half full (it grows at one half): the next index, twice as large, is prepared
    // meanwhile. Late enough that a table which stops growing rarely leaves one unused.
    if (reserve_ != nullptr && (count_ + 1) * 32 == slots_.size() * 15 &&
        slots_.size() * 2 * sizeof(Slot) > large_block::SIZE)
        reserve_->prepare_area(index_bytes(slots_.size() * 2));
    // The record and its terminated name, in whole units.
    const std::size_t units =
        (sizeof(Identifier) + qualified_name.size() + 1 + sizeof(Unit) - 1) / sizeof(Unit);
    if (UNITS_PER_BLOCK - units_used_ < units) {
        if (record_blocks_.size() == MAX_RECORD_BLOCKS)
            throw std::bad_alloc(); // places no longer fit the index
        record_blocks_.emplace_back(UNITS_PER_BLOCK, reserve_);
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

    if (pending_count_ == PENDING_LIMIT)
        insert_pending();
    pending_[pending_count_++] = {hash, newest_};
    recent_[recent_place(hash)] = {hash, newest_};
    filter_add(hash);
    return added;
}

bool IdentifierTable::may_wait_for_index() const {
    return reserve_ != nullptr && (count_ + 1) * 8 <= slots_.size() * 5 &&
           reserve_->area_coming(index_bytes(slots_.size() * 2));
}

void IdentifierTable::insert_pending() {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t p = 0; p < pending_count_; ++p)
        __builtin_prefetch(&slots_[pending_[p].hash & mask], 1);
    for (std::size_t p = 0; p < pending_count_; ++p) {
        std::size_t i = pending_[p].hash & mask;
        while (slots_[i].record != 0)
            i = (i + 1) & mask;
        slots_[i] = pending_[p];
    }
    pending_count_ = 0;
}

void IdentifierTable::grow_index() {
    insert_pending();
    ZeroedArray<Slot> old = std::move(slots_);
    slots_ = ZeroedArray<Slot>(old.empty() ? 1024 : old.size() * 2, reserve_, FirstUse::AT_RANDOM);
    filter_.assign(slots_.size() * 4 / 64, 0);
    filter_mask_ = filter_.size() - 1;
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.record == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].record != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
        filter_add(slot.hash);
    }
}

} // namespace quendrix
