#include "source/lexed_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendrix {
namespace {

// What the lexer made of a line, as text: the shape, the word, then either the operands
// (split) or the raw operand text, and whether the word was found.
std::string lexed(std::string text) {
    // The line lies in a buffer with the slack the lexer may read, as in a chunk; the
    // bytes after it are not blanks, so a scan that runs past the terminator shows.
    std::vector<char> buffer(text.size() + 1 + LINE_SLACK, 'x');
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = '\0';
    LexedLine line;
    lex_line(buffer.data(), line);
    using Shape = LexedLine::Shape;
    using Operands = LexedLine::Operands;
    if (line.shape == Shape::NONE)
        return "none";
    std::string out = line.shape == Shape::LABEL ? "label " : "statement ";
    out += line.word;
    if (line.shape == Shape::LABEL)
        return out;
    out += line.known != nullptr ? " (known)" : " (unknown)";
    switch (line.operand_state) {
    case Operands::TOO_MANY:
        return out + " too many";
    case Operands::RAW:
        return out + " raw [" + (line.operand_text ? line.operand_text : "null") + "]";
    case Operands::SPLIT:
        for (int i = 0; i < line.operands.count; ++i)
            out += std::string(" [") + line.operands.text[i] + "]";
        return out;
    }
    return out;
}

struct Case {
    const char* line;
    const char* expected;
};

// Lines whose words and operands reach over the 16-byte blocks the lexer reads, at every
// offset: each case is tried with 0 to 20 leading blanks, which must not change anything.
const Case CASES[] = {
    {"", "none"},
    {"; only a comment", "none"},
    {"loop:", "label LOOP"},
    {"a_very_long_label_name_x:  nop", "label A_VERY_LONG_LABEL_NAME_X"},
    {"nop", "statement NOP (known)"},
    {"nop   ", "statement NOP (known)"},
    {"nop ; comment", "statement NOP (known)"},
    {"nop;comment", "statement NOP (known)"},
    {"cmp r8, r10", "statement CMP (known) [R8] [R10]"},
    {"movea some_constant_name*4+1,  r0,r9  ; c, d",
     "statement MOVEA (known) [SOME_CONSTANT_NAME*4+1] [R0] [R9]"},
    {"add r1, r2, r3, r4", "statement ADD (known) too many"},
    {"add r1, r2, r3,", "statement ADD (known) [R1] [R2] [R3]"},
    {"add r1,", "statement ADD (known) [R1]"},
    {"add  r1", "statement ADD (known) [ R1]"},
    {"ld.w -12[r13], r12", "statement LD.W (known) [-12[R13]] [R12]"},
    {"?erissetrrg r1, r2", "statement ?ERISSETRRG (known) [R1] [R2]"},
    {"?erissetrrgx r1", "statement ?ERISSETRRGX (unknown) [R1]"},
    {"frobnicate_the_widget_now a, b", "statement FROBNICATE_THE_WIDGET_NOW (unknown) [A] [B]"},
    {"?db 1, 2 ; \"comment\"", "statement ?DB (known) raw [1, 2]"},
    {"?db 1, \"ab;c\" ; kept", "statement ?DB (known) raw [1, \"ab;c\" ; kept]"},
    {"?dw label_one, label_two   ", "statement ?DW (known) raw [label_one, label_two]"},
    {"?string \"Hello; world\"", "statement ?STRING (known) raw [\"Hello; world\"]"},
    {"!include \"file.inc\" ; c", "statement !INCLUDE (known) raw [\"file.inc\" ; c]"},
    {"!if debug ; c", "statement !IF (known) raw [debug]"},
    {"movea 1, r1, \"x;y\" ; z", "statement MOVEA (known) [1] [R1] [\"X;Y\" ; Z]"},
    {"a\"b;c d ; e", "statement A\"B;C (unknown) [D ; E]"},
    {"\tmov\tr1,\tr2", "statement MOV (known) [R1] [R2]"},
    {"!incrawbig \"logo.dat\"", "statement !INCRAWBIG (known) raw [\"logo.dat\"]"},
    {"!incrawh_of_a_long_word \"x\"", "statement !INCRAWH_OF_A_LONG_WORD (known) raw [\"x\"]"},
    {"!incra \"x\"", "statement !INCRA (unknown) raw [\"x\"]"},
};

TEST(Lexer, LinesAtEveryOffsetOfABlock) {
    for (const Case& c : CASES)
        for (int blanks = 0; blanks <= 20; ++blanks)
            EXPECT_EQ(lexed(std::string(blanks, ' ') + c.line), c.expected)
                << '"' << c.line << "\" after " << blanks << " blanks";
}

TEST(Lexer, OperandsAtEveryOffsetOfABlock) {
    // A comma, a quote and a semicolon at every place of the first two blocks.
    for (std::size_t pad = 0; pad <= 33; ++pad) {
        const std::string name = std::string("N").append(pad, 'a');
        const std::string upper = std::string("N").append(pad, 'A');
        auto line = [&](const char* after) {
            return std::string("add ").append(name).append(after);
        };
        auto result = [&](const char* after) {
            return std::string("statement ADD (known) [").append(upper).append(after);
        };
        EXPECT_EQ(lexed(line(",r2")), result("] [R2]")) << pad;
        EXPECT_EQ(lexed(line(";,r2")), result("]")) << pad;
        EXPECT_EQ(lexed(line("\",r2")), result("\"] [R2]")) << pad;
    }
}

} // namespace
} // namespace quendrix
