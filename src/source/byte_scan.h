#pragma once
// Sixteen bytes of a line at a time: the lexer finds the bytes it stops at and upper-cases
// the bytes before them with a few vector operations instead of a test per byte (SSE2,
// which every x86-64 processor has; elsewhere a plain loop gives the same results).
// A block may reach past the line's terminator: the line buffers keep LINE_SLACK bytes
// after every line, and a store leaves every byte from the stop on as it was.

#include "core/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

// A build may ask for the plain form (QUENDRIX_PLAIN_SCAN), so that it is tested too.
#if defined(__SSE2__) && !defined(QUENDRIX_PLAIN_SCAN)
#define QUENDRIX_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace quendrix::byte_scan {

// One bit per byte of a block, bit i for byte i.
using Marks = std::uint32_t;
inline constexpr unsigned BLOCK = 16;
inline constexpr Marks ALL = (Marks{1} << BLOCK) - 1;

inline unsigned first(Marks marks) {
    return static_cast<unsigned>(std::countr_zero(marks));
}
inline unsigned last(Marks marks) {
    return 31 - static_cast<unsigned>(std::countl_zero(marks));
}
// The marks of the first `n` bytes of a block (n from 0 to BLOCK).
inline Marks first_bytes(unsigned n) {
    return (Marks{1} << n) - 1;
}

// BLOCK bytes from PREFIX_BYTES + BLOCK - n: n bytes of 0xFF, then zeros.
alignas(16) inline constexpr unsigned char PREFIX_BYTES[2 * BLOCK] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

class Block {
  public:
    explicit Block(const char* p) {
#if defined(QUENDRIX_SCAN_SSE2)
        bytes_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
#else
        std::memcpy(bytes_, p, BLOCK);
#endif
    }

    // The bytes equal to any of the characters.
    template <typename... Chars> Marks marks(Chars... chars) const {
#if defined(QUENDRIX_SCAN_SSE2)
        __m128i equal = _mm_setzero_si128();
        ((equal = _mm_or_si128(equal, _mm_cmpeq_epi8(bytes_, _mm_set1_epi8(chars)))), ...);
        return static_cast<Marks>(_mm_movemask_epi8(equal));
#else
        Marks found = 0;
        for (unsigned i = 0; i < BLOCK; ++i)
            if (((bytes_[i] == chars) || ...))
                found |= Marks{1} << i;
        return found;
#endif
    }
    Marks blanks() const {
        return marks(' ', '\t');
    }

    // Stores the block at `p` with the a..z among its first `n` bytes upper-cased and the
    // other bytes as they are.
    void store_upper_cased(char* p, unsigned n) const {
#if defined(QUENDRIX_SCAN_SSE2)
        // a..z moved to the bottom of the signed range: one comparison finds them.
        const __m128i shifted = _mm_add_epi8(bytes_, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
        const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
        const __m128i within =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(PREFIX_BYTES + BLOCK - n));
        const __m128i change = _mm_and_si128(_mm_and_si128(lower, within), _mm_set1_epi8(0x20));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_sub_epi8(bytes_, change));
#else
        for (unsigned i = 0; i < n; ++i)
            p[i] = upcase(static_cast<char>(bytes_[i]));
#endif
    }

  private:
#if defined(QUENDRIX_SCAN_SSE2)
    __m128i bytes_;
#else
    unsigned char bytes_[BLOCK];
#endif
};

// Upper-cases the bytes from `p` up to the first one equal to one of the characters, and
// returns where that one lies. The characters must include '\0'.
template <typename... Chars> char* upcase_until(char* p, Chars... stops) {
    for (;; p += BLOCK) {
        const Block block(p);
        const Marks found = block.marks(stops...);
        const unsigned n = found != 0 ? first(found) : BLOCK;
        block.store_upper_cased(p, n);
        if (found != 0)
            return p + n;
    }
}

// The first byte from `p` on that equals one of the characters, which must include '\0'.
template <typename... Chars> char* find_first(char* p, Chars... stops) {
    for (;; p += BLOCK)
        if (const Marks found = Block(p).marks(stops...))
            return p + first(found);
}

// The first byte from `p` on that is not a blank (the terminator is not one).
inline char* skip_blank_run(char* p) {
    for (;; p += BLOCK)
        if (const Marks others = ~Block(p).blanks() & ALL)
            return p + first(others);
}

} // namespace quendrix::byte_scan
