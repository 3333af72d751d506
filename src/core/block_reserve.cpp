/*
 * Keeps a small stock of zero-filled blocks, and at most one finished larger area, between the
 * thread that takes memory and a helper thread that maps and touches it. Requests change the
 * shared state under mutex_ and signal changed_; keep_ready wakes, picks what to make, makes it
 * without the lock, and locks again to store it. A taker that finds nothing ready allocates after
 * unlocking, so it does not wait while the helper clears memory. The helper uses the members, so
 * it has to be joined before they go.
 */
#include "core/block_reserve.h"

#include "core/block_list.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace quendrix {

BlockReserve::~BlockReserve() {
    stop();
    for (void* block : ready_)
        large_block::release(block);
    if (area_ != nullptr)
        large_block::release(area_, area_bytes_);
}

void BlockReserve::stop() {
    {
        // The flag changes under the mutex so that the helper cannot test its wait condition, miss
        // the notification and sleep on. The join comes after unlocking, because the helper needs
        // the mutex to wake.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        area_coming_.store(0);
    }
    changed_.notify_all();
    if (helper_.joinable())
        helper_.join();
}

bool BlockReserve::touch_unless_stopping(void* memory, std::size_t bytes) const {
    auto* start = static_cast<unsigned char*>(memory);
    for (std::size_t offset = 0; offset < bytes; offset += large_block::SIZE) {
        if (stopping_.load(std::memory_order_relaxed))
            return false;
        large_block::touch(start + offset, std::min(large_block::SIZE, bytes - offset));
    }
    return true;
}

void BlockReserve::start_helper() {
    if (helper_.joinable() || stopping_)
        return;
    try {
        helper_ = std::thread([this] { keep_ready(); });
    } catch (const std::system_error&) {
        // no thread to be had: everything is allocated on the spot
    }
}

void BlockReserve::prepare_area(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // Asking again for a size that is stored or wanted changes nothing. Another size replaces the
    // wanted one, and the helper drops the area it was making.
    if ((area_ != nullptr && area_bytes_ == bytes) || area_wanted_ == bytes)
        return;
    area_wanted_ = bytes;
    start_helper();
    if (helper_.joinable())
        area_coming_.store(bytes);
    changed_.notify_all();
}

void BlockReserve::start_early() {
    std::lock_guard lock(mutex_);
    early_ = true;
    start_helper();
    changed_.notify_all();
}

void* BlockReserve::take_area(std::size_t bytes, FirstUse use) {
    {
        std::lock_guard lock(mutex_);
        if (area_ != nullptr && area_bytes_ == bytes) {
            void* area = area_;
            area_ = nullptr;
            return area;
        }
        // Clearing the wanted size disowns an area still in the making: the helper compares sizes
        // when it is done and releases it.
        if (area_wanted_ == bytes) {
            area_wanted_ = 0; // too late: it is allocated here
            area_coming_.store(0);
        }
    }
    return large_block::allocate_for(use, bytes);
}

void* BlockReserve::take(FirstUse use) {
    {
        std::lock_guard lock(mutex_);
        ++taken_;
        if (taken_ == TAKEN_BEFORE_HELPER)
            start_helper();
        if (!ready_.empty()) {
            void* block = ready_.back();
            ready_.pop_back();
            changed_.notify_all();
            return block;
        }
    }
    return large_block::allocate_for(use);
}

void BlockReserve::keep_ready() {
    for (;;) {
        std::size_t area_bytes = 0;
        {
            std::unique_lock lock(mutex_);
            // With two blocks ready and no area wanted the helper sleeps; a take that leaves one
            // wakes it.
            changed_.wait(lock, [&] {
                return stopping_ || area_wanted_ != 0 ||
                       ((early_ || taken_ >= TAKEN_BEFORE_HELPER) && ready_.size() < READY_TARGET);
            });
            if (stopping_)
                return;
            // A copy, since area_wanted_ may change while the lock is open; comparing the two
            // afterwards tells whether the area is still wanted. An area goes before further
            // blocks.
            area_bytes = area_wanted_;
        }
        const std::size_t bytes = area_bytes != 0 ? area_bytes : large_block::SIZE;
        void* memory = nullptr;
        try {
            // Cleared here, whole, off the assembly's thread: huge pages.
            memory = large_block::allocate(bytes, large_block::Pages::HUGE);
        } catch (const std::bad_alloc&) {
            area_coming_.store(0);
            return; // memory is short: the assembly allocates, and reports, on its own
        }
        if (!touch_unless_stopping(memory, bytes)) {
            large_block::release(memory, bytes); // the run has ended: no longer wanted
            return;
        }
        std::lock_guard lock(mutex_);
        if (area_bytes == 0) {
            ready_.push_back(memory);
        } else if (area_wanted_ == area_bytes) {
            if (area_ != nullptr)
                large_block::release(area_, area_bytes_);
            area_ = memory;
            area_bytes_ = area_bytes;
            area_wanted_ = 0;
            area_coming_.store(0);
        } else {
            large_block::release(memory, area_bytes); // no longer wanted
        }
    }
}

} // namespace quendrix
