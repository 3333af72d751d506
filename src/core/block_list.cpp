#include "core/block_list.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quendrix::large_block {

#if defined(__linux__)

void* allocate(std::size_t bytes, Pages pages) {
    if (pages == Pages::SMALL) {
        void* block =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return block;
    }
    // Map one block more than needed and keep the aligned part inside it.
    const std::size_t span = bytes + SIZE;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + SIZE - 1) & ~(SIZE - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (aligned + bytes < start + span)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + span - aligned - bytes);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, bytes, MADV_HUGEPAGE); // advice only: without it the memory still works
    return block;
}

void release(void* block, std::size_t bytes) {
    munmap(block, bytes);
}

void touch(void* memory, std::size_t bytes) {
    // One write per small page: the memory is new, so its bytes are all zero already.
    auto* at = static_cast<volatile unsigned char*>(memory);
    for (std::size_t offset = 0; offset < bytes; offset += 4096)
        at[offset] = 0;
}

void prefault(void* memory, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    if (madvise(memory, bytes, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    touch(memory, bytes);
}

#else

void* allocate(std::size_t bytes, Pages) {
    void* block = std::calloc(1, bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void release(void* block, std::size_t) {
    std::free(block);
}

void touch(void*, std::size_t) {} // calloc'ed: nothing to gain
void prefault(void*, std::size_t) {}

#endif

} // namespace quendrix::large_block
