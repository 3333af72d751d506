#include "core/block_list.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quendrix::large_block {

#if defined(__linux__)

void* allocate(std::size_t bytes) {
    // Small pages, cleared by the system one at a time as they are first touched: a block
    // that is only partly used costs only the pages it uses. (Huge pages are cleared
    // whole, and a host that takes back free memory hands them out cold, which made them
    // several times slower here.)
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void release(void* block, std::size_t bytes) {
    munmap(block, bytes);
}

#else

void* allocate(std::size_t bytes) {
    void* block = std::calloc(1, bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void release(void* block, std::size_t) {
    std::free(block);
}

#endif

} // namespace quendrix::large_block
