/*
 * Recomputes, in one pass over the aliases, the summaries that lookups read after a write has
 * marked them stale.
 */
#include "symbols/register_alias_table.h"

namespace quendrix {

void RegisterAliasTable::rebuild() const {
    present_ = 0;
    first_chars_ = {};
    stack_pointer_ = -1;
    for (int i = 0; i < SIZE; ++i) {
        const std::string& alias = aliases_[i];
        first_of_[i] = alias.empty() ? '\0' : alias[0];
        if (alias.empty())
            continue;
        if (stack_pointer_ < 0 && alias == "SP")
            stack_pointer_ = i;
        present_ |= std::uint32_t{1} << i;
        const auto byte = static_cast<unsigned char>(alias[0]);
        // The top two bits choose the word: 'S' (83) sets bit 19 of word 1.
        first_chars_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
    stale_ = false;
}

} // namespace quendrix
