#include "source/statement_index.h"

#include "symbols/identifier_table.h"

#include <array>
#include <vector>

namespace quendrix {
namespace {

// Open addressing over a power-of-two table, at most a quarter full.
class StatementIndex {
  public:
    StatementIndex() {
        add({"!ENDIF", WordClass::END_IF});
        add({"!IF", WordClass::IF});
        add({"?DB", WordClass::DATA, 0});
        add({"?DH", WordClass::DATA, 1});
        add({"?DW", WordClass::DATA, 2});
        add({"?PUSH", WordClass::STACK, 0});
        add({"?POP", WordClass::STACK, 1});
        for (const InstructionEntry& row : instruction_table())
            add({row.mnemonic, WordClass::INSTRUCTION, 0, &row});
        for (const NamedStatement& named : named_statements())
            add({named.word, WordClass::NAMED, 0, nullptr, named.handler});
    }

    const StatementWord* find(std::string_view word) const {
        for (std::size_t i = hash_name(word) & MASK;; i = (i + 1) & MASK) {
            const std::uint16_t entry = slots_[i];
            if (entry == 0)
                return nullptr;
            const StatementWord& candidate = words_[entry - 1];
            if (candidate.word == word)
                return &candidate;
        }
    }

  private:
    static constexpr std::size_t SLOTS = 1024;
    static constexpr std::size_t MASK = SLOTS - 1;

    void add(const StatementWord& word) {
        words_.push_back(word);
        std::size_t i = hash_name(word.word) & MASK;
        while (slots_[i] != 0)
            i = (i + 1) & MASK;
        slots_[i] = static_cast<std::uint16_t>(words_.size());
    }

    std::vector<StatementWord> words_;
    std::array<std::uint16_t, SLOTS> slots_{}; // entry number + 1; 0 marks a free slot
};

} // namespace

const StatementWord* find_statement_word(std::string_view word) {
    static const StatementIndex index;
    return index.find(word);
}

} // namespace quendrix
