#pragma once
// Short texts (the names of fixups) stored one after the other in large blocks that never
// move, so that storing many of them costs no copy of the earlier ones and no allocation
// per text. A stored text lives as long as the arena.

#include "core/block_list.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace quendrix {

class TextArena {
  public:
    // Copies the text, with a terminator; returns where the copy is kept. Throws
    // std::bad_alloc when memory runs out or the arena would pass 4 GiB.
    std::uint32_t store(std::string_view text) {
        if (BLOCK_SIZE - used_ < text.size() + 1) {
            if (blocks_.size() == MAX_BLOCKS)
                throw std::bad_alloc();
            blocks_.emplace_back(BLOCK_SIZE);
            used_ = 0;
        }
        char* copy = blocks_.back().begin() + used_;
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        const auto place = static_cast<std::uint32_t>((blocks_.size() - 1) * BLOCK_SIZE + used_);
        used_ += text.size() + 1;
        return place;
    }
    // The terminated text stored at `place`.
    const char* at(std::uint32_t place) const {
        return blocks_[place / BLOCK_SIZE].begin() + place % BLOCK_SIZE;
    }

  private:
    static constexpr std::size_t BLOCK_SIZE = BLOCK_BYTES; // more than any text
    static constexpr std::size_t MAX_BLOCKS = (std::size_t{1} << 32) / BLOCK_SIZE;

    std::vector<ZeroedArray<char>> blocks_;
    std::size_t used_ = BLOCK_SIZE;
};

} // namespace quendrix
