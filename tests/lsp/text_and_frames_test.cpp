// The language server's small pieces: UTF-16 columns against the bytes of a line, the
// words of a line, file URIs, the options setting and the framing of messages.

#include "lsp/protocol.h"
#include "lsp/source_text.h"
#include "lsp/workspace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quendrix::lsp {
namespace {

TEST(SourceText, ConvertsBetweenBytesAndUtf16Columns) {
    struct Case {
        const char* line;
        std::size_t byte;
        std::uint32_t column;
    };
    // "é" is 2 bytes and 1 unit, "€" 3 bytes and 1 unit, "😀" 4 bytes and 2 units; a byte
    // that is no UTF-8 counts one unit.
    const Case cases[] = {
        {"ADD 5, R3", 4, 4},      {"\xC3\xA9 X", 3, 2},
        {"\xE2\x82\xAC X", 4, 2}, {"\xF0\x9F\x98\x80 X", 5, 3},
        {"\xFF\xFE X", 3, 3},     {"\xE2\x82 X", 3, 3},
        {"short", 99, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16_column(c.line, c.byte), c.column) << c.line;
        if (c.byte <= std::string_view(c.line).size()) {
            EXPECT_EQ(byte_of_column(c.line, c.column), c.byte) << c.line;
        }
    }
    // A column inside a surrogate pair or past the end stays at the character or the end.
    EXPECT_EQ(byte_of_column("\xF0\x9F\x98\x80", 1), 0u);
    EXPECT_EQ(byte_of_column("AB", 10), 2u);
}

TEST(SourceText, SplitsLinesAndFindsTheirWords) {
    const SourceText text("A: ; one\r\n  MOV LOOP.X, R1 ; no WORDS here\n?DB \"IN QUOTES\", Y\n");
    ASSERT_EQ(text.line_count(), 4u);
    EXPECT_EQ(text.line(0), "A: ; one");
    EXPECT_EQ(text.line(3), "");
    EXPECT_EQ(text.line(99), "");
    auto words = [](std::string_view line) {
        std::vector<std::string> found;
        for (const Word& word : line_words(line))
            found.push_back(word.upper);
        return found;
    };
    EXPECT_EQ(words(text.line(1)), (std::vector<std::string>{"MOV", "LOOP.X", "R1"}));
    EXPECT_EQ(words(text.line(2)), (std::vector<std::string>{"?DB", "Y"}));
    EXPECT_EQ(words(" movea 0FFh, r0, $sp"), (std::vector<std::string>{"MOVEA", "R0", "SP"}));
    // After a double quote a ';' starts no comment.
    EXPECT_EQ(words("?STRING \"a;b\" ; C"), (std::vector<std::string>{"?STRING", "C"}));
    EXPECT_EQ(statement_part(" NOP ; \"x\""), " NOP ");
    EXPECT_TRUE(word_names(".LOOP", "START.LOOP"));
    EXPECT_TRUE(word_names("START.LOOP", "START.LOOP"));
    EXPECT_FALSE(word_names("LOOP", "START.LOOP"));
    EXPECT_FALSE(word_names(".LOOP", ".LOOP.X"));
}

TEST(Workspace, ReadsFileUrisAndTheOptionsSetting) {
    EXPECT_EQ(path_of_uri("file:///home/me/my%20game/main.s"), "/home/me/my game/main.s");
    EXPECT_EQ(path_of_uri("file://localhost/tmp/a.s"), "/tmp/a.s");
    EXPECT_EQ(path_of_uri("untitled:Untitled-1"), std::nullopt);
    EXPECT_EQ(path_of_uri("file:///a%00b"), std::nullopt);
    EXPECT_EQ(uri_of_path("/home/me/my game/main.s"), "file:///home/me/my%20game/main.s");
    EXPECT_EQ(split_options("/V  /E DEBUG /I \"A B\" 5"),
              (std::vector<std::string>{"/V", "/E", "DEBUG", "/I", "A B", "5"}));
}

TEST(MessageReader, FindsTheMessagesOfAStreamAndSkipsBadFrames) {
    using Kind = MessageReader::Result::Kind;
    struct Case {
        const char* title;
        std::string stream;
        std::vector<std::pair<Kind, std::string>> results; // then the end
    };
    const Case cases[] = {
        {"two messages",
         "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
         {{Kind::MESSAGE, "{}"}, {Kind::MESSAGE, "[1]"}}},
        {"other headers, any case, line feeds alone",
         "Content-Type: x\ncontent-length:  4 \n\nnull",
         {{Kind::MESSAGE, "null"}}},
        {"no length, then a message",
         "Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}",
         {{Kind::BAD_HEADER, ""}, {Kind::MESSAGE, "{}"}}},
        {"a length that is no number", "Content-Length: 1x\r\n\r\n", {{Kind::BAD_HEADER, ""}}},
        // After a bad header its body is skipped up to the next "Content-Length:".
        {"a length that is no number, its body, then a message",
         "Content-Length: two\r\n\r\n{}Content-Length: 2\r\n\r\n[]",
         {{Kind::BAD_HEADER, ""}, {Kind::MESSAGE, "[]"}}},
        {"no length, a body of lines, then a message",
         "Content-Type: x\r\n\r\n{\r\n\r\n}\r\ncontent-length: 2\r\n\r\n[]",
         {{Kind::BAD_HEADER, ""}, {Kind::MESSAGE, "[]"}}},
        {"a bad header right after a bad header",
         "Content-Length: x\r\n\r\nContent-Length: -1\r\n\r\nContent-Length: 2\r\n\r\n{}",
         {{Kind::BAD_HEADER, ""}, {Kind::BAD_HEADER, ""}, {Kind::MESSAGE, "{}"}}},
        {"a bad header and no message after it",
         "Content-Length: x\r\n\r\n{}\r\n{}",
         {{Kind::BAD_HEADER, ""}}},
        // A body longer than its length is cut there; its rest is skipped up to the next
        // "Content-Length:", on the same line or after line ends.
        {"a length shorter than the body",
         "Content-Length: 3\r\n\r\n[1,2]Content-Length: 2\r\n\r\n{}",
         {{Kind::MESSAGE, "[1,"}, {Kind::MESSAGE, "{}"}}},
        {"a length shorter than a body of lines",
         "Content-Length: 1\r\n\r\n[\r\n  2,\r\n\r\n  3]\r\nCONTENT-LENGTH: 2\r\n\r\n{}",
         {{Kind::MESSAGE, "["}, {Kind::MESSAGE, "{}"}}},
        {"a rest longer than any header line",
         "Content-Length: 1\r\n\r\n[" + std::string(3 * MessageReader::MAX_HEADER_LINE, '1') +
             "Content-Length: 2\r\n\r\n{}",
         {{Kind::MESSAGE, "["}, {Kind::MESSAGE, "{}"}}},
        {"a body cut by the end", "Content-Length: 10\r\n\r\n{}", {}},
        {"nothing but the end", "", {}},
    };
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(c.stream.data(), 1, c.stream.size(), file);
        std::rewind(file);
        MessageReader reader(file);
        for (const auto& [kind, body] : c.results) {
            const MessageReader::Result result = reader.next();
            EXPECT_EQ(result.kind, kind) << c.title;
            EXPECT_EQ(result.body, body) << c.title;
        }
        EXPECT_EQ(reader.next().kind, Kind::END) << c.title;
        std::fclose(file);
    }
}

} // namespace
} // namespace quendrix::lsp
