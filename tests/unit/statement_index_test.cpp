// The one lookup of statement words: every word that the dispatcher knows, by its group.

#include "encode/instruction_table.h"
#include "source/named_statements.h"
#include "source/statement_index.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

const StatementWord* find(std::string_view word) {
    return find_statement_word(WordKey::of(word));
}

TEST(StatementIndex, EveryInstructionRowIsFoundByItsOwnMnemonic) {
    for (const InstructionEntry& row : instruction_table()) {
        const StatementWord* found = find(row.mnemonic);
        ASSERT_NE(found, nullptr) << row.mnemonic;
        EXPECT_EQ(found->word_class, WordClass::INSTRUCTION) << row.mnemonic;
        EXPECT_EQ(found->instruction, &row) << row.mnemonic;
    }
}

TEST(StatementIndex, EveryNamedStatementIsFoundWithItsHandler) {
    for (const NamedStatement& named : named_statements()) {
        const StatementWord* found = find(named.word);
        ASSERT_NE(found, nullptr) << named.word;
        EXPECT_EQ(found->word_class, WordClass::NAMED) << named.word;
        EXPECT_EQ(found->handler, named.handler) << named.word;
    }
}

TEST(StatementIndex, TheWordsOfTheDispatcherItself) {
    struct {
        const char* word;
        WordClass word_class;
        int variant;
    } words[] = {
        {"!ENDIF", WordClass::END_IF, 0},
        {"!IF", WordClass::IF, 0},
        {"?CSTRING", WordClass::QUOTED, static_cast<int>(QuotedStatement::CSTRING)},
        {"!INCLUDE", WordClass::QUOTED, static_cast<int>(QuotedStatement::INCLUDE)},
        {"?PSTRING", WordClass::QUOTED, static_cast<int>(QuotedStatement::PSTRING)},
        {"?STRING", WordClass::QUOTED, static_cast<int>(QuotedStatement::STRING)},
        {"!INCRAW", WordClass::QUOTED, static_cast<int>(QuotedStatement::INCRAW)},
        {"?DB", WordClass::DATA, 0},
        {"?DH", WordClass::DATA, 1},
        {"?DW", WordClass::DATA, 2},
        {"?PUSH", WordClass::STACK, 0},
        {"?POP", WordClass::STACK, 1},
    };
    for (const auto& w : words) {
        const StatementWord* found = find(w.word);
        ASSERT_NE(found, nullptr) << w.word;
        EXPECT_EQ(found->word_class, w.word_class) << w.word;
        EXPECT_EQ(found->variant, w.variant) << w.word;
    }
}

// !INCRAW is a prefix: the character after it is the size letter, whatever follows it.
TEST(StatementIndex, EveryWordThatBeginsWithIncrawIsIncraw) {
    const StatementWord* incraw = find("!INCRAW");
    ASSERT_NE(incraw, nullptr);
    for (const char* word : {"!INCRAWB", "!INCRAWH", "!INCRAWW", "!INCRAWX", "!INCRAWBIG",
                             "!INCRAWW_AND_A_WORD_LONGER_THAN_A_KEY"})
        EXPECT_EQ(find(word), incraw) << word;
    for (const char* word : {"!INCRA", "INCRAW", "!INCLUDEX", "?INCRAW"})
        EXPECT_EQ(find(word), nullptr) << word;
}

TEST(StatementIndex, WholeWordsOnly) {
    for (const char* word : {"", "LD", "ADDIX", "B", "?B", "NOP ", "nop", "SETF", "?MOVX", "!I",
                             "!ENDIFS", "?STRINGS", "A_WORD_LONGER_THAN_SIXTEEN"})
        EXPECT_EQ(find(word), nullptr) << '"' << word << '"';
}

} // namespace
} // namespace quendrix
