#pragma once
// The fixups made lately, by the hash of their names. A name that a forward reference
// names is mostly defined a few lines later (`.done`, the next function): its definition
// finds its fixups here and gives them its record, so that the pass at the end of the run
// need not look the name up again. The pass still patches every fixup, in its order, with
// the record's value at the end of the run; a fixup whose name is defined later than its
// last SIZE successors keeps no record and is looked up as before.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quendrix {

class RecentFixups {
  public:
    static constexpr std::size_t SIZE = 16;

    // Notes fixup number `fixup` (its place among the run's fixups) under its name's hash.
    void note(std::uint32_t name_hash, std::size_t fixup) {
        if (fixup >= NONE)
            return; // out of reach of the notes; looked up at the end
        hashes_[next_] = name_hash;
        fixups_[next_] = static_cast<std::uint32_t>(fixup);
        next_ = (next_ + 1) % SIZE;
    }

    // Calls `found(fixup)` for every fixup noted under this hash, and forgets it. The hash
    // alone is no proof: `found` compares the names.
    template <typename Found> void take(std::uint32_t name_hash, Found found) {
        for (std::uint32_t matches = matching(name_hash); matches != 0; matches &= matches - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(matches));
            if (fixups_[i] == NONE)
                continue;
            found(static_cast<std::size_t>(fixups_[i]));
            fixups_[i] = NONE;
        }
    }

  private:
    static constexpr std::uint32_t NONE = UINT32_MAX;

    // Bit i for each hashes_[i] equal to the hash. Every definition asks: with SSE2, which
    // every x86-64 processor has, four comparisons of four entries; elsewhere a loop.
    std::uint32_t matching(std::uint32_t name_hash) const {
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi32(static_cast<int>(name_hash));
        std::uint32_t matches = 0;
        for (std::size_t i = 0; i < SIZE; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&hashes_[i]));
            const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)));
            matches |= static_cast<std::uint32_t>(equal) << i;
        }
        return matches;
#else
        std::uint32_t matches = 0;
        for (std::size_t i = 0; i < SIZE; ++i)
            matches |= static_cast<std::uint32_t>(hashes_[i] == name_hash) << i;
        return matches;
#endif
    }

    std::array<std::uint32_t, SIZE> hashes_{};
    std::array<std::uint32_t, SIZE> fixups_ = [] {
        std::array<std::uint32_t, SIZE> none{};
        none.fill(NONE);
        return none;
    }();
    std::size_t next_ = 0;
};

} // namespace quendrix
