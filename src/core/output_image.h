#pragma once
// The output file's bytes, kept in memory while the run assembles.
//
// The image is a sparse set of fixed-size pages, so seeking or patching anywhere (the
// fixup pass, the frame-size patch of ?PUSH, ROM patching) costs no system call, and
// memory grows with the bytes written rather than with the offsets reached. The pages are
// cut from blocks (core/block_list.h). `write_to` stores the image in the emptied output
// file at the end of the run; bytes never written inside the image read as zero (the file
// may be sparse there), and the file ends at the last byte written.

#include "core/block_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace quendrix {

class OutputImage {
  public:
    // Writes one byte at the output position and advances the position.
    void put(std::uint8_t byte) {
        if ((position_ >> PAGE_BITS) != cached_index_)
            select_page();
        cached_page_[position_ & PAGE_MASK] = byte;
        ++position_;
        if (position_ > size_)
            size_ = position_;
    }
    // Writes two bytes, the low byte of `half` first. Always inlined: every instruction
    // goes through it, and its common case is two stores.
    [[gnu::always_inline]] void put_half(std::uint16_t half) {
        if ((position_ >> PAGE_BITS) == cached_index_ && (position_ & PAGE_MASK) != PAGE_MASK) {
            std::uint8_t* at = cached_page_ + (position_ & PAGE_MASK);
            at[0] = static_cast<std::uint8_t>(half);
            at[1] = static_cast<std::uint8_t>(half >> 8);
            position_ += 2; // the size follows from the position (size())
            return;
        }
        put(static_cast<std::uint8_t>(half));
        put(static_cast<std::uint8_t>(half >> 8));
    }
    void write(const std::uint8_t* data, std::size_t count);

    // Writes bytes at an offset without moving the output position (fixups, the frame
    // size of ?PUSH). Halfwords and words go low byte first. Inline for the common case,
    // a patch that lies in the cached page.
    [[gnu::always_inline]] void patch_half(std::uint64_t offset, std::uint16_t half) {
        if (std::uint8_t* at = cached_bytes(offset, 2)) {
            at[0] = static_cast<std::uint8_t>(half);
            at[1] = static_cast<std::uint8_t>(half >> 8);
            size_ = std::max(size_, offset + 2);
            return;
        }
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(half),
                                       static_cast<std::uint8_t>(half >> 8)};
        patch(offset, bytes, sizeof bytes);
    }
    [[gnu::always_inline]] void patch_word(std::uint64_t offset, std::uint32_t word) {
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
        if (std::uint8_t* at = cached_bytes(offset, 4)) {
            std::memcpy(at, bytes, sizeof bytes);
            size_ = std::max(size_, offset + 4);
            return;
        }
        patch(offset, bytes, sizeof bytes);
    }
    void patch(std::uint64_t offset, const std::uint8_t* data, std::size_t count);

    std::uint64_t position() const { return position_; }
    void seek(std::uint64_t position) {
        size_ = size();
        position_ = seek_base_ = position;
    }
    // One past the highest offset ever written: the length of the output file.
    std::uint64_t size() const {
        return position_ > seek_base_ && position_ > size_ ? position_ : size_;
    }
    // The byte at an offset (0 where nothing was written); for tests and tools.
    std::uint8_t at(std::uint64_t offset) const;

    // Writes the image into an open, empty binary file from offset 0, skipping the pages
    // never written; returns false when a write or seek fails.
    bool write_to(std::FILE* file) const;

  private:
    static constexpr unsigned PAGE_BITS = 16;
    static constexpr std::uint64_t PAGE_SIZE = std::uint64_t{1} << PAGE_BITS;
    static constexpr std::uint64_t PAGE_MASK = PAGE_SIZE - 1;

    // Where `count` bytes from `offset` lie when they are all in the cached page, or nullptr.
    std::uint8_t* cached_bytes(std::uint64_t offset, std::uint64_t count) const {
        if ((offset >> PAGE_BITS) != cached_index_ || (offset & PAGE_MASK) > PAGE_SIZE - count)
            return nullptr;
        return cached_page_ + (offset & PAGE_MASK);
    }
    // Makes the page of the output position, or of the page index, the cached one.
    void select_page() { select_page(position_ >> PAGE_BITS); }
    void select_page(std::uint64_t index);

    std::map<std::uint64_t, std::uint8_t*> pages_;
    std::vector<ZeroedArray<std::uint8_t>> page_blocks_; // the memory of the pages
    std::size_t pages_left_ = 0;                         // in the last of them
    std::uint64_t cached_index_ = UINT64_MAX;
    std::uint8_t* cached_page_ = nullptr;
    std::uint64_t position_ = 0;
    // The size: at least size_, and the position too when writes have moved it past where
    // the last seek put it (seek_base_), so that the writes need not keep size_ up to date.
    // A patch raises size_ to its end.
    std::uint64_t size_ = 0;
    std::uint64_t seek_base_ = 0;
};

} // namespace quendrix
