#pragma once
// Memory for the stores that grow with the program: identifier records and their index,
// fixups and their names, the output image. It comes straight from the system in large
// blocks of 2 MiB, so that growing a store is rare and copies nothing; the system brings
// in the pages of a block as they are first touched.
//
// BlockList is a growing list of records in such blocks; the blocks never move, so a
// record's address stays valid and growing copies nothing.

#include "core/block_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quendrix {

namespace large_block {
inline constexpr std::size_t SIZE = std::size_t{2} << 20;
// SMALL: the system clears each small page when it is first touched, so a block costs the
// pages it uses. HUGE: aligned and advised so that the system may back the block with huge
// pages, which are cleared whole but spare the address translation of random reads.
enum class Pages { SMALL, HUGE };
// Zero-filled memory of `bytes` bytes (a multiple of SIZE); throws std::bad_alloc when
// there is none.
void* allocate(std::size_t bytes = SIZE, Pages pages = Pages::SMALL);
void release(void* block, std::size_t bytes = SIZE);
// Brings every page of new memory in, writable, at once. For memory that is read at random
// before it is written: an untouched page that is read is first mapped to the system's
// shared zero page, and its copy at the first write makes every other thread of the
// process drop its address translations.
void prefault(void* memory, std::size_t bytes);
// Brings every page of new memory in by writing to each: slower per page than prefault,
// but each fault locks only this block's mapping, where prefault holds the lock of the
// whole address space, so that another thread's mmap waits for it and every page fault
// of the process then waits behind that mmap.
void touch(void* memory, std::size_t bytes);
// Small-page memory for its first use: allocated, and prefaulted for one AT_RANDOM.
inline void* allocate_for(FirstUse use, std::size_t bytes = SIZE) {
    void* memory = allocate(bytes);
    if (use == FirstUse::AT_RANDOM)
        prefault(memory, bytes);
    return memory;
}
} // namespace large_block

// A zero-filled array whose size is fixed when it is made. One of SIZE bytes or more is
// made of large blocks (from the reserve, when one is given); a smaller one comes from the
// ordinary heap.
template <typename T> class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    ZeroedArray() = default;
    explicit ZeroedArray(std::size_t count, BlockReserve* reserve = nullptr,
                         FirstUse use = FirstUse::IN_ORDER)
        : count_(count), bytes_(count * sizeof(T)) {
        if (bytes_ >= large_block::SIZE) {
            bytes_ = (bytes_ + large_block::SIZE - 1) / large_block::SIZE * large_block::SIZE;
            items_ =
                static_cast<T*>(reserve == nullptr ? large_block::allocate_for(use, bytes_)
                                : bytes_ == large_block::SIZE ? reserve->take(use)
                                                              : reserve->take_area(bytes_, use));
        } else {
            // For AT_RANDOM, malloc and an explicit clear, which writes in every page: the
            // compiler drops a clear that follows calloc, which leaves new pages unwritten.
            items_ = static_cast<T*>(use == FirstUse::AT_RANDOM ? std::malloc(bytes_)
                                                                : std::calloc(count, sizeof(T)));
            if (items_ == nullptr && count > 0)
                throw std::bad_alloc();
            if (use == FirstUse::AT_RANDOM && items_ != nullptr)
                std::memset(static_cast<void*>(items_), 0, bytes_);
        }
    }
    ~ZeroedArray() { release(); }
    ZeroedArray(ZeroedArray&& other) noexcept { *this = std::move(other); }
    ZeroedArray& operator=(ZeroedArray&& other) noexcept {
        if (this != &other) {
            release();
            items_ = std::exchange(other.items_, nullptr);
            count_ = std::exchange(other.count_, 0);
            bytes_ = std::exchange(other.bytes_, 0);
        }
        return *this;
    }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

  private:
    void release() {
        if (items_ == nullptr)
            return;
        if (bytes_ >= large_block::SIZE)
            large_block::release(items_, bytes_);
        else
            std::free(items_);
        items_ = nullptr;
    }

    T* items_ = nullptr;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
};

template <typename T> class BlockList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    static constexpr std::size_t PER_BLOCK = large_block::SIZE / sizeof(T);

    // New blocks come from the reserve when one is given.
    explicit BlockList(BlockReserve* reserve = nullptr) : reserve_(reserve) {}

    T& operator[](std::size_t i) { return blocks_[i / PER_BLOCK].get()[i % PER_BLOCK]; }
    const T& operator[](std::size_t i) const { return blocks_[i / PER_BLOCK].get()[i % PER_BLOCK]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& back() { return (*this)[size_ - 1]; }

    // Appends a record; throws std::bad_alloc when no memory is left.
    T& push_back(const T& record) {
        if (size_ == blocks_.size() * PER_BLOCK)
            blocks_.emplace_back(
                static_cast<T*>(reserve_ != nullptr ? reserve_->take() : large_block::allocate()));
        T& added = (*this)[size_++];
        added = record;
        return added;
    }

  private:
    struct Release {
        void operator()(T* block) const { large_block::release(block); }
    };
    BlockReserve* reserve_;
    std::vector<std::unique_ptr<T, Release>> blocks_;
    std::size_t size_ = 0;
};

} // namespace quendrix
