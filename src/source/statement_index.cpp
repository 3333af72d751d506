#include "source/statement_index.h"

#include <array>
#include <vector>

namespace quendrix {
namespace {

// Open addressing over a power-of-two table, at most a quarter full.
class StatementIndex {
  public:
    // Built once, out of line: the lookup is inlined into the lexer, the building is not.
    [[gnu::noinline, gnu::cold]] StatementIndex() {
        for (const StatementWord& word : statement_words()) {
            const std::size_t entry = add(word);
            if (word.word_class == WordClass::QUOTED && word.quoted == QuotedStatement::INCRAW)
                incraw_ = entry;
        }
        for (const InstructionEntry& row : instruction_table())
            add({row.mnemonic, WordClass::INSTRUCTION, {}, {}, {}, &row});
    }

    const StatementWord* find(const WordKey& word) const {
        if (word.length <= WordKey::CAPACITY) {
            for (std::size_t i = slot_of(word);; i = (i + 1) & MASK) {
                const std::uint16_t entry = slots_[i];
                if (entry == 0)
                    break;
                const Entry& candidate = words_[entry - 1];
                if (candidate.key.low == word.low && candidate.key.high == word.high &&
                    candidate.key.length == word.length)
                    return &candidate.word;
            }
        }
        // The one rule of a prefix: every word that begins with !INCRAW is !INCRAW. Only the
        // words that no entry has come this far.
        constexpr WordKey PREFIX = WordKey::of(INCRAW);
        constexpr std::uint64_t PREFIX_MASK = (std::uint64_t{1} << (8 * INCRAW.size())) - 1;
        if (word.length >= INCRAW.size() && (word.low & PREFIX_MASK) == PREFIX.low)
            return &words_[incraw_].word;
        return nullptr;
    }

    std::vector<const StatementWord*> words() const {
        std::vector<const StatementWord*> all;
        for (const Entry& entry : words_)
            all.push_back(&entry.word);
        return all;
    }

  private:
    static constexpr std::string_view INCRAW = "!INCRAW";
    static_assert(INCRAW.size() < 8, "the prefix lies in a key's low part");

    static constexpr std::size_t SLOTS = 1024;
    static constexpr std::size_t MASK = SLOTS - 1;

    struct Entry {
        WordKey key;
        StatementWord word;
    };

    static std::size_t slot_of(const WordKey& key) {
        const std::uint64_t h =
            (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xBF58476D1CE4E5B9ull);
        return static_cast<std::size_t>(h >> 40) & MASK;
    }

    // Returns the entry's number.
    std::size_t add(const StatementWord& word) {
        words_.push_back({WordKey::of(word.word), word});
        std::size_t i = slot_of(words_.back().key);
        while (slots_[i] != 0)
            i = (i + 1) & MASK;
        slots_[i] = static_cast<std::uint16_t>(words_.size());
        return words_.size() - 1;
    }

    std::vector<Entry> words_;
    std::size_t incraw_ = 0;                   // the entry of !INCRAW
    std::array<std::uint16_t, SLOTS> slots_{}; // entry number + 1; 0 marks a free slot
};

const StatementIndex& statement_index() {
    static const StatementIndex index;
    return index;
}

} // namespace

const StatementWord* find_statement_word(std::uint64_t low, std::uint64_t high,
                                         std::size_t length) {
    return statement_index().find({low, high, length});
}

std::vector<const StatementWord*> indexed_statement_words() {
    return statement_index().words();
}

} // namespace quendrix
