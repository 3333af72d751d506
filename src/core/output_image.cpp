/*
 * Gives the sparse image its page lookup, its bulk writes and its output to a file. Writes go
 * through one cached page, and select_page replaces it whenever an offset falls in another page,
 * creating that page on first use. write and patch share one loop and differ only in that write
 * moves the output position. The const functions read the page map directly and leave the cache
 * alone.
 */
#include "core/output_image.h"

#include <algorithm>
#include <cstring>

namespace quendrix {

void OutputImage::select_page(std::uint64_t index) {
    cached_index_ = index;
    std::uint8_t*& page = pages_[index];
    // A new index enters the map as a null pointer, which marks a page without memory.
    if (page == nullptr) {
        constexpr std::size_t PAGES_PER_BLOCK = BLOCK_BYTES / PAGE_SIZE;
        if (pages_left_ == 0) {
            page_blocks_.emplace_back(BLOCK_BYTES, !page_blocks_.empty()); // zero-filled
            pages_left_ = PAGES_PER_BLOCK;
        }
        page = page_blocks_.back().begin() + (PAGES_PER_BLOCK - pages_left_) * PAGE_SIZE;
        --pages_left_;
    }
    cached_page_ = page;
}

void OutputImage::write(const std::uint8_t* data, std::size_t count) {
    patch(position_, data, count);
    position_ += count;
}

void OutputImage::patch(std::uint64_t offset, const std::uint8_t* data, std::size_t count) {
    size_ = std::max(size_, offset + count);
    while (count > 0) {
        if ((offset >> PAGE_BITS) != cached_index_)
            select_page(offset >> PAGE_BITS);
        std::uint64_t in_page = offset & PAGE_MASK;
        // A chunk ends at the page's end: 10 bytes at offset 65530 put 6 in page 0 and 4 in page
        // 1.
        std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, PAGE_SIZE - in_page));
        std::memcpy(cached_page_ + in_page, data, chunk);
        data += chunk;
        count -= chunk;
        offset += chunk;
    }
}

std::uint8_t OutputImage::at(std::uint64_t offset) const {
    auto it = pages_.find(offset >> PAGE_BITS);
    return it == pages_.end() ? 0 : it->second[offset & PAGE_MASK];
}

bool OutputImage::write_to(std::FILE* file) const {
    const std::uint64_t size = this->size();
    std::uint64_t file_position = 0;
    for (const auto& [index, page] : pages_) {
        std::uint64_t start = index << PAGE_BITS;
        // The map is ordered by index, so the later pages start past the size too.
        if (start >= size)
            break;
        std::uint64_t length = std::min(PAGE_SIZE, size - start);
        // Adjacent pages need no seek.
        if (start != file_position && std::fseek(file, static_cast<long>(start), SEEK_SET) != 0)
            return false;
        if (std::fwrite(page, 1, length, file) != length)
            return false;
        file_position = start + length;
    }
    return std::fflush(file) == 0;
}

} // namespace quendrix
