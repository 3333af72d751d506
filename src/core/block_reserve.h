#pragma once
// Large blocks (core/block_list.h) made ready ahead of need. The system clears each page
// of new memory when it is first touched, and in a large run that clearing is a good part
// of the time. Once a run has taken a few blocks, a helper thread keeps a few more mapped
// and touched, so that the assembly finds their pages present. Nothing else changes: a
// block from the reserve is the same zero-filled block that large_block::allocate gives,
// and when none is ready (or the helper could get no memory) `take` allocates one itself.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace quendrix {

class BlockReserve {
  public:
    BlockReserve() = default;
    ~BlockReserve(); // stops the helper and releases the blocks still kept
    BlockReserve(const BlockReserve&) = delete;
    BlockReserve& operator=(const BlockReserve&) = delete;

    // A zero-filled block of large_block::SIZE bytes, released with large_block::release.
    // Throws std::bad_alloc when there is no memory for one.
    void* take();

  private:
    // Blocks taken before the helper starts: small runs never start it.
    static constexpr std::size_t TAKEN_BEFORE_HELPER = 4;
    // Blocks kept ready.
    static constexpr std::size_t READY_TARGET = 4;

    void keep_ready();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<void*> ready_;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::thread helper_;
};

} // namespace quendrix
