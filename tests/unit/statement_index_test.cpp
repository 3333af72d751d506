// The one lookup of statement words: every word that the dispatcher knows, by its group.

#include "encode/instruction_table.h"
#include "source/statement_index.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

// Goes through WordKey::of, so each test covers the making of the key as well as the lookup; null
// means that the word is not known.
const StatementWord* find(std::string_view word) {
    return find_statement_word(WordKey::of(word));
}

TEST(StatementIndex, EveryInstructionRowIsFoundByItsOwnMnemonic) {
    for (const InstructionEntry& row : instruction_table()) {
        const StatementWord* found = find(row.mnemonic);
        ASSERT_NE(found, nullptr) << row.mnemonic;
        EXPECT_EQ(found->word_class, WordClass::INSTRUCTION) << row.mnemonic;
        // Compares addresses, not contents: the entry must point at the row in the table itself.
        // Two rows with one mnemonic would fail here, since a lookup gives a single entry.
        EXPECT_EQ(found->instruction, &row) << row.mnemonic;
    }
}

TEST(StatementIndex, EveryStatementWordIsFoundWithItsEntry) {
    for (const StatementWord& word : statement_words()) {
        const StatementWord* found = find(word.word);
        ASSERT_NE(found, nullptr) << word.word;
        EXPECT_EQ(found->word_class, word.word_class) << word.word;
        EXPECT_EQ(found->handler, word.handler) << word.word;
    }
}

TEST(StatementIndex, TheWordsOfTheDispatcherItself) {
    // Fields that a row leaves out keep their defaults and are compared too. The ?PUSH row, for
    // example, also requires that data_size and quoted are unset, so a value left in the wrong
    // field is caught.
    struct {
        const char* word;
        StatementWord expected; // the word aside
    } words[] = {
        {"!ENDIF", {{}, WordClass::END_IF}},
        {"!IF", {{}, WordClass::IF}},
        {"?CSTRING", {{}, WordClass::QUOTED, {}, {}, QuotedStatement::CSTRING}},
        {"!INCLUDE", {{}, WordClass::QUOTED, {}, {}, QuotedStatement::INCLUDE}},
        {"?PSTRING", {{}, WordClass::QUOTED, {}, {}, QuotedStatement::PSTRING}},
        {"?STRING", {{}, WordClass::QUOTED, {}, {}, QuotedStatement::STRING}},
        {"!INCRAW", {{}, WordClass::QUOTED, {}, {}, QuotedStatement::INCRAW}},
        {"?DB", {{}, WordClass::DATA, DataSize::BYTE}},
        {"?DH", {{}, WordClass::DATA, DataSize::HALF}},
        {"?DW", {{}, WordClass::DATA, DataSize::WORD}},
        {"?PUSH", {{}, WordClass::STACK, {}, StackMacro::PUSH}},
        {"?POP", {{}, WordClass::STACK, {}, StackMacro::POP}},
    };
    for (const auto& w : words) {
        const StatementWord* found = find(w.word);
        ASSERT_NE(found, nullptr) << w.word;
        EXPECT_EQ(found->word_class, w.expected.word_class) << w.word;
        EXPECT_EQ(found->data_size, w.expected.data_size) << w.word;
        EXPECT_EQ(found->stack_macro, w.expected.stack_macro) << w.word;
        EXPECT_EQ(found->quoted, w.expected.quoted) << w.word;
    }
}

// !INCRAW is a prefix: the character after it is the size letter, whatever follows it.
TEST(StatementIndex, EveryWordThatBeginsWithIncrawIsIncraw) {
    const StatementWord* incraw = find("!INCRAW");
    ASSERT_NE(incraw, nullptr);
    // All of these must give the very entry of the bare word, even with an X as the next character
    // or with a tail too long for a key.
    for (const char* word : {"!INCRAWB", "!INCRAWH", "!INCRAWW", "!INCRAWX", "!INCRAWBIG",
                             "!INCRAWW_AND_A_WORD_LONGER_THAN_A_KEY"})
        EXPECT_EQ(find(word), incraw) << word;
    // The prefix has to be complete and start with '!'. !INCLUDEX shows that !INCLUDE, though also
    // a quoted statement, is matched only as a whole word.
    for (const char* word : {"!INCRA", "INCRAW", "!INCLUDEX", "?INCRAW"})
        EXPECT_EQ(find(word), nullptr) << word;
}

TEST(StatementIndex, WholeWordsOnly) {
    // Near misses of several kinds: a known word with a letter added, a trailing blank, lower
    // case, the empty word, and one longer than sixteen characters, which must not match by its
    // beginning.
    for (const char* word : {"", "LD", "ADDIX", "B", "?B", "NOP ", "nop", "SETF", "?MOVX", "!I",
                             "!ENDIFS", "?STRINGS", "A_WORD_LONGER_THAN_SIXTEEN"})
        EXPECT_EQ(find(word), nullptr) << '"' << word << '"';
}

} // namespace
} // namespace quendrix
