#include "core/block_reserve.h"

#include "core/block_list.h"

#include <new>
#include <system_error>

namespace quendrix {

BlockReserve::~BlockReserve() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (helper_.joinable())
        helper_.join();
    for (void* block : ready_)
        large_block::release(block);
}

void* BlockReserve::take() {
    {
        std::lock_guard lock(mutex_);
        ++taken_;
        if (taken_ == TAKEN_BEFORE_HELPER && !helper_.joinable()) {
            try {
                helper_ = std::thread([this] { keep_ready(); });
            } catch (const std::system_error&) {
                // no thread to be had: every block is allocated here
            }
        }
        if (!ready_.empty()) {
            void* block = ready_.back();
            ready_.pop_back();
            changed_.notify_all();
            return block;
        }
    }
    return large_block::allocate();
}

void BlockReserve::keep_ready() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || ready_.size() < READY_TARGET; });
            if (stopping_)
                return;
        }
        void* block = nullptr;
        try {
            block = large_block::allocate();
        } catch (const std::bad_alloc&) {
            return; // memory is short: the assembly allocates, and reports, on its own
        }
        // One write per small page brings every page in, cleared by the system.
        auto* bytes = static_cast<volatile unsigned char*>(block);
        for (std::size_t offset = 0; offset < large_block::SIZE; offset += 4096)
            bytes[offset] = 0;
        std::lock_guard lock(mutex_);
        ready_.push_back(block);
    }
}

} // namespace quendrix
