/*
 * Hands out and takes back zero-filled memory, from the C heap or, on Linux, from a private
 * anonymous mapping aligned to huge pages. Releasing picks its path from the size and the flag
 * alone, so both must be the values used to allocate. On other systems the flag is ignored.
 */
#include "core/zeroed_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quendrix {

#if defined(__linux__)
namespace {

// Rounds up to a multiple of 2 MiB: 3 MiB becomes 4 MiB.
std::size_t whole_huge_pages(std::size_t bytes) {
    return (bytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
}

} // namespace

void* allocate_zeroed(std::size_t bytes, bool huge_pages) {
    if (!huge_pages || bytes == 0) {
        void* memory = std::calloc(bytes, 1);
        // calloc may return null for zero bytes, which is no failure.
        if (memory == nullptr && bytes > 0)
            throw std::bad_alloc();
        return memory;
    }
    // A mapping one huge page longer than needed holds an aligned run of whole huge pages;
    // the ends around it are given back.
    const std::size_t length = whole_huge_pages(bytes);
    void* mapped = ::mmap(nullptr, length + HUGE_PAGE_BYTES, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
    // The outer remainder keeps an aligned start where it is; a start 0.5 MiB past a boundary
    // moves up 1.5 MiB.
    char* const aligned = start + (HUGE_PAGE_BYTES - address % HUGE_PAGE_BYTES) % HUGE_PAGE_BYTES;
    // munmap refuses a zero length, so an empty head is skipped; the tail always has bytes, as the
    // head is shorter than one huge page.
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    ::munmap(aligned + length, static_cast<std::size_t>(start + HUGE_PAGE_BYTES - aligned));
    ::madvise(aligned, length, MADV_HUGEPAGE); // a request: refused, the pages stay small
    return aligned;
}

void release_zeroed(void* memory, std::size_t bytes, bool huge_pages) {
    if (!huge_pages || bytes == 0)
        std::free(memory);
    else
        ::munmap(memory, whole_huge_pages(bytes));
}

#else

void* allocate_zeroed(std::size_t bytes, bool) {
    void* memory = std::calloc(bytes, 1);
    if (memory == nullptr && bytes > 0)
        throw std::bad_alloc();
    return memory;
}

void release_zeroed(void* memory, std::size_t, bool) {
    std::free(memory);
}

#endif

} // namespace quendrix
