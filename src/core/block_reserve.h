#pragma once
// Large blocks (core/block_list.h) made ready ahead of need. The system clears each page
// of new memory when it is first touched, and in a large run that clearing is a good part
// of the time. Once a run has taken a few blocks, a helper thread keeps a few more mapped
// and touched, so that the assembly finds their pages present; on request it also
// prepares one larger area (the next, doubled identifier index). Nothing else changes: a
// block from the reserve is the same zero-filled memory that large_block::allocate gives,
// and when none is ready (or the helper could get no memory) it is allocated on the spot.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace quendrix {

// How new memory is first used: filled from its start, or read and written at random (an
// index), which is worth bringing in at once (large_block::prefault).
enum class FirstUse { IN_ORDER, AT_RANDOM };

class BlockReserve {
  public:
    BlockReserve() = default;
    ~BlockReserve(); // stops the helper and releases the blocks still kept
    BlockReserve(const BlockReserve&) = delete;
    BlockReserve& operator=(const BlockReserve&) = delete;

    // A zero-filled block of large_block::SIZE bytes, released with large_block::release.
    // Throws std::bad_alloc when there is no memory for one. One that is not ready is
    // allocated on the spot and, for a first use AT_RANDOM, prefaulted.
    void* take(FirstUse use = FirstUse::IN_ORDER);
    // Asks for an area of `bytes` (a multiple of large_block::SIZE) to be prepared for a
    // later take_area of the same size.
    void prepare_area(std::size_t bytes);
    // A zero-filled area of `bytes`, released with large_block::release(area, bytes).
    void* take_area(std::size_t bytes, FirstUse use = FirstUse::IN_ORDER);
    // Whether an area of `bytes` was asked for and the helper is still preparing it: a
    // caller that can go on without it for a while need not have it cleared on the spot.
    bool area_coming(std::size_t bytes) const {
        return area_coming_.load(std::memory_order_relaxed) == bytes;
    }
    // Starts the helper now instead of after the first few blocks: for a run that is known
    // to grow large (it reads a large source file), so that its first blocks are ready too.
    void start_early();
    // Ends the helper: nothing more is made ready, and the blocks still ready are handed out
    // first. Once the assembly needs no more blocks, the process's memory is then released
    // without making the helper's processor drop its address translations.
    void stop();

  private:
    // Blocks taken before the helper starts: small runs never start it.
    static constexpr std::size_t TAKEN_BEFORE_HELPER = 4;
    // Blocks kept ready: the helper makes one far faster than the assembly fills one, and
    // the blocks still ready at the end were touched for nothing.
    static constexpr std::size_t READY_TARGET = 2;

    void keep_ready();
    void start_helper(); // with mutex_ held
    // Brings the pages of new memory in a block at a time, so that a stop waits for one
    // block at the most, not for the rest of a large area. False when stopped first.
    bool touch_unless_stopping(void* memory, std::size_t bytes) const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<void*> ready_;
    std::size_t taken_ = 0;
    bool early_ = false;                      // start_early was called
    std::size_t area_wanted_ = 0;             // bytes of an area asked for and not prepared yet
    std::atomic<std::size_t> area_coming_{0}; // area_wanted_ while the helper prepares it
    void* area_ = nullptr;                    // a prepared area, of area_bytes_
    std::size_t area_bytes_ = 0;
    std::atomic<bool> stopping_{false}; // set with mutex_ held; read without it while touching
    std::thread helper_;
};

} // namespace quendrix
