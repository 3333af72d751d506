#pragma once
// Memory for the stores that grow with the program: identifier records and their index,
// fixups and their names, the output image.
//
// ZeroedArray is a zero-filled array whose size is fixed when it is made. BlockList is a
// growing list of records in blocks of BLOCK_BYTES that never move, so a record's address
// stays valid and growing copies nothing. A store that has filled its first block is
// large: its further blocks ask for huge pages (core/zeroed_memory.h).

#include "core/zeroed_memory.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quendrix {

// The size of the blocks the growing stores take at a time: large enough that growing is
// rare. The system brings the pages of a block in as they are first touched, so a block
// costs the pages a store uses.
inline constexpr std::size_t BLOCK_BYTES = std::size_t{2} << 20;

template <typename T> class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    ZeroedArray() = default;
    // Throws std::bad_alloc when there is no memory for it.
    explicit ZeroedArray(std::size_t count, bool huge_pages = false)
        : items_(static_cast<T*>(allocate_zeroed(count * sizeof(T), huge_pages))), count_(count),
          huge_pages_(huge_pages) {}
    ~ZeroedArray() { release_zeroed(items_, count_ * sizeof(T), huge_pages_); }
    ZeroedArray(ZeroedArray&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), count_(std::exchange(other.count_, 0)),
          huge_pages_(other.huge_pages_) {}
    ZeroedArray& operator=(ZeroedArray&& other) noexcept {
        if (this != &other) {
            release_zeroed(items_, count_ * sizeof(T), huge_pages_);
            items_ = std::exchange(other.items_, nullptr);
            count_ = std::exchange(other.count_, 0);
            huge_pages_ = other.huge_pages_;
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
    T* items_ = nullptr;
    std::size_t count_ = 0;
    bool huge_pages_ = false;
};

template <typename T> class BlockList {
  public:
    static constexpr std::size_t PER_BLOCK = BLOCK_BYTES / sizeof(T);

    T& operator[](std::size_t i) { return blocks_[i / PER_BLOCK][i % PER_BLOCK]; }
    const T& operator[](std::size_t i) const { return blocks_[i / PER_BLOCK][i % PER_BLOCK]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& back() { return (*this)[size_ - 1]; }

    // Appends a record; throws std::bad_alloc when no memory is left.
    T& push_back(const T& record) {
        if (size_ == blocks_.size() * PER_BLOCK)
            blocks_.emplace_back(PER_BLOCK, !blocks_.empty());
        T& added = (*this)[size_++];
        added = record;
        return added;
    }

  private:
    std::vector<ZeroedArray<T>> blocks_;
    std::size_t size_ = 0;
};

} // namespace quendrix
