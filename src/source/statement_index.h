#pragma once
// What the dispatcher does with a statement word, found with one hash lookup over the
// statement words (source/statement_words.h) and every row of the instruction table. No
// word is in two groups, so one lookup gives the same answer as trying them in the
// dispatcher's order.

#include "source/statement_words.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quendrix {

// A statement word packed into two numbers, its first byte lowest, as the dispatcher builds
// it while it upper-cases the word: no statement word is longer than 16 characters, so a
// word compares with an entry in two comparisons. A longer word keeps its first 16.
struct WordKey {
    static constexpr std::size_t CAPACITY = 16;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::size_t length = 0; // of the whole word, also beyond CAPACITY

    constexpr void append(char c) {
        if (length < CAPACITY) {
            std::uint64_t& part = length < 8 ? low : high;
            part |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * (length % 8));
        }
        ++length;
    }
    static constexpr WordKey of(std::string_view word) {
        WordKey key;
        for (char c : word)
            key.append(c);
        return key;
    }
};

// The entry of an upper-cased statement word, or nullptr when the word is none of them.
// Every word that begins with "!INCRAW" has the entry of !INCRAW.
// The key's parts are passed one by one so that a key built in registers stays there.
const StatementWord* find_statement_word(std::uint64_t low, std::uint64_t high, std::size_t length);
inline const StatementWord* find_statement_word(const WordKey& word) {
    return find_statement_word(word.low, word.high, word.length);
}

// Every entry of the index, in the order they were added (for tools that list the words).
std::vector<const StatementWord*> indexed_statement_words();

} // namespace quendrix
