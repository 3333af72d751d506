#pragma once
// Zero-filled memory for the stores that grow with the program. Memory asked for in huge
// pages comes, where the system offers them, in pages of 2 MiB: a store that fills much
// memory then takes one page fault per 2 MiB instead of one per 4 KiB. Elsewhere, and
// when the system declines, it is plain memory. Only stores that will fill what they ask
// for should ask for huge pages: a huge page is resident as a whole once touched.

#include <cstddef>

namespace quendrix {

inline constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{2} << 20;

// Throws std::bad_alloc when there is no memory.
void* allocate_zeroed(std::size_t bytes, bool huge_pages);
// Releases what allocate_zeroed returned, with the same arguments.
void release_zeroed(void* memory, std::size_t bytes, bool huge_pages);

} // namespace quendrix
